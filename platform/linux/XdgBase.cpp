// The freedesktop base-directory rules.
#include "platform/linux/XdgBase.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace velmora::platform::impl {
namespace {

bool IsAbsolute(const std::string& inPath) { return !inPath.empty() && inPath.front() == '/'; }

// The result is copied into a string because pw_dir points into the local buffer. It is empty when
// the user has no entry or the lookup fails.
std::string PasswordHome() {
    // sysconf gives -1 when it knows no limit, and then 16384 bytes are the first try.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // ERANGE means the entry did not fit, so the buffer doubles and the call repeats. From 16384
    // the last try is made with 1048576 bytes, which bounds the loop.
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < 1024 * 1024)
        buffer.resize(buffer.size() * 2);
    return found != nullptr && found->pw_dir != nullptr ? std::string(found->pw_dir) : std::string();
}

}  // namespace

std::string Environment(const char* inName) {
    const char* value = std::getenv(inName);
    return value != nullptr ? std::string(value) : std::string();
}

std::vector<std::string> SplitList(const std::string& inList, char inSeparator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= inList.size()) {
        // Without a further separator find gives npos, which min turns into the list's size, so
        // the last part is taken and start then passes the end. "a::b" gives "a" for 0 to 1,
        // nothing for the empty range at 2, and "b" for 3 to 4.
        const std::size_t end = std::min(inList.find(inSeparator, start), inList.size());
        if (end > start) parts.push_back(inList.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (IsAbsolute(home)) return home;
    home = PasswordHome();
    return IsAbsolute(home) ? home : std::string();
}

std::string UserFolder(const char* inVariable, const char* inHomeDefault) {
    std::string folder = Environment(inVariable);
    if (IsAbsolute(folder)) return folder;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + inHomeDefault;
}

std::vector<std::string> BaseFolders(const char* inHomeVariable, const char* inHomeDefault,
                                     const char* inListVariable, const char* inListDefault) {
    std::vector<std::string> folders;
    std::string home = UserFolder(inHomeVariable, inHomeDefault);
    if (!home.empty()) folders.push_back(std::move(home));
    std::string list = Environment(inListVariable);
    // The default replaces only an empty list; one holding nothing but relative entries adds no
    // folder at all.
    if (list.empty()) list = inListDefault;
    for (std::string& folder : SplitList(list, ':'))
        if (IsAbsolute(folder)) folders.push_back(std::move(folder));
    return folders;
}

}  // namespace velmora::platform::impl
