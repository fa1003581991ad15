// The well-known folders on Linux: /proc/self/exe, TMPDIR, the XDG base and user folders, and
// the FHS places for shared data and add-on programs.
#include "platform/Folders.h"

#include "platform/NativePath.h"
#include "platform/linux/AsciiText.h"
#include "platform/linux/Syscalls.h"
#include "platform/linux/UserDirs.h"
#include "platform/linux/XdgBase.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace velmora::platform {
namespace impl {

// Scans the text line by line for inKey="value" and keeps the last usable value, so a later
// assignment overrides an earlier one, while a later line that is malformed or holds a relative
// path leaves the earlier result alone. Gives nullopt when no line qualifies.
std::optional<std::string> UserDirFromText(std::string_view inText, std::string_view inKey,
                                           std::string_view inHome) {
    std::optional<std::string> found;
    while (!inText.empty()) {
        const std::size_t end = inText.find('\n');
        std::string_view line = inText.substr(0, end);
        inText.remove_prefix(end == std::string_view::npos ? inText.size() : end + 1);
        while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
        // The 3 covers '=', the opening quote and one more byte, which keeps both reads after the
        // key in range. The key must touch the '='; a blank between them makes the line a miss.
        if (line.size() < inKey.size() + 3 || line.substr(0, inKey.size()) != inKey ||
            line[inKey.size()] != '=' || line[inKey.size() + 1] != '"')
            continue;
        line.remove_prefix(inKey.size() + 2);
        std::string value;
        bool closed = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') {
                closed = true;
                break;
            }
            // A backslash makes the next byte literal, so \" does not end the value; as the last
            // byte of the line it stands for itself.
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            value += line[i];
        }
        if (!closed) continue;
        constexpr std::string_view kHome = "$HOME";
        // $HOME counts only as a whole first component: with /home/u as inHome, "$HOME/Docs" gives
        // /home/u/Docs, while "$HOMEX/Docs" is ignored.
        if (value.compare(0, kHome.size(), kHome) == 0 &&
            (value.size() == kHome.size() || value[kHome.size()] == '/')) {
            found = std::string(inHome) + value.substr(kHome.size());
        } else if (!value.empty() && value.front() == '/') {
            found = std::move(value);
        }
    }
    return found;
}

}  // namespace impl

namespace folders {
namespace {

// user-dirs.dirs is a few hundred bytes.
constexpr std::size_t kMaxUserDirsFile = 64 * 1024;

// stat follows symbolic links, so a link to a folder counts as one; any error counts as no folder.
bool IsFolder(const std::string& inPath) {
    struct stat info {};
    return ::stat(inPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes every missing level of the absolute inPath; true when a folder is there afterwards.
bool MakeFolders(const std::string& inPath, mode_t inMode) {
    if (IsFolder(inPath)) return true;
    // Searching from 1 skips the root slash. For /a/b/c the levels are /a, /a/b and, once find
    // gives npos, the whole path.
    for (std::size_t slash = inPath.find('/', 1);; slash = inPath.find('/', slash + 1)) {
        const std::string level = inPath.substr(0, slash);
        // EEXIST is accepted because upper levels usually exist and another process may make one
        // meanwhile. A plain file in the way gives it too, hence the IsFolder check at the end.
        if (::mkdir(level.c_str(), inMode) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return IsFolder(inPath);
}

// An empty path, which DocumentsFolder gives when there is no home, ends here before any mkdir.
// inMode affects only the levels made now, reduced by the umask; existing folders keep their
// permissions.
KnownFolderResult Created(std::string inPath, mode_t inMode) {
    if (inPath.empty() || !MakeFolders(inPath, inMode)) return {};
    return {kFolderFound, FromNativePath(inPath)};
}

// Unlike Created, this makes nothing and hands back the path even when the folder is missing.
KnownFolderResult Fixed(const char* inPath) {
    return {IsFolder(inPath) ? kFolderFound : kFolderMissing, FromNativePath(inPath)};
}

// Falls back to the home folder itself when the settings file cannot be read or names no usable
// folder.
std::string DocumentsFolder() {
    const std::string home = impl::HomeFolder();
    if (home.empty()) return home;
    const std::string settings = impl::UserFolder("XDG_CONFIG_HOME", "/.config");
    std::string text;
    if (!settings.empty() && impl::ReadSmallFile(settings + "/user-dirs.dirs", kMaxUserDirsFile, text)) {
        if (std::optional<std::string> documents = impl::UserDirFromText(text, "XDG_DOCUMENTS_DIR", home))
            return std::move(*documents);
    }
    return home;
}

}  // namespace

UTF16String ExecutablePath() {
    // readlink neither terminates the text nor says whether it was cut, so a full buffer asks
    // for a larger one.
    std::string buffer(256, '\0');
    while (buffer.size() <= 1024 * 1024) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        // A length below the buffer size proves that nothing was cut. A target of exactly 256
        // bytes fills the first buffer and is read again with 512.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return FromNativePath(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
    return {};
}

UTF16String TemporaryFolder() {
    std::string folder = impl::Environment("TMPDIR");
    // A relative value would depend on the current folder, so it is replaced just like an empty
    // one.
    if (folder.empty() || folder.front() != '/') folder = "/tmp";
    // Drops one trailing slash, /var/tmp/ becoming /var/tmp; the size test keeps "/" from turning
    // into an empty path.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return FromNativePath(folder);
}

KnownFolderResult KnownFolder(FolderId inId) {
    switch (inId) {
        case FolderId::kUserSettings:
            // The base-directory rules ask for a folder only its owner can enter.
            return Created(impl::UserFolder("XDG_CONFIG_HOME", "/.config"), 0700);
        case FolderId::kDocuments:
            return Created(DocumentsFolder(), 0777);
        case FolderId::kSharedFiles:
            return Fixed("/usr/local/share");
        case FolderId::kPrograms:
            return Fixed("/opt");
    }
    return {};
}

}  // namespace folders
}  // namespace velmora::platform
