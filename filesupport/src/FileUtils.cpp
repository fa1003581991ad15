// File utilities on plain paths: thin calls into the platform's file layer, text files with
// CR LF line ends saved whole, free names, folder contents, portable names, shortcut files and
// file associations.
#include "velmora/utility/FileUtils.h"

#include "velmora/filesupport/File.h"
#include "velmora/utility/CaseMapping.h"
#include "velmora/utility/UTFConversion.h"

#include "utility/src/FileNameCharacters.h"
#include "platform/Associations.h"
#include "platform/FileSystem.h"
#include "platform/NativeFile.h"
#include "platform/Shortcut.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <system_error>

namespace velmora::utility::FileUtils {

// Entries must stay ASCII, without dots, and 22 in number: the folded copy below has the same
// fixed size, and the name check takes the part before a dot for the reserved word.
const std::string kReservedFileNames[22] = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
};

namespace {

namespace fs = platform::fs;

constexpr unsigned short kSeparator = '/';

// The results of the shortcut calls: the success codes and the failures, 32-bit and negative.
constexpr std::int32_t kResultOk = 0;
constexpr std::int32_t kResultNoPath = 1;
constexpr std::int32_t kResultFail = -2147467259;  // 0x80004005

// 0x80070000 carrying the platform's error number, as a Windows error becomes a result code.
std::int32_t ResultFromError(fs::Error inError) {
    const auto code = static_cast<std::uint32_t>(inError);
    // Zero needs its own branch, since 0x80070000 would read as a failure. Error number 2 becomes
    // 0x80070002, which is -2147024894 as a signed value; bits above the low 16 are dropped.
    return code == 0 ? kResultOk : static_cast<std::int32_t>(0x80070000u | (code & 0xFFFFu));
}

// The bytes a text-mode write puts on disk: every LF preceded by a CR.
std::string TextModeBytes(const UTF8String& inText) {
    std::string bytes;
    // One extra byte for each LF, so the loop never has to reallocate: "a\nb" is 3 bytes and needs
    // 4.
    bytes.reserve(inText.size() + static_cast<std::size_t>(std::count(inText.begin(), inText.end(), '\n')));
    for (const unsigned char byte : inText) {
        // An LF that already follows a CR gets another one, so the text should come with bare LF
        // line ends.
        if (byte == '\n') bytes += '\r';
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

// Dot and space are refused as well, because the replacement may land at the end of a name, where
// the last pass would have to replace it with itself.
bool IsIllegalReplacement(unsigned short inUnit) {
    return inUnit == '.' || inUnit == ' ' || impl::IsIllegalFileNameUnit(inUnit);
}

// The reserved names folded once, in table order, for the case-blind comparison.
const std::array<UTF16String, 22>& FoldedReservedNames() {
    // Built at the first call and then shared; the language makes this initialisation safe across
    // threads.
    static const std::array<UTF16String, 22> folded = [] {
        std::array<UTF16String, 22> names;
        for (std::size_t i = 0; i < names.size(); ++i)
            names[i] = FoldCase(AsciiToUTF16(kReservedFileNames[i].c_str()));
        return names;
    }();
    return folded;
}

}  // namespace

// Returns the path unchanged here; the calls below that hand a caller's path to the file layer
// still go through it.
UTF16String AddLongPathPrefix(const UTF16String& inPath) { return inPath; }

// An existing file is emptied, and a failure is not reported to the caller.
void CreateNewFile(const UTF16String& inPath) { fs::CreateOrTruncate(AddLongPathPrefix(inPath)); }

bool RemoveFile(const UTF16String& inPath) { return fs::RemoveFile(AddLongPathPrefix(inPath)).Ok(); }

bool FileExists(const UTF16String& inPath) {
    fs::EntryInfo info;
    return fs::QueryEntry(AddLongPathPrefix(inPath), false, info).Ok();
}

// "/a/b" gives "/a" and "/a" gives "/", while "/" and a bare name give false. outParent is written
// only on success.
bool GetParentPath(const UTF16String& inPath, UTF16String& outParent) {
    const std::size_t separator = inPath.rfind(kSeparator);
    if (separator == UTF16String::npos) return false;
    UTF16String parent = inPath.substr(0, separator);
    // For a doubled separator: "a//b" is cut to "a/" and then to "a".
    if (!parent.empty() && parent.back() == kSeparator) parent.pop_back();
    if (parent.empty()) {
        // Below the root the parent is the root; the root itself has none.
        if (inPath.find_first_not_of(kSeparator) == UTF16String::npos) return false;
        parent.push_back(kSeparator);
    }
    outParent = std::move(parent);
    return true;
}

void BuildPathSpec(const UTF16String& inFolder, const UTF16String& inName, UTF16String& outResult) {
    // Built aside so that outResult may be the same string as inFolder or inName.
    UTF16String result;
    result.reserve(inFolder.size() + 1 + inName.size());
    result = inFolder;
    if (!result.empty() && result.back() != kSeparator) result.push_back(kSeparator);
    result += inName;
    outResult = std::move(result);
}

bool SimpleWriteStringToFile(const UTF16String& inPath, const UTF8String& inText) {
    const std::string bytes = TextModeBytes(inText);
    // All bytes are converted before the file layer is called, so it receives the complete
    // contents in a single call.
    return fs::WriteWholeFile(AddLongPathPrefix(inPath), bytes.data(), bytes.size()).Ok();
}

void SimpleAppendStringToFile(const UTF16String& inPath, const UTF8String& inText) {
    // One open that creates a missing file: a check, then a create that truncates, would empty a
    // file another writer made in between.
    fs::NativeFile file;
    // The function has no result, so a file that cannot be opened simply ends it.
    if (!fs::OpenForAppend(AddLongPathPrefix(inPath), file).Ok()) return;
    const std::string bytes = TextModeBytes(inText);
    std::size_t written = 0;
    file.Write(bytes.data(), bytes.size(), written);
}

// Tries base1, base2 and so on, and returns the first path not in use. The name is not reserved:
// until the caller creates the file, another call gives the same one. inExtension is added as it
// stands, so it must bring its own dot.
UTF16String UniqueFileName(const UTF16String& inFolder, const UTF16String& inBase,
                           const UTF16String& inExtension) {
    UTF16String stem;
    BuildPathSpec(inFolder, inBase, stem);
    for (unsigned long long counter = 1;; ++counter) {
        // The largest 64-bit counter has 20 digits, so the conversion always fits and its error
        // code needs no test.
        char digits[24];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, counter);
        UTF16String candidate = stem;
        candidate.append(digits, written.ptr);
        candidate += inExtension;
        if (!FileExists(candidate)) return candidate;
    }
}

void ContainedFiles(const UTF16String& inFolder, std::vector<UTF16String>& ioFiles) {
    std::vector<fs::FolderEntry> entries;
    // Paths are added to whatever ioFiles already holds, and a folder that cannot be listed leaves
    // it as it was.
    if (!fs::ListFolder(AddLongPathPrefix(inFolder), entries).Ok()) return;
    for (const fs::FolderEntry& entry : entries) {
        const bool hidden = !entry.mName.empty() && entry.mName.front() == '.';
        // Links are accepted by their own kind without looking at the target, so a link to a
        // folder is listed too.
        const bool plain = entry.mKind == fs::EntryKind::kRegular || entry.mKind == fs::EntryKind::kSymlink;
        if (hidden || !plain) continue;
        UTF16String path;
        BuildPathSpec(inFolder, entry.mName, path);
        ioFiles.push_back(std::move(path));
    }
}

// The passes depend on their order: illegal units first, then reserved names, then the ends of the
// name. Returns whether the name differs from what came in.
bool ReplaceIllegalFileNameCharacters(UTF16String& ioName, unsigned short inReplacement) {
    const UTF16String original = ioName;
    // An unusable replacement is swapped for '-', so no later pass can bring back a unit that an
    // earlier one removed.
    const unsigned short replacement = IsIllegalReplacement(inReplacement) ? '-' : inReplacement;

    for (unsigned short& unit : ioName) {
        if (impl::IsIllegalFileNameUnit(unit) || (unit >= 1 && unit <= 31))
            unit = replacement;
    }

    // Folded after the first pass, so the comparison sees the name as it now stands. It is not
    // refreshed in the loop and need not be: the table's words differ and have no dots, so at most
    // one of them can match.
    const UTF16String folded = FoldCase(ioName);
    for (const UTF16String& reserved : FoldedReservedNames()) {
        if (folded == reserved) {
            // A bare reserved word grows by one unit: "con" becomes "con-" with '-' as
            // replacement.
            ioName.push_back(replacement);
        } else if (folded.size() > reserved.size() && folded.compare(0, reserved.size(), reserved) == 0 &&
                   folded[reserved.size()] == '.' && reserved.size() <= ioName.size()) {
            ioName[reserved.size() - 1] = replacement;
        }
    }

    // Changing the last unit is enough: "a.." becomes "a.-", which no longer ends in a dot or
    // space.
    if (!ioName.empty() && (ioName.back() == '.' || ioName.back() == ' ')) ioName.back() = replacement;
    if (!ioName.empty() && ioName.front() == '.') ioName.front() = replacement;
    return ioName != original;
}

std::int32_t CreateLink(const UTF16String& inTarget, const UTF16String& inShortcut,
                        const UTF16String& inDescription) {
    return ResultFromError(platform::shortcut::Write(inShortcut, inTarget, inDescription).mError);
}

// On success ioPath becomes the target and outIsDir tells its kind. A link that holds no path
// clears both and gives the positive code; on failure both stay untouched.
std::int32_t ResolveIT(UTF16String& ioPath, bool& outIsDir) {
    platform::shortcut::Link link;
    const fs::Status read = platform::shortcut::Read(ioPath, link);
    // Unreadable contents get the general failure code, so they must be caught before the branch
    // that wraps the platform's error number.
    if (read.mError == fs::Error::kInvalidData) return kResultFail;
    if (!read.Ok()) return ResultFromError(read.mError);
    if (!link.mIsPath) {
        ioPath.clear();
        outIsDir = false;
        return kResultNoPath;
    }
    fs::EntryInfo target;
    const fs::Status found = fs::QueryEntry(link.mTarget, true, target);
    // A missing folder on the way and a missing target are reported as the same code, so callers
    // need to test only one.
    if (found.mError == fs::Error::kFileNotFound || found.mError == fs::Error::kPathNotFound)
        return ResultFromError(fs::Error::kFileNotFound);
    if (!found.Ok()) return ResultFromError(found.mError);
    // The target replaces the shortcut's path only after it was found on disk.
    ioPath = std::move(link.mTarget);
    outIsDir = target.mKind == fs::EntryKind::kDirectory;
    return kResultOk;
}

}  // namespace velmora::utility::FileUtils

namespace velmora::utility {

void FindAppFromExtension(const UTF16String& inExtension, filesupport::File& ioApplication) {
    const std::optional<UTF16String> command = platform::assoc::OpenCommandForExtension(inExtension);
    // Without an associated command the caller's File keeps its value.
    if (!command) return;
    constexpr unsigned short kQuote = '"';
    const std::size_t first = command->find(kQuote);
    UTF16String program;
    if (first == UTF16String::npos) {
        program = *command;
    } else {
        const std::size_t second = command->find(kQuote, first + 1);
        // Takes the text between the first two quotes: with quotes at 2 and 5 it is 2 units from
        // index 3. If the closing quote is missing, the rest of the command is taken.
        program =
            command->substr(first + 1, second == UTF16String::npos ? UTF16String::npos : second - first - 1);
    }
    ioApplication = filesupport::File(program);
}

}  // namespace velmora::utility
