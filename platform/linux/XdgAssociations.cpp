// File associations on Linux: extension to MIME type to default application to its program,
// through the freedesktop MIME database.
#include "platform/Associations.h"

#include "platform/linux/AsciiText.h"
#include "platform/linux/KeyFile.h"
#include "platform/linux/Syscalls.h"
#include "platform/linux/XdgAssociations.h"
#include "platform/linux/XdgBase.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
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
    // A type this file closes still counts here; only the files after it lose its globs.
    std::set<std::string, std::less<>> closedHere;
    while (!inText.empty()) {
        const std::size_t end = inText.find('\n');
        std::string_view line = inText.substr(0, end);
        inText.remove_prefix(end == std::string_view::npos ? inText.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;

        const std::string_view weightText = NextField(line);
        const std::string_view type = NextField(line);
        const std::string_view glob = NextField(line);
        const std::string_view flags = NextField(line);
        if (weightText.empty() || weightText.size() > 3 || type.empty()) continue;
        if (glob == "__NOGLOBS__") {
            closedHere.emplace(type);
            continue;
        }
        if (glob.size() < 2 || glob.front() != '*' || ioBest.mClosedTypes.count(type) != 0) continue;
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
        if (matches) {
            ioBest.mWeight = weight;
            ioBest.mMimeType = std::string(type);
        }
    }
    ioBest.mClosedTypes.merge(closedHere);
}

void ScanSubclasses(std::string_view inText, std::vector<std::pair<std::string, std::string>>& ioParents) {
    while (!inText.empty()) {
        const std::size_t end = inText.find('\n');
        const std::string_view line = inText.substr(0, end);
        inText.remove_prefix(end == std::string_view::npos ? inText.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t blank = line.find(' ');
        if (blank == 0 || blank == std::string_view::npos) continue;
        const std::string_view child = line.substr(0, blank);
        const std::string_view parent = line.substr(blank + 1);
        if (parent.empty() || parent.find(' ') != std::string_view::npos) continue;
        ioParents.emplace_back(child, parent);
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
    return impl::ReadSmallFile(inPath, kMaxDatabaseFile, outBytes);
}

bool IsFolder(const std::string& inPath) {
    struct stat info {};
    return ::stat(inPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> DataFolders() {
    return impl::BaseFolders("XDG_DATA_HOME", "/.local/share", "XDG_DATA_DIRS",
                             "/usr/local/share:/usr/share");
}

std::vector<std::string> ConfigFolders() {
    return impl::BaseFolders("XDG_CONFIG_HOME", "/.config", "XDG_CONFIG_DIRS", "/etc/xdg");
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

// inType, then its parents, their parents and so on, each once, nearest first.
std::vector<std::string> TypeAndAncestors(const std::vector<std::string>& inDataFolders,
                                          const std::string& inType) {
    std::vector<std::pair<std::string, std::string>> parents;
    std::string text;
    for (const std::string& folder : inDataFolders)
        if (ReadFileBytes(folder + "/mime/subclasses", text)) impl::ScanSubclasses(text, parents);
    std::vector<std::string> types{inType};
    for (std::size_t next = 0; next < types.size(); ++next) {
        for (const auto& [child, parent] : parents) {
            if (child == types[next] && std::find(types.begin(), types.end(), parent) == types.end())
                types.push_back(parent);
        }
    }
    return types;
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
    for (const std::string& folder : impl::SplitList(impl::Environment("PATH"), ':')) {
        if (folder.front() != '/') continue;
        std::string candidate = folder + "/" + inProgram;
        if (IsExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

// Reads the desktop file of inId below inFolder. An id names applications/a/b-c.desktop as
// "a-b-c.desktop", so each "-" may stand for a folder; only folders that exist are tried, and
// "." and ".." are never folders of an id.
bool ReadDesktopFile(const std::string& inFolder, std::string_view inId, std::string& outText) {
    if (ReadFileBytes(inFolder + "/" + std::string(inId), outText)) return true;
    for (std::size_t dash = inId.find('-'); dash != std::string_view::npos; dash = inId.find('-', dash + 1)) {
        const std::string_view prefix = inId.substr(0, dash);
        if (prefix.empty() || prefix == "." || prefix == "..") continue;
        const std::string folder = inFolder + "/" + std::string(prefix);
        if (IsFolder(folder) && ReadDesktopFile(folder, inId.substr(dash + 1), outText)) return true;
    }
    return false;
}

// The command of an installed application by its desktop id, or nothing when no data folder
// has a usable desktop file for it.
std::optional<std::string> CommandOfApplication(const std::vector<std::string>& inDataFolders,
                                                const std::string& inDesktopId) {
    if (inDesktopId.find('/') != std::string::npos || inDesktopId.find('\0') != std::string::npos)
        return std::nullopt;
    std::string text;
    for (const std::string& folder : inDataFolders) {
        if (!ReadDesktopFile(folder + "/applications", inDesktopId, text)) continue;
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

// One association file: a mimeapps.list, a desktop's own one or a mimeinfo.cache.
struct AssociationFile {
    enum class Kind : std::uint8_t { kList, kDesktopList, kCache };
    impl::KeyFile mFile;
    Kind mKind = Kind::kList;
};
using Kind = AssociationFile::Kind;

// Every association file that can be read, highest precedence first: the mimeapps.list files
// of the config folders, then per data folder its applications/ lists and its cache, each
// desktop's own list before the common one.
std::vector<AssociationFile> AssociationFiles(const std::vector<std::string>& inDataFolders) {
    std::vector<std::string> desktops = impl::SplitList(impl::Environment("XDG_CURRENT_DESKTOP"), ':');
    for (std::string& desktop : desktops)
        for (char& byte : desktop) byte = impl::LowerASCII(byte);
    std::vector<AssociationFile> files;
    std::string text;
    const auto add = [&](const std::string& inPath, Kind inKind) {
        AssociationFile file;
        file.mKind = inKind;
        if (ReadFileBytes(inPath, text) && file.mFile.Parse(text)) files.push_back(std::move(file));
    };
    const auto addLists = [&](const std::string& inFolder) {
        for (const std::string& desktop : desktops)
            add(inFolder + "/" + desktop + "-mimeapps.list", Kind::kDesktopList);
        add(inFolder + "/mimeapps.list", Kind::kList);
    };
    for (const std::string& folder : ConfigFolders()) addLists(folder);
    for (const std::string& folder : inDataFolders) {
        addLists(folder + "/applications");
        add(folder + "/applications/mimeinfo.cache", Kind::kCache);
    }
    return files;
}

// The application for one MIME type: the first installed default of any list, else the first
// installed associated one, where an id removed by a file does not count in that file's cache
// or in any file of lower precedence. A desktop's own list gives defaults only: associations
// are added and removed for every desktop at once.
std::optional<std::string> CommandForType(const std::vector<std::string>& inDataFolders,
                                          const std::vector<AssociationFile>& inFiles,
                                          const std::string& inType) {
    for (const AssociationFile& file : inFiles) {
        if (file.mKind == Kind::kCache) continue;
        for (const std::string& id : file.mFile.StringList("Default Applications", inType))
            if (std::optional<std::string> command = CommandOfApplication(inDataFolders, id)) return command;
    }
    std::vector<std::string> removed;
    for (const AssociationFile& file : inFiles) {
        if (file.mKind == Kind::kDesktopList) continue;
        const bool isCache = file.mKind == Kind::kCache;
        for (const std::string& id :
             file.mFile.StringList(isCache ? "MIME Cache" : "Added Associations", inType)) {
            if (std::find(removed.begin(), removed.end(), id) != removed.end()) continue;
            if (std::optional<std::string> command = CommandOfApplication(inDataFolders, id)) return command;
        }
        if (!isCache) {
            for (std::string& id : file.mFile.StringList("Removed Associations", inType))
                removed.push_back(std::move(id));
        }
    }
    return std::nullopt;
}

// A type without an application of its own takes that of the nearest type it is a subclass of.
std::optional<std::string> SystemCommandFor(std::string_view inExtension) {
    const std::vector<std::string> dataFolders = DataFolders();
    const std::optional<std::string> mimeType = MimeTypeOf(dataFolders, inExtension);
    if (!mimeType) return std::nullopt;
    const std::vector<AssociationFile> files = AssociationFiles(dataFolders);
    for (const std::string& type : TypeAndAncestors(dataFolders, *mimeType))
        if (std::optional<std::string> command = CommandForType(dataFolders, files, type)) return command;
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
