// The file-system calls on Linux: POSIX calls, errno mapped once, each call behind the fault seam.
#include "platform/FileSystem.h"

#include "platform/NativeFile.h"
#include "platform/linux/ErrnoMap.h"
#include "platform/linux/Syscalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::platform::fs {
namespace {

// Carries out file-system queries, listings, removals, moves and replacing saves with POSIX calls,
// and reports each outcome as a Status. The path functions share one course: ToNativePath converts
// the path, the main call goes through impl::Attempt, and errno becomes a Status before another
// call can overwrite it. A path that does not convert gives kInvalidName before it is touched.
// RemoveTree works downward through folder descriptors, with RemoveContents calling itself for
// subfolders. AtomicSave keeps state between calls: Begin creates a temporary file beside the
// target, SyncContent flushes it and Commit renames it over the target; WriteWholeFile runs that
// whole sequence.
Status Refused() { return {Error::kInvalidName, 0}; }

// errno is read here, ahead of the stat that mapping ENOENT makes. No other call may come between
// the failure and this one.
Status LastFailure(const std::string& inNative) { return impl::FailureFromErrno(errno, inNative); }

// kSymlink can come only from a mode that lstat or its like delivered, since stat has already
// followed the link.
EntryKind KindOf(mode_t inMode) {
    if (S_ISREG(inMode)) return EntryKind::kRegular;
    if (S_ISDIR(inMode)) return EntryKind::kDirectory;
    if (S_ISLNK(inMode)) return EntryKind::kSymlink;
    return EntryKind::kOther;
}

bool IsFolder(const std::string& inNative) {
    struct stat info {};
    return ::stat(inNative.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A move for file systems that cannot refuse to replace: folders by a check and a rename (a
// race with another process that creates the target in between), files by a hard link, which
// refuses an existing target, and an unlink.
Status MoveWithoutKernelSupport(const std::string& inFrom, const std::string& inTo) {
    struct stat source {};
    // A link is moved itself, not what it leads to, so a link to a folder takes the file branch
    // below.
    if (::lstat(inFrom.c_str(), &source) != 0) return LastFailure(inFrom);
    if (!S_ISDIR(source.st_mode)) {
        if (::link(inFrom.c_str(), inTo.c_str()) == 0) {
            if (::unlink(inFrom.c_str()) == 0) return {};
            // Kept first, since undoing the link may overwrite errno.
            const int error = errno;
            ::unlink(inTo.c_str());
            return impl::FailureFromErrno(error, inFrom);
        }
        // An existing target makes link fail with EEXIST and ends the move here as kAlreadyExists.
        if (errno != EPERM && errno != EOPNOTSUPP) return LastFailure(inTo);
        // No hard links here (FAT and the like): fall through to check and rename.
    }
    struct stat target {};
    // lstat also finds a dangling link in the target's place, which stat would report as missing.
    if (::lstat(inTo.c_str(), &target) == 0) return {Error::kAlreadyExists, EEXIST};
    if (::rename(inFrom.c_str(), inTo.c_str()) == 0) return {};
    return LastFailure(inTo);
}

// The kind of a listed entry with links followed; nothing when it vanished meanwhile.
std::optional<EntryKind> ListedKind(int inFolder, const dirent& inEntry) {
    // The type in the listing spares a stat for most kinds. A link must still be resolved, and
    // DT_UNKNOWN is what a file system gives when it does not supply types.
    switch (inEntry.d_type) {
        case DT_REG:
            return EntryKind::kRegular;
        case DT_DIR:
            return EntryKind::kDirectory;
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            return EntryKind::kOther;
    }
    struct stat info {};
    if (::fstatat(inFolder, inEntry.d_name, &info, 0) == 0) return KindOf(info.st_mode);
    // A dangling link fails the call above but passes this one, and is listed as kSymlink.
    if (::fstatat(inFolder, inEntry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) return KindOf(info.st_mode);
    return std::nullopt;
}

// closedir also closes the descriptor beneath the stream, so one that fdopendir has taken over
// must not be closed again.
struct DirCloser {
    void operator()(DIR* inDir) const noexcept { ::closedir(inDir); }
};

// Unpredictable enough that two savers rarely pick one name; O_EXCL settles the rest.
unsigned long long TemporarySuffix() {
    static std::atomic<unsigned long long> S_counter{0};
    unsigned long long value = 0;
    // GRND_NONBLOCK fails instead of waiting while the random pool is not ready. Anything but a
    // full value falls back to a mix in which the counter changes from call to call and the
    // process id differs between running processes.
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
        value = (static_cast<unsigned long long>(::getpid()) << 32) ^ S_counter.fetch_add(1) ^
                reinterpret_cast<std::uintptr_t>(&value);
    }
    return value;
}

// The file a save replaces: the one a symbolic link leads to, or the path itself.
std::string ResolvedSaveTarget(const std::string& inNative) {
    struct stat info {};
    // A path that is no link, or does not exist yet, comes back unchanged.
    if (::lstat(inNative.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return inNative;
    // Given a null buffer, realpath allocates its result, hence the free. It fails for a dangling
    // link, and the save then replaces the link itself.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(inNative.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : inNative;
}

// The folder of a path, for the files made beside it: "." without a "/", "/" at the root.
std::string FolderOf(const std::string& inNative) {
    const std::size_t slash = inNative.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/a" has its slash at 0, where substr would give an empty folder; "/a/b" gives "/a".
    return slash == 0 ? "/" : inNative.substr(0, slash);
}

// One folder of a RemoveTree walk: its descriptor and both spellings of its path.
struct TreeFolder {
    // Borrowed: whoever opened the descriptor closes it after the walk of this folder.
    int mFd;
    // References, so both strings must outlive the walk. RemoveContents passes locals of its loop,
    // which live across the nested call.
    const UTF16String& mPath;
    const std::string& mNative;
};

// The folder must not be empty, since back() needs a character; RemoveTree turns an empty path
// away first. "/" and "a" give "/a", not "//a".
std::string JoinNative(const std::string& inFolder, const std::string& inName) {
    return inFolder.back() == '/' ? inFolder + inName : inFolder + "/" + inName;
}

UTF16String JoinPath(const UTF16String& inFolder, const std::string& inName) {
    UTF16String path = inFolder;
    if (path.back() != '/') path.push_back('/');
    return path + FromNativePath(inName);
}

// Reads errno before anything else can change it.
Status TreeFailed(TreeFailure& outFailure, const UTF16String& inPath, bool inIsFolder,
                  const std::string& inNative) {
    const int error = errno;
    // Nested calls hand their status up unchanged, so the caller learns of the entry that stopped
    // the walk, not of the folders above it.
    outFailure.mPath = inPath;
    outFailure.mIsFolder = inIsFolder;
    return impl::FailureFromErrno(error, inNative);
}

// Empties inFolder. Entries are sorted by their bytes, so the walk does not depend on the
// order the file system keeps them in.
Status RemoveContents(const TreeFolder& inFolder, TreeFailure& outFailure) {
    // The listing works on a duplicate, because closing the stream closes its descriptor while
    // inFolder.mFd is still needed for the removals below.
    const int listed = ::dup(inFolder.mFd);
    std::unique_ptr<DIR, DirCloser> folder(listed < 0 ? nullptr : ::fdopendir(listed));
    if (!folder) {
        const Status failed = TreeFailed(outFailure, inFolder.mPath, true, inFolder.mNative);
        // fdopendir takes the descriptor over only when it succeeds.
        if (listed >= 0) ::close(listed);
        return failed;
    }
    // Names are collected before anything is removed, since it is unspecified what readdir returns
    // for a folder that changes while it is read.
    std::vector<std::string> files;
    std::vector<std::string> folders;
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end;
        // a zero set beforehand tells the two apart.
        errno = 0;
        const dirent* entry = ::readdir(folder.get());
        if (entry == nullptr) {
            if (errno != 0) return TreeFailed(outFailure, inFolder.mPath, true, inFolder.mNative);
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // A symbolic link is not DT_DIR and goes among the files: the link is removed, and what it
        // leads to is not entered.
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            if (::fstatat(inFolder.mFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                // Any other error leaves the entry among the files, where unlinkat decides its
                // fate.
                if (errno == ENOENT) continue;  // gone meanwhile
            } else {
                isFolder = S_ISDIR(info.st_mode);
            }
        }
        (isFolder ? folders : files).emplace_back(entry->d_name);
    }
    // Closed before descending, so each level of the recursion holds one descriptor instead of
    // two.
    folder.reset();
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());

    // The first failure ends the walk, and what was removed before it stays removed.
    for (const std::string& name : files) {
        const UTF16String path = JoinPath(inFolder.mPath, name);
        const std::string native = JoinNative(inFolder.mNative, name);
        // Never a folder: one swapped in for the file since the listing fails with EISDIR.
        if (impl::Attempt(Call::kRemoveTree, path,
                          [&] { return ::unlinkat(inFolder.mFd, name.c_str(), 0); }) != 0)
            return TreeFailed(outFailure, path, false, native);
    }
    for (const std::string& name : folders) {
        const UTF16String path = JoinPath(inFolder.mPath, name);
        const std::string native = JoinNative(inFolder.mNative, name);
        // O_NOFOLLOW: a link swapped in for the folder since the listing is not entered.
        const int fd = impl::Attempt(Call::kListFolder, path, [&] {
            return impl::RetryOnInterrupt([&] {
                // Opened relative to the parent's descriptor, so a folder renamed further up does
                // not lead the walk elsewhere.
                return ::openat(inFolder.mFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            });
        });
        if (fd < 0) return TreeFailed(outFailure, path, true, native);
        const Status emptied = RemoveContents({fd, path, native}, outFailure);
        ::close(fd);
        if (!emptied.Ok()) return emptied;
        // AT_REMOVEDIR makes this an rmdir, which refuses a folder that gained an entry after it
        // was emptied.
        if (impl::Attempt(Call::kRemoveTree, path,
                          [&] { return ::unlinkat(inFolder.mFd, name.c_str(), AT_REMOVEDIR); }) != 0)
            return TreeFailed(outFailure, path, true, native);
    }
    return {};
}

}  // namespace

Status QueryEntry(PathView inPath, bool inFollowLinks, EntryInfo& outInfo) {
    std::string native;
    if (!ToNativePath(inPath, native)) return Refused();
    struct stat info {};
    if (impl::Attempt(Call::kQueryEntry, inPath, [&] {
            return inFollowLinks ? ::stat(native.c_str(), &info) : ::lstat(native.c_str(), &info);
        }) != 0)
        return LastFailure(native);
    outInfo.mKind = KindOf(info.st_mode);
    // For a link, seen only when links are not followed, this is the length of the path it holds.
    // Folders and devices report 0.
    outInfo.mSize =
        S_ISREG(info.st_mode) || S_ISLNK(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
    // True when nobody has a write bit: 0444 & 0222 is 0, while 0644 leaves 0200. It does not tell
    // whether this process may write.
    outInfo.mReadOnly = (info.st_mode & 0222) == 0;
    // Device and inode together identify a file, whichever path led to it.
    outInfo.mDevice = static_cast<std::uint64_t>(info.st_dev);
    outInfo.mInode = static_cast<std::uint64_t>(info.st_ino);
    return {};
}

Status CreateOrTruncate(PathView inPath) {
    std::string native;
    if (!ToNativePath(inPath, native)) return Refused();
    // Opened without O_TRUNC: the file is emptied only once no other opener of ours holds it
    // exclusively, as an exclusive open would demand.
    const int fd = impl::Attempt(Call::kCreateOrTruncate, inPath, [&] {
        // With O_NONBLOCK, opening a FIFO that has no reader fails at once instead of waiting for
        // one.
        return impl::OpenRetrying(native.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    });
    if (fd < 0) return LastFailure(native);
    Status status;
    // A lock held elsewhere is the one flock error that ends the call; others, as from a file
    // system without locks, go on to the truncation.
    if (impl::RetryOnInterrupt([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0 && errno == EWOULDBLOCK) {
        status = {Error::kSharingViolation, EWOULDBLOCK};
    } else {
        struct stat info {};
        // Anything but a regular file is left as it is and reported as a success.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0)
            status = LastFailure(native);
    }
    ::close(fd);
    return status;
}

Status RemoveFile(PathView inPath) {
    std::string native;
    if (!ToNativePath(inPath, native)) return Refused();
    // unlink removes a symbolic link itself and refuses a folder with EISDIR, which maps to
    // kAccessDenied.
    if (impl::Attempt(Call::kRemoveFile, inPath, [&] { return ::unlink(native.c_str()); }) != 0)
        return LastFailure(native);
    return {};
}

Status ListFolder(PathView inFolder, std::vector<FolderEntry>& ioEntries) {
    std::string native;
    if (!ToNativePath(inFolder, native)) return Refused();
    const int fd = impl::Attempt(Call::kListFolder, inFolder, [&] {
        // O_DIRECTORY makes a plain file fail with ENOTDIR, which maps to kPathNotFound.
        return impl::OpenRetrying(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    });
    if (fd < 0) return LastFailure(native);
    std::unique_ptr<DIR, DirCloser> folder(::fdopendir(fd));
    if (!folder) {
        const int error = errno;
        ::close(fd);
        return impl::FailureFromErrno(error, native);
    }
    // Collected apart and appended after the last entry, so a read error midway leaves ioEntries
    // as it was.
    std::vector<FolderEntry> entries;
    for (;;) {
        // Reset in each round, since examining the previous entry may have left errno set.
        errno = 0;
        const dirent* entry = ::readdir(folder.get());
        if (entry == nullptr) {
            if (errno != 0) return LastFailure(native);
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        if (const std::optional<EntryKind> kind = ListedKind(::dirfd(folder.get()), *entry))
            entries.push_back({FromNativePath(entry->d_name), *kind});
    }
    ioEntries.insert(ioEntries.end(), std::make_move_iterator(entries.begin()),
                     std::make_move_iterator(entries.end()));
    return {};
}

Status RemoveDir(PathView inPath) {
    std::string native;
    if (!ToNativePath(inPath, native)) return Refused();
    // rmdir takes an empty folder only; one with entries fails with ENOTEMPTY, which maps to
    // kAlreadyExists.
    if (impl::Attempt(Call::kRemoveDir, inPath, [&] { return ::rmdir(native.c_str()); }) != 0)
        return LastFailure(native);
    return {};
}

Status RemoveTree(PathView inFolder, TreeFailure& outFailure) {
    // A real string rather than the view, because TreeFolder refers to one during the walk.
    const UTF16String path(inFolder);
    std::string native;
    if (!ToNativePath(inFolder, native)) {
        outFailure = {path, true};
        return Refused();
    }
    if (native.empty()) {
        // Set by hand so that TreeFailed, which reads errno, reports kAccessDenied.
        errno = EACCES;
        return TreeFailed(outFailure, path, true, native);
    }
    const int fd = impl::Attempt(Call::kListFolder, inFolder, [&] {
        // O_NOFOLLOW refuses a path whose last part is a symbolic link, so the tree behind a link
        // is not emptied through it.
        return impl::OpenRetrying(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    });
    if (fd < 0) return TreeFailed(outFailure, path, true, native);
    // "/", "/.", "/tmp/.." and a bind mount of the root all name the root.
    struct stat folder {};
    // Identity is compared by device and inode, and on the open descriptor, so the folder checked
    // is the very one that would be emptied.
    struct stat root {};
    if (::fstat(fd, &folder) == 0 && ::stat("/", &root) == 0 && folder.st_dev == root.st_dev &&
        folder.st_ino == root.st_ino) {
        ::close(fd);
        errno = EACCES;
        return TreeFailed(outFailure, path, true, native);
    }
    const Status emptied = RemoveContents({fd, path, native}, outFailure);
    ::close(fd);
    if (!emptied.Ok()) return emptied;
    if (impl::Attempt(Call::kRemoveTree, inFolder, [&] { return ::rmdir(native.c_str()); }) != 0)
        return TreeFailed(outFailure, path, true, native);
    return {};
}

Status MakeDir(PathView inPath, FolderAccess inAccess) {
    std::string native;
    if (!ToNativePath(inPath, native)) return Refused();
    // A umask only takes bits away, so 0700 never grows beyond the owner.
    const mode_t mode = inAccess == FolderAccess::kOwnerOnly ? 0700 : 0777;
    if (impl::Attempt(Call::kMakeDir, inPath, [&] { return ::mkdir(native.c_str(), mode); }) == 0) return {};
    if (errno != EEXIST) return LastFailure(native);
    // EEXIST does not say what is there. A link to a folder counts as a folder; a file or a
    // dangling link gives kFileExists.
    return {IsFolder(native) ? Error::kAlreadyExists : Error::kFileExists, EEXIST};
}

Status MoveNoReplace(PathView inFrom, PathView inTo) {
    std::string from;
    std::string to;
    if (!ToNativePath(inFrom, from) || !ToNativePath(inTo, to)) return Refused();
    // The kernel checks and renames in one step, so no other process can create the target in
    // between.
    if (impl::Attempt(Call::kMoveNoReplace, inFrom, [&] {
            return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        }) == 0)
        return {};
    const int error = errno;
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
        // EINVAL also means "a folder into itself"; the fallback's rename reports that again.
        return MoveWithoutKernelSupport(from, to);
    }
    if (error == ENOENT) {
        // Tell a missing source from a missing target folder.
        struct stat source {};
        // MapErrno examines the parent of the path it gets. If the source exists, the gap is on
        // the way to the target, so that path is passed; otherwise the source's parent decides
        // between kFileNotFound and kPathNotFound.
        return impl::FailureFromErrno(error, ::lstat(from.c_str(), &source) == 0 ? to : from);
    }
    return impl::FailureFromErrno(error, from);
}

Status MoveReplacing(PathView inFrom, PathView inTo) {
    std::string from;
    std::string to;
    if (!ToNativePath(inFrom, from) || !ToNativePath(inTo, to)) return Refused();
    // An existing target is replaced in one step. Between file systems rename fails with EXDEV,
    // reported as kNotSameDevice; no copy is tried.
    if (impl::Attempt(Call::kMoveReplacing, inFrom, [&] { return ::rename(from.c_str(), to.c_str()); }) == 0)
        return {};
    const int error = errno;
    if (error == ENOENT) {
        struct stat source {};
        return impl::FailureFromErrno(error, ::lstat(from.c_str(), &source) == 0 ? to : from);
    }
    return impl::FailureFromErrno(error, from);
}

Status QueryTimes(PathView inPath, FileTimes& outTimes) {
    std::string native;
    if (!ToNativePath(inPath, native)) return Refused();
    struct statx info {};
    if (impl::Attempt(Call::kQueryTimes, inPath, [&] {
            return ::statx(AT_FDCWD, native.c_str(), AT_STATX_SYNC_AS_STAT, STATX_MTIME | STATX_BTIME, &info);
        }) != 0)
        return LastFailure(native);
    outTimes.mModified = ToFileTime(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
    // The returned mask has this bit only where a creation time was supplied; otherwise the
    // modification time stands in.
    outTimes.mCreated = (info.stx_mask & STATX_BTIME) != 0
                            ? ToFileTime(info.stx_btime.tv_sec, info.stx_btime.tv_nsec)
                            : outTimes.mModified;
    return {};
}

Status QuerySize(PathView inPath, std::uint64_t& outSize) {
    std::string native;
    if (!ToNativePath(inPath, native)) return Refused();
    struct stat info {};
    if (impl::Attempt(Call::kQuerySize, inPath, [&] { return ::stat(native.c_str(), &info); }) != 0)
        return LastFailure(native);
    // Links are followed, and a folder or device succeeds with size 0.
    outSize = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
    return {};
}

// A save that was not committed thus drops its temporary file on every way out and leaves the
// target alone.
AtomicSave::~AtomicSave() { Abandon(); }

void AtomicSave::Abandon() noexcept {
    // An empty name means nothing is pending, so calling this twice, or after a Commit, removes
    // nothing.
    if (!mNativeTemporary.empty()) ::unlink(mNativeTemporary.c_str());
    mNativeTemporary.clear();
    mTemporary.clear();
}

Status AtomicSave::Begin(PathView inTarget) {
    // A second Begin drops the temporary file of an unfinished save before starting anew.
    Abandon();
    std::string native;
    if (!ToNativePath(inTarget, native)) return Refused();
    // Saving through a link rewrites the file it leads to and keeps the link.
    std::string target = ResolvedSaveTarget(native);
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // A path ending in a slash, such as "a/b/", names a folder and leaves no file name.
    if (name.empty()) return {Error::kAccessDenied, EISDIR};

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // Only a regular file is replaced: a rename over a folder fails anyway, and one over a
    // device or a FIFO would swap the node itself for a file.
    if (exists && !S_ISREG(existing.st_mode))
        return {Error::kAccessDenied, S_ISDIR(existing.st_mode) ? EISDIR : EACCES};

    // Room for the dot, the suffix and NAME_MAX; a long name is cut, the folder never.
    const std::string stem = "." + name.substr(0, NAME_MAX - 32) + ".";
    // The temporary file goes into the target's own folder, because the final rename cannot cross
    // file systems.
    const std::string folder = FolderOf(target);
    std::string temporary;
    int fd = -1;
    // O_EXCL makes a taken name fail with EEXIST, and just that error draws a new suffix, up to 16
    // times in all.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[24];
        // Sixteen hex digits, ".tmp" and the NUL take 21 of the 24 bytes. A name cut to 255 - 32 =
        // 223 bytes gives 1 + 223 + 1 + 20 = 245, within NAME_MAX.
        std::snprintf(suffix, sizeof suffix, "%016llx.tmp", TemporarySuffix());
        temporary = (folder == "/" ? "/" : folder + "/") + stem + suffix;
        fd = impl::Attempt(Call::kCreateTemporary, inTarget, [&] {
            return impl::OpenRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                                      0666);
        });
        if (fd < 0 && errno != EEXIST) return LastFailure(temporary);
    }
    if (fd < 0) return LastFailure(temporary);
    // fchmod is not narrowed by the umask, so the new file keeps exactly the old one's bits.
    if (exists) ::fchmod(fd, existing.st_mode & 07777);
    ::close(fd);

    // Set only once the file exists, so a Begin that returns an error leaves nothing pending.
    // mTarget keeps the path as passed, mNativeTarget the resolved one.
    mTarget = UTF16String(inTarget);
    mNativeTarget = std::move(target);
    mNativeTemporary = std::move(temporary);
    mTemporary = FromNativePath(mNativeTemporary);
    return {};
}

Status AtomicSave::SyncContent() {
    // Nothing is pending: Begin has not succeeded, or the save was already committed or abandoned.
    if (mNativeTemporary.empty()) return {Error::kInvalidHandle, EBADF};
    const int fd = impl::OpenRetrying(mNativeTemporary.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) return LastFailure(mNativeTemporary);
    // fsync flushes the file's pages whichever descriptor they were written through.
    const int synced = impl::RetryOnInterrupt(
        [&] { return impl::Attempt(Call::kSyncContent, mTarget, [&] { return ::fsync(fd); }); });
    // Built before the close, which may overwrite errno.
    const Status status = synced == 0 ? Status{} : LastFailure(mNativeTemporary);
    ::close(fd);
    return status;
}

Status AtomicSave::Commit() {
    if (mNativeTemporary.empty()) return {Error::kInvalidHandle, EBADF};
    // rename swaps the file in one step: whoever opens the target gets the old file or the new
    // one, never a mixture.
    if (impl::Attempt(Call::kReplace, mTarget,
                      [&] { return ::rename(mNativeTemporary.c_str(), mNativeTarget.c_str()); }) != 0) {
        // Taken before Abandon, whose unlink may change errno.
        const Status status = LastFailure(mNativeTarget);
        Abandon();
        return status;
    }
    // The temporary name is gone after the rename; forgetting it keeps the destructor from
    // unlinking whatever may bear that name later.
    mNativeTemporary.clear();
    mTemporary.clear();
    // Syncing the folder makes the rename itself last through a crash. The target is already
    // replaced by now, so a failure here does not change the result.
    const int folder =
        impl::OpenRetrying(FolderOf(mNativeTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

Status WriteWholeFile(PathView inPath, const void* inBytes, std::size_t inCount) {
    // Declared ahead of file, so an early return destroys file first and then lets save remove the
    // temporary file.
    AtomicSave save;
    Status status = save.Begin(inPath);
    if (!status.Ok()) return status;
    NativeFile file;
    // The bytes go into the file that Begin created; the target keeps its old content until
    // Commit.
    status = OpenExisting(save.TemporaryPath(), OpenMode::kWriteExclusive, file);
    if (!status.Ok()) return status;
    std::size_t written = 0;
    status = file.Write(inBytes, inCount, written);
    if (!status.Ok()) return status;
    // Closed ahead of the sync and the rename, so an error from closing still ends the save with
    // the target unchanged.
    status = file.Close();
    if (!status.Ok()) return status;
    status = save.SyncContent();
    if (!status.Ok()) return status;
    return save.Commit();
}

// Counts units of 100 nanoseconds since 1601: second 0 with no nanoseconds gives
// 116444736000000000.
std::uint64_t ToFileTime(long long inSeconds, unsigned int inNanoseconds) noexcept {
    constexpr long long kSecondsFrom1601To1970 = 11644473600LL;
    constexpr std::uint64_t kUnitsPerSecond = 10000000;
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    // Earlier times have no representation and become 0. The check also keeps the sum below from
    // going negative: -11644473600 gives exactly 0.
    if (inSeconds < -kSecondsFrom1601To1970) return 0;
    // Shifted in unsigned arithmetic: the signed sum overflows for seconds near the 64-bit end.
    const std::uint64_t seconds =
        static_cast<std::uint64_t>(inSeconds) + static_cast<std::uint64_t>(kSecondsFrom1601To1970);
    // Rounds down: 150 nanoseconds give 1 unit.
    const std::uint64_t fraction = inNanoseconds / 100;
    // Tested by division, since the product itself could wrap; a time too late to express gives
    // the largest value instead of a small one.
    if (seconds > (kLargest - fraction) / kUnitsPerSecond) return kLargest;
    return seconds * kUnitsPerSecond + fraction;
}

}  // namespace velmora::platform::fs
