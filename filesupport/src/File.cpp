// File and its path: joins, splitting and the file operations on disk.
#include "velmora/filesupport/File.h"

#include "velmora/filesupport/FileExceptions.h"
#include "velmora/filesupport/PathRules.h"
#include "velmora/filesupport/Shortcuts.h"

#include "filesupport/src/PathParts.h"
#include "filesupport/src/RaiseWith.h"
#include "filesupport/src/WholeFileSave.h"
#include "platform/FileSystem.h"
#include "platform/NativePath.h"

#include <cstdint>
#include <utility>

namespace velmora::filesupport {
namespace {

namespace fs = platform::fs;

// Modified and Created both go through here, so a missing file gives file_not_found_exception from
// either, and other failures give file_exception.
fs::FileTimes TimesOf(const File& inFile) {
    fs::FileTimes times;
    const fs::Status status = fs::QueryTimes(inFile.Helper().Path(), times);
    if (status.mError == fs::Error::kFileNotFound) impl::RaiseWith<file_not_found_exception>(status, inFile);
    if (!status.Ok()) impl::RaiseWith<file_exception>(status, inFile);
    return times;
}

}  // namespace

// Sorts the platform's error into the create exceptions. The groups have no break because
// RaiseWith leaves by throwing; a new case must also end in a throw, or it would run on into the
// next group.
void impl::ThrowCreateFailure(const File& inFile, const fs::Status& inStatus) {
    using fs::Error;
    switch (inStatus.mError) {
        case Error::kFileNotFound:
        case Error::kInvalidHandle:
        case Error::kNoMoreFiles:
        case Error::kDiskChange:
            RaiseWith<create_fnf_exception>(inStatus, inFile);
        case Error::kPathNotFound:
            RaiseWith<create_invalidpath_exception>(inStatus, inFile);
        case Error::kAccessDenied:
        case Error::kInvalidAccess:
        case Error::kWriteFault:
        case Error::kNetworkBusy:
        case Error::kBadNetResponse:
        case Error::kNetNameDeleted:
        case Error::kNetworkAccessDenied:
        case Error::kRequestNotAccepted:
        case Error::kFileExists:
        case Error::kCannotMake:
        case Error::kInvalidPassword:
        case Error::kBusy:
        case Error::kAlreadyExists:
        case Error::kSwapError:
            RaiseWith<create_accessdenied_exception>(inStatus, inFile);
        case Error::kWriteProtect:
            RaiseWith<create_locked_exception>(inStatus, inFile);
        // An error not listed above still arrives as create_exception, the base of the narrower
        // types, so a handler for that type sees every failure raised here.
        default:
            RaiseWith<create_exception>(inStatus, inFile);
    }
}

FileHelper::FileHelper(const UTF16String& inPath) : mPath(inPath) { NormalizePath(mPath); }

// The native text is converted to UTF-16 first, so the path rules work on the same form as in the
// other constructors.
FileHelper::FileHelper(const std::string& inNativePath) : mPath(platform::FromNativePath(inNativePath)) {
    NormalizePath(mPath);
}

FileHelper::FileHelper(const Dir& inFolder, const UTF16String& inName)
    : mPath(impl::JoinAlways(inFolder.Helper().Path(), inName)) {
    NormalizePath(mPath);
}

File::File(const UTF16String& inPath) : mHelper(inPath) {}

File::File(const Dir& inFolder, const UTF16String& inName) : mHelper(inFolder, inName) {}

File::File(const Dir& inFolder, const UTF16String& inName, bool inResolveAlias) : mHelper(inFolder, inName) {
    // The joined path must be in place first, because the call takes this object as the shortcut
    // to look at and as the place for its result.
    if (inResolveAlias) ResolveIfAliasFileOnly(*this);
}

File::File(const FileHelper& inHelper) : mHelper(inHelper) {}

std::string File::FullPathMultiByte() const { return impl::MultiByteText(mHelper.mPath); }

UTF16String File::GetName() const { return impl::NamePart(mHelper.mPath); }

// The name without its extension; a name for which ExtensionDot finds no dot is returned whole.
UTF16String File::GetTitle() const {
    const UTF16String& path = mHelper.mPath;
    const std::size_t separator = impl::LastSeparator(path);
    const std::size_t dot = impl::ExtensionDot(path);
    if (dot == UTF16String::npos) return GetName();
    // For "dir/report.txt" the separator is at 3 and the dot at 10, so this takes 6 units from
    // index 4, "report". Should the separator be npos, the unsigned sums wrap round to start 0 and
    // length dot, which is the right result for a bare name.
    return path.substr(separator + 1, dot - separator - 1);
}

// The result includes the dot: "report.TXT" gives ".TXT", or ".txt" with inLowerCase. Without an
// extension it is empty.
UTF16String File::GetExtension(bool inLowerCase) const {
    const std::size_t dot = impl::ExtensionDot(mHelper.mPath);
    if (dot == UTF16String::npos) return UTF16String();
    UTF16String extension = mHelper.mPath.substr(dot);
    if (inLowerCase) {
        for (unsigned short& unit : extension) {
            // Only the ASCII letters change; accented and other letters keep their case, whatever
            // the locale.
            if (unit >= 'A' && unit <= 'Z') unit = static_cast<unsigned short>(unit - 'A' + 'a');
        }
    }
    return extension;
}

Dir File::Parent() const { return Dir(impl::ParentFolderText(mHelper.mPath)); }

bool File::Exists() const {
    fs::EntryInfo info;
    // The kind in info is not looked at, so a folder at this path counts as existing too, unlike
    // in Dir::Exists, which asks for one kind.
    return fs::QueryEntry(mHelper.mPath, false, info).Ok();
}

// A file that already exists is emptied rather than refused.
void File::Create() {
    const fs::Status status = fs::CreateOrTruncate(mHelper.mPath);
    if (!status.Ok()) impl::ThrowCreateFailure(*this, status);
}

void File::Delete() {
    const fs::Status status = fs::RemoveFile(mHelper.mPath);
    if (!status.Ok()) impl::RaiseWith<file_delete_exception>(status, *this);
}

void File::Rename(const UTF16String& inNewName) {
    UTF16String target = impl::JoinAlways(Parent().Helper().Path(), inNewName);
    const fs::Status status = fs::MoveNoReplace(mHelper.mPath, target);
    // A name already taken is reported as rename_file like the other failures; folders have a
    // separate type for it.
    if (!status.Ok()) impl::RaiseWith<rename_file>(status, *this, inNewName);
    // The object follows the file only once the move has succeeded, so after an exception it still
    // names the file under its old name.
    mHelper.mPath = std::move(target);
}

unsigned long long File::Modified() const { return TimesOf(*this).mModified; }

unsigned long long File::Created() const { return TimesOf(*this).mCreated; }

// The four selectors listed all give the same number, and another value gives 0 without touching
// the disk.
unsigned long long File::Size(FileSizeSelector inSelector) const {
    switch (inSelector) {
        case kDataLogicalSize:
        case kTotalLogicalSize:
        case kDataPhysicalSize:
        case kTotalPhysicalSize:
            break;
        default:
            return 0;
    }
    std::uint64_t size = 0;
    // A failed query also gives 0, so a caller cannot tell a missing file from an empty one by
    // size alone.
    return fs::QuerySize(mHelper.mPath, size).Ok() ? size : 0;
}

}  // namespace velmora::filesupport
