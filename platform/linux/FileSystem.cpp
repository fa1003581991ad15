// The file-system calls on Linux: POSIX calls, errno mapped once, each call behind the fault seam.
#include "platform/FileSystem.h"

#include "platform/linux/ErrnoMap.h"
#include "platform/linux/Syscalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>

namespace velmora::platform::fs {
namespace {

Status Refused() { return {Error::kInvalidName, 0}; }

Status LastFailure(const std::string& inNative) { return impl::FailureFromErrno(errno, inNative); }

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
    if (::lstat(inFrom.c_str(), &source) != 0) return LastFailure(inFrom);
    if (!S_ISDIR(source.st_mode)) {
        if (::link(inFrom.c_str(), inTo.c_str()) == 0) {
            if (::unlink(inFrom.c_str()) == 0) return {};
            const int error = errno;
            ::unlink(inTo.c_str());
            return impl::FailureFromErrno(error, inFrom);
        }
        if (errno != EPERM && errno != EOPNOTSUPP) return LastFailure(inTo);
        // No hard links here (FAT and the like): fall through to check and rename.
    }
    struct stat target {};
    if (::lstat(inTo.c_str(), &target) == 0) return {Error::kAlreadyExists, EEXIST};
    if (::rename(inFrom.c_str(), inTo.c_str()) == 0) return {};
    return LastFailure(inTo);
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
    outInfo.mSize =
        S_ISREG(info.st_mode) || S_ISLNK(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
    outInfo.mReadOnly = (info.st_mode & 0222) == 0;
    return {};
}

Status CreateOrTruncate(PathView inPath) {
    std::string native;
    if (!ToNativePath(inPath, native)) return Refused();
    // Opened without O_TRUNC: the file is emptied only once no other opener of ours holds it
    // exclusively, as an exclusive open would demand.
    const int fd = impl::Attempt(Call::kCreateOrTruncate, inPath, [&] {
        return impl::OpenRetrying(native.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    });
    if (fd < 0) return LastFailure(native);
    Status status;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        status = {Error::kSharingViolation, EWOULDBLOCK};
    } else {
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0)
            status = LastFailure(native);
    }
    ::close(fd);
    return status;
}

Status RemoveFile(PathView inPath) {
    std::string native;
    if (!ToNativePath(inPath, native)) return Refused();
    if (impl::Attempt(Call::kRemoveFile, inPath, [&] { return ::unlink(native.c_str()); }) != 0)
        return LastFailure(native);
    return {};
}

Status RemoveDir(PathView inPath) {
    std::string native;
    if (!ToNativePath(inPath, native)) return Refused();
    if (impl::Attempt(Call::kRemoveDir, inPath, [&] { return ::rmdir(native.c_str()); }) != 0)
        return LastFailure(native);
    return {};
}

Status MakeDir(PathView inPath) {
    std::string native;
    if (!ToNativePath(inPath, native)) return Refused();
    if (impl::Attempt(Call::kMakeDir, inPath, [&] { return ::mkdir(native.c_str(), 0777); }) == 0) return {};
    if (errno != EEXIST) return LastFailure(native);
    return {IsFolder(native) ? Error::kAlreadyExists : Error::kFileExists, EEXIST};
}

Status MoveNoReplace(PathView inFrom, PathView inTo) {
    std::string from;
    std::string to;
    if (!ToNativePath(inFrom, from) || !ToNativePath(inTo, to)) return Refused();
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
    outSize = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
    return {};
}

std::uint64_t ToFileTime(long long inSeconds, unsigned int inNanoseconds) noexcept {
    constexpr long long kSecondsFrom1601To1970 = 11644473600LL;
    constexpr std::uint64_t kUnitsPerSecond = 10000000;
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    if (inSeconds < -kSecondsFrom1601To1970) return 0;
    const auto seconds = static_cast<std::uint64_t>(inSeconds + kSecondsFrom1601To1970);
    const std::uint64_t fraction = inNanoseconds / 100;
    if (seconds > (kLargest - fraction) / kUnitsPerSecond) return kLargest;
    return seconds * kUnitsPerSecond + fraction;
}

}  // namespace velmora::platform::fs
