// platform/FileSystem.h — the file-system calls of the library: entries, creation, removal,
// renaming without replacement, times and sizes, with failures as stable error numbers.
#pragma once

#include "platform/NativePath.h"
#include "velmora/UTFString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// Every function takes paths in the library's normal form (see filesupport) and turns them into
/// the OS form itself; a path holding U+0000 is refused with Error::kInvalidName before the OS is
/// asked. Relative paths resolve against the working directory; the empty path names nothing and
/// fails like a missing entry. No function throws (std::bad_alloc aside); each is safe to call
/// from any thread, with the races against other processes that the OS has.
namespace velmora::platform::fs {

/// Why a call failed. The values are the Windows error numbers, so that code written against
/// those tables keeps its numbers; the backend maps each OS error onto one of them in one place.
/// Only some of them arise on a given OS; the others exist because callers' tables name them.
enum class Error : std::uint32_t {
    kNone = 0,
    kFileNotFound = 2,  ///< the entry is missing, its folder exists
    kPathNotFound = 3,  ///< a folder on the way is missing or is not a folder
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,  ///< permissions, or a file operation on a folder
    kInvalidHandle = 6,
    kNotEnoughMemory = 8,
    kInvalidAccess = 12,
    kInvalidData = 13,    ///< a file holds something other than the record the call reads
    kNotSameDevice = 17,  ///< a rename across file systems
    kNoMoreFiles = 18,
    kWriteProtect = 19,  ///< a read-only file system
    kWriteFault = 29,
    kGeneralFailure = 31,    ///< an OS error with no closer counterpart
    kSharingViolation = 32,  ///< another opener holds the file exclusively
    kHandleEof = 38,
    kNotSupported = 50,
    kNetworkBusy = 54,
    kBadNetResponse = 58,
    kNetNameDeleted = 64,
    kNetworkAccessDenied = 65,
    kRequestNotAccepted = 71,
    kFileExists = 80,  ///< a folder was asked for where a non-folder entry exists
    kCannotMake = 82,
    kInvalidPassword = 86,
    kInvalidParameter = 87,
    kDiskChange = 107,
    kDiskFull = 112,
    kInvalidName = 123,  ///< the path holds U+0000
    kBusy = 170,
    kAlreadyExists = 183,  ///< the target of a rename exists; mkdir of an existing folder
    kFilenameTooLong = 206,
    kSwapError = 999,
    kIoDevice = 1117,
    kCantResolveFilename = 1921,  ///< too many levels of symbolic links
};

/// The outcome of a call: Error::kNone, or the failure and the OS's own error number (for
/// messages only; 0 when the failure did not come from the OS).
struct Status {
    Error mError = Error::kNone;
    int mNative = 0;

    constexpr bool Ok() const noexcept { return mError == Error::kNone; }
};

/// The OS's own words for a native error number of a Status (strerror's text on Linux), for
/// messages; never empty, also for a number the OS does not know. Thread-safe.
std::string NativeErrorText(int inNative);

/// What kind of entry a path names.
enum class EntryKind : std::uint8_t {
    kRegular,
    kDirectory,
    kSymlink,  ///< only when links are not followed
    kOther,    ///< FIFO, socket or device
};

struct EntryInfo {
    EntryKind mKind = EntryKind::kOther;
    std::uint64_t mSize = 0;  ///< bytes of a regular file (or of a link's own text), else 0
    bool mReadOnly = false;   ///< no write bit is set; root writes such a file all the same
    /// Together they name the entry itself, whatever path leads to it.
    std::uint64_t mDevice = 0;
    std::uint64_t mInode = 0;
};

/// Describes the entry at inPath; with inFollowLinks false a symbolic link (a dangling one too)
/// is described itself. outInfo is written only on success.
Status QueryEntry(PathView inPath, bool inFollowLinks, EntryInfo& outInfo);

/// Creates an empty file, or truncates an existing one to 0 bytes, and closes it again. Fails with
/// kSharingViolation, truncating nothing, while another of the library's openers holds the file
/// exclusively; never blocks (a FIFO without a reader fails instead). Non-regular files
/// (devices) are opened and left as they are.
Status CreateOrTruncate(PathView inPath);

/// Removes a file or a symbolic link, never a folder (kAccessDenied).
Status RemoveFile(PathView inPath);

/// One entry of a folder.
struct FolderEntry {
    UTF16String mName;  ///< the name alone, decoded as FromNativePath does
    /// What the entry is with links followed; kSymlink only for a link that leads nowhere.
    EntryKind mKind = EntryKind::kOther;
};

/// Appends the entries of the folder at inFolder, "." and ".." left out, in the order the OS
/// gives them. On failure (a missing folder, a file, permissions, a read error) nothing is
/// appended.
Status ListFolder(PathView inFolder, std::vector<FolderEntry>& ioEntries);

/// Removes an empty folder.
Status RemoveDir(PathView inPath);

/// Where RemoveTree stopped.
struct TreeFailure {
    UTF16String mPath;       ///< the entry that could not be removed: inFolder, "/", the names below
    bool mIsFolder = false;  ///< a folder (it could not be opened, read or removed), else a file
};

/// Removes the folder at inFolder with everything in it, without ever leaving it: entries are
/// told apart without following links, so a symbolic link (to a folder too) is removed as a
/// link and what it leads to stays. In each folder, the non-folders first, then the
/// subfolders, each group in the byte order of the names, then the folder itself. The first
/// failure stops the walk and is described by outFailure (written only on failure); what was
/// removed stays removed. inFolder itself must be a folder, not a link to one. Refuses the
/// empty path and the root of the file system, however spelled, with kAccessDenied.
Status RemoveTree(PathView inFolder, TreeFailure& outFailure);

/// Who may enter a folder that MakeDir creates.
enum class FolderAccess : std::uint8_t {
    kUmask,      ///< as the process's umask allows
    kOwnerOnly,  ///< its owner alone (0700), whatever the umask
};

/// Creates one folder (its parent must exist). Fails with kAlreadyExists when a folder of that
/// name exists already (which keeps its own access), and with kFileExists when a file, a device
/// or a link that does not lead to a folder has the name.
Status MakeDir(PathView inPath, FolderAccess inAccess = FolderAccess::kUmask);

/// Renames inFrom to inTo, which may lie in another folder of the same file system. Never
/// replaces anything: an existing inTo, even an empty folder, fails with kAlreadyExists and both
/// entries stay as they were. Where the file system cannot refuse replacement itself, files move
/// by a hard link and an unlink, and folders by a check of inTo and a rename, which another
/// process creating inTo in between can still race. Across file systems it fails with
/// kNotSameDevice; nothing is copied.
Status MoveNoReplace(PathView inFrom, PathView inTo);

/// Renames inFrom to inTo in one step, replacing a file at inTo: another process sees either the
/// old inTo or inFrom under that name, never neither. A folder at inTo that is not empty, or a
/// folder replacing a file (and a file a folder), fails and both entries stay as they were.
/// Across file systems it fails with kNotSameDevice; nothing is copied.
Status MoveReplacing(PathView inFrom, PathView inTo);

/// File times in 100-nanosecond units since 1601-01-01 UTC; times before 1601 read as 0.
struct FileTimes {
    std::uint64_t mCreated =
        0;  ///< the birth time, or the modification time where the file system keeps none
    std::uint64_t mModified = 0;
};

/// The times of the entry at inPath, following links; folders have times too. outTimes is written
/// only on success.
Status QueryTimes(PathView inPath, FileTimes& outTimes);

/// The size in bytes of the regular file at inPath, following links; 0 for a folder or another
/// kind of entry. outSize is written only on success.
Status QuerySize(PathView inPath, std::uint64_t& outSize);

/// Converts a time in seconds and nanoseconds since 1970-01-01 UTC to the units of FileTimes,
/// clamping times before 1601 to 0 and times beyond the 64-bit range to its largest value.
std::uint64_t ToFileTime(long long inSeconds, unsigned int inNanoseconds) noexcept;

/// A whole-file save that leaves either the old file or the complete new one, whatever fails
/// and even when the machine stops part way. Begin makes a new, empty temporary file beside the
/// target; the caller writes the content into TemporaryPath with its own means and closes it;
/// SyncContent puts that content on the storage device; Commit renames it over the target in
/// one step. The target is not touched before Commit, and a save that fails or is destroyed
/// before Commit removes its temporary file. Paths as for the functions above. One thread uses
/// an AtomicSave; it is neither copied nor moved.
class AtomicSave {
public:
    AtomicSave() = default;
    /// Removes the temporary file unless Commit succeeded.
    ~AtomicSave();

    AtomicSave(const AtomicSave&) = delete;
    AtomicSave& operator=(const AtomicSave&) = delete;

    /// Starts a save of inTarget, abandoning one already begun. When inTarget is a symbolic
    /// link, the file it leads to is replaced and the link stays; a dangling link is replaced
    /// itself. The temporary file is hidden (its name starts with "."), made with O_EXCL so it
    /// never is another's file, and has the target's permission bits when the target exists
    /// (otherwise 0666 less the umask). Fails with kAccessDenied when the target exists and is
    /// no regular file (a folder, a device, a FIFO), and as CreateOrTruncate does otherwise: a
    /// missing folder, permissions, a read-only file system, kInvalidName.
    Status Begin(PathView inTarget);

    /// The temporary file; empty before Begin and after the save ended.
    const UTF16String& TemporaryPath() const noexcept { return mTemporary; }

    /// Flushes the temporary file's content to the storage device (fsync). Fails with
    /// kInvalidHandle when no save is under way.
    Status SyncContent();

    /// Renames the temporary file over the target in one step and syncs the folder, so the
    /// rename survives a crash. A folder made at the target meanwhile fails with kAccessDenied.
    /// Once the rename is done the save has succeeded: a folder the file system will not sync is
    /// not a failure. On failure the temporary file is removed and the target stays as it was.
    Status Commit();

private:
    void Abandon() noexcept;

    UTF16String mTarget;        // as passed to Begin, for the fault seam
    std::string mNativeTarget;  // the file that is replaced, links resolved
    UTF16String mTemporary;
    std::string mNativeTemporary;
};

/// Replaces the file at inPath by inCount bytes from inBytes through an AtomicSave: either the
/// old file stays or the complete new one is there. Failures as AtomicSave's and as NativeFile's
/// Write.
Status WriteWholeFile(PathView inPath, const void* inBytes, std::size_t inCount);

/// The calls of this header, for the fault seam.
enum class Call : std::uint8_t {
    kQueryEntry,
    kCreateOrTruncate,
    kRemoveFile,
    kRemoveDir,
    kMakeDir,
    kMoveNoReplace,
    kMoveReplacing,  ///< matched by the source path
    kQueryTimes,
    kQuerySize,
    kListFolder,  ///< ListFolder, and RemoveTree's opening of each folder
    kRemoveTree,  ///< each removal of RemoveTree, matched by the entry's path
    // The steps of an AtomicSave, matched by the target as passed to Begin.
    kCreateTemporary,
    kSyncContent,
    kReplace,
    // The open-file calls of NativeFile.h, and the XML reader's (SaxReader.h, matched by the
    // path or URL as passed).
    kOpenExisting,  ///< OpenExisting and OpenForAppend
    kRead,
    kWrite,
    kSetPosition,
    kGetPosition,
    kGetSize,
};

/// Test seam: from now on the OS call behind every inCall on inOnlyPath (exactly as passed, the
/// source path for MoveNoReplace, the target of an AtomicSave, the path a NativeFile was opened
/// by; the empty view means any path) fails with inNativeError instead of running, and the
/// function handles that failure as it would a real one (the errno map, a fallback). A read or
/// write fails whole, before any byte moves. Several faults may be armed at once; the first armed
/// match wins. This reaches failures that a test run as root cannot provoke. Thread-safe.
void InjectFault(Call inCall, int inNativeError, PathView inOnlyPath = {});

/// Disarms every fault. Thread-safe.
void ClearFaults() noexcept;

}  // namespace velmora::platform::fs
