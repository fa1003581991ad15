// File associations on Linux: extension to MIME type to default application to its program,
// through the freedesktop MIME database.
#include "platform/Associations.h"

#include "platform/linux/AsciiText.h"
#include "platform/linux/KeyFile.h"
#include "platform/linux/Syscalls.h"
#include "platform/linux/XdgAssociations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::platform {
namespace impl {
namespace {

// The next field of a globs2 line, up to ':' or the end.
std::string_view NextField(std::string_view& ioLine) {
    const std::size_t colon = ioLine.find(':');
    const std::string_view field = ioLine.substr(0, colon);
    ioLine.remove_prefix(colon == std::string_view::npos ? ioLine.size() : colon + 1);
    return field;
}

bool HasFlag(std::string_view inFlags, std::string_view inFlag) {
    while (!inFlags.empty()) {
        const std::size_t comma = inFlags.find(',');
        if (inFlags.substr(0, comma) == inFlag) return true;
        inFlags.remove_prefix(comma == std::string_view::npos ? inFlags.size() : comma + 1);
    }
    return false;
}

}  // namespace

void ScanGlobs2(std::string_view inText, std::string_view inExtension, GlobMatch& ioBest) {
    while (!inText.empty()) {
        const std::size_t end = inText.find('\n');
        std::string_view line = inText.substr(0, end);
        inText.remove_prefix(end == std::string_view::npos ? inText.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;

        const std::string_view weightText = NextField(line);
        const std::string_view type = NextField(line);
        const std::string_view glob = NextField(line);
        const std::string_view flags = NextField(line);
        if (weightText.empty() || weightText.size() > 3 || type.empty() || glob.size() < 2 ||
            glob.front() != '*')
            continue;
        int weight = 0;
        bool numeric = true;
        for (const char digit : weightText) {
            numeric = numeric && digit >= '0' && digit <= '9';
            weight = weight * 10 + (digit - '0');
        }
        if (!numeric || weight <= ioBest.mWeight) continue;
        const std::string_view suffix = glob.substr(1);
        const bool matches =
            HasFlag(flags, "cs") ? suffix == inExtension : EqualsIgnoringASCIICase(suffix, inExtension);
        if (matches) ioBest = {weight, std::string(type)};
    }
}

bool SplitExec(std::string_view inExec, std::string& outProgram, std::string& outArguments) {
    while (!inExec.empty() && IsBlank(inExec.front())) inExec.remove_prefix(1);
    if (inExec.empty()) return false;
    std::string program;
    std::size_t next = 0;
    if (inExec.front() == '"') {
        bool closed = false;
        for (next = 1; next < inExec.size(); ++next) {
            const char byte = inExec[next];
            if (byte == '"') {
                closed = true;
                ++next;
                break;
            }
            const bool escape = byte == '\\' && next + 1 < inExec.size() &&
                                std::string_view("\"`$\\").find(inExec[next + 1]) != std::string_view::npos;
            program += escape ? inExec[++next] : byte;
        }
        if (!closed) return false;
    } else {
        while (next < inExec.size() && !IsBlank(inExec[next])) program += inExec[next++];
    }
    if (program.empty()) return false;
    std::string_view rest = inExec.substr(next);
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
    outProgram = std::move(program);
    outArguments = std::string(rest);
    return true;
}

}  // namespace impl

namespace assoc {
namespace {

// mimeinfo.cache of a full system is some hundred kilobytes; anything far beyond is no
// database file.
constexpr std::size_t kMaxDatabaseFile = 16 * 1024 * 1024;

bool ReadFileBytes(const std::string& inPath, std::string& outBytes) {
    const int fd = impl::OpenRetrying(inPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<unsigned long long>(info.st_size) <= kMaxDatabaseFile;
    std::string bytes;
    if (ok) {
        // The file as long as it was at the open; one that shrinks meanwhile gives what it has.
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t read = 0;
        ok = impl::TransferAll(bytes.size(), read, [&](std::size_t inDone, std::size_t inRest) {
                 return ::read(fd, bytes.data() + inDone, inRest);
             }) == 0;
        bytes.resize(read);
    }
    ::close(fd);
    if (ok) outBytes = std::move(bytes);
    return ok;
}

std::string Environment(const char* inName) {
    const char* value = std::getenv(inName);
    return value != nullptr ? std::string(value) : std::string();
}

// The non-empty parts of a ":"-separated list.
std::vector<std::string> SplitList(const std::string& inList, char inSeparator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= inList.size()) {
        const std::size_t end = std::min(inList.find(inSeparator, start), inList.size());
        if (end > start) parts.push_back(inList.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// An XDG base folder with its default below HOME, then its list of system folders; relative
// entries are ignored, as the base-directory rules demand.
std::vector<std::string> BaseFolders(const char* inHomeVariable, const char* inHomeDefault,
                                     const char* inListVariable, const char* inListDefault) {
    std::vector<std::string> folders;
    std::string home = Environment(inHomeVariable);
    if (home.empty() && !Environment("HOME").empty()) home = Environment("HOME") + inHomeDefault;
    if (!home.empty() && home.front() == '/') folders.push_back(home);
    std::string list = Environment(inListVariable);
    if (list.empty()) list = inListDefault;
    for (std::string& folder : SplitList(list, ':'))
        if (folder.front() == '/') folders.push_back(std::move(folder));
    return folders;
}

std::vector<std::string> DataFolders() {
    return BaseFolders("XDG_DATA_HOME", "/.local/share", "XDG_DATA_DIRS", "/usr/local/share:/usr/share");
}

std::vector<std::string> ConfigFolders() {
    return BaseFolders("XDG_CONFIG_HOME", "/.config", "XDG_CONFIG_DIRS", "/etc/xdg");
}

std::optional<std::string> MimeTypeOf(const std::vector<std::string>& inDataFolders,
                                      std::string_view inExtension) {
    impl::GlobMatch best;
    std::string text;
    for (const std::string& folder : inDataFolders)
        if (ReadFileBytes(folder + "/mime/globs2", text)) impl::ScanGlobs2(text, inExtension, best);
    if (best.mWeight < 0) return std::nullopt;
    return best.mMimeType;
}

bool IsExecutableFile(const std::string& inPath) {
    struct stat info {};
    return ::stat(inPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(inPath.c_str(), X_OK) == 0;
}

// An empty PATH entry would mean the working directory, which is never searched.
std::optional<std::string> FindProgram(const std::string& inProgram) {
    if (inProgram.find('/') != std::string::npos) {
        if (inProgram.front() == '/' && IsExecutableFile(inProgram)) return inProgram;
        return std::nullopt;
    }
    for (const std::string& folder : SplitList(Environment("PATH"), ':')) {
        if (folder.front() != '/') continue;
        std::string candidate = folder + "/" + inProgram;
        if (IsExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

// The command of an installed application by its desktop id, or nothing when no data folder
// has a usable desktop file for it.
std::optional<std::string> CommandOfApplication(const std::vector<std::string>& inDataFolders,
                                                const std::string& inDesktopId) {
    if (inDesktopId.find('/') != std::string::npos) return std::nullopt;
    std::string text;
    for (const std::string& folder : inDataFolders) {
        if (!ReadFileBytes(folder + "/applications/" + inDesktopId, text)) continue;
        // The first folder holding the id decides, even when its entry is unusable.
        impl::KeyFile entry;
        if (!entry.Parse(text) || entry.String("Desktop Entry", "Hidden") == "true") return std::nullopt;
        const std::optional<std::string> exec = entry.String("Desktop Entry", "Exec");
        std::string program;
        std::string arguments;
        if (!exec || !impl::SplitExec(*exec, program, arguments)) return std::nullopt;
        const std::optional<std::string> found = FindProgram(program);
        // The caller takes the program from between the first two quotes.
        if (!found || found->find('"') != std::string::npos) return std::nullopt;
        return "\"" + *found + "\"" + (arguments.empty() ? "" : " " + arguments);
    }
    return std::nullopt;
}

// The first desktop id in inIds that names an installed application.
std::optional<std::string> FirstInstalled(const std::vector<std::string>& inDataFolders,
                                          const std::vector<std::string>& inIds) {
    for (const std::string& id : inIds)
        if (std::optional<std::string> command = CommandOfApplication(inDataFolders, id)) return command;
    return std::nullopt;
}

std::vector<std::string> MimeAppsLists(const std::vector<std::string>& inConfigFolders,
                                       const std::vector<std::string>& inDataFolders) {
    std::vector<std::string> desktops = SplitList(Environment("XDG_CURRENT_DESKTOP"), ':');
    for (std::string& desktop : desktops)
        for (char& byte : desktop) byte = impl::LowerASCII(byte);
    std::vector<std::string> lists;
    const auto addFolder = [&](const std::string& inFolder) {
        for (const std::string& desktop : desktops)
            lists.push_back(inFolder + "/" + desktop + "-mimeapps.list");
        lists.push_back(inFolder + "/mimeapps.list");
    };
    for (const std::string& folder : inConfigFolders) addFolder(folder);
    for (const std::string& folder : inDataFolders) addFolder(folder + "/applications");
    return lists;
}

std::optional<std::string> SystemCommandFor(std::string_view inExtension) {
    const std::vector<std::string> dataFolders = DataFolders();
    const std::optional<std::string> mimeType = MimeTypeOf(dataFolders, inExtension);
    if (!mimeType) return std::nullopt;

    std::string text;
    impl::KeyFile file;
    for (const std::string& list : MimeAppsLists(ConfigFolders(), dataFolders)) {
        if (!ReadFileBytes(list, text) || !file.Parse(text)) continue;
        if (auto command = FirstInstalled(dataFolders, file.StringList("Default Applications", *mimeType)))
            return command;
    }
    for (const std::string& folder : dataFolders) {
        if (!ReadFileBytes(folder + "/applications/mimeinfo.cache", text) || !file.Parse(text)) continue;
        if (auto command = FirstInstalled(dataFolders, file.StringList("MIME Cache", *mimeType)))
            return command;
    }
    return std::nullopt;
}

struct ProviderSlot {
    std::mutex mMutex;
    AssociationProvider mProvider;
};

// Never destroyed, so a lookup from a static destructor still finds it.
ProviderSlot& Slot() {
    static ProviderSlot* const slot = new ProviderSlot;
    return *slot;
}

}  // namespace

std::optional<UTF16String> OpenCommandForExtension(PathView inExtension) {
    AssociationProvider provider;
    {
        ProviderSlot& slot = Slot();
        std::lock_guard<std::mutex> lock(slot.mMutex);
        provider = slot.mProvider;
    }
    if (provider) return provider(inExtension);

    std::string extension;
    if (inExtension.empty() || !ToNativePath(inExtension, extension)) return std::nullopt;
    const std::optional<std::string> command = SystemCommandFor(extension);
    if (!command) return std::nullopt;
    return FromNativePath(*command);
}

void SetAssociationProviderForTesting(AssociationProvider inProvider) {
    ProviderSlot& slot = Slot();
    std::lock_guard<std::mutex> lock(slot.mMutex);
    slot.mProvider = std::move(inProvider);
}

}  // namespace assoc
}  // namespace velmora::platform
