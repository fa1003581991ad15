// Open files on Linux: open(2) without O_CREAT, flock(2) for the share modes, and read and write
// loops that finish what the kernel leaves short.
#include "platform/NativeFile.h"

#include "platform/linux/ErrnoMap.h"
#include "platform/linux/Syscalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace velmora::platform::fs {
namespace {

// Failures of calls on an open file name no path, so ENOENT analysis has nothing to look at.
Status FailureOf(int inErrno) { return impl::FailureFromErrno(inErrno, std::string()); }

constexpr Status kClosed{Error::kInvalidHandle, EBADF};

}  // namespace

NativeFile::NativeFile(NativeFile&& ioOther) noexcept
    : mHandle(std::exchange(ioOther.mHandle, -1)), mPath(std::move(ioOther.mPath)) {}

NativeFile& NativeFile::operator=(NativeFile&& ioOther) noexcept {
    if (this != &ioOther) {
        Close();
        mHandle = std::exchange(ioOther.mHandle, -1);
        mPath = std::move(ioOther.mPath);
    }
    return *this;
}

NativeFile::~NativeFile() { Close(); }

Status NativeFile::Read(void* outBuffer, std::size_t inCount, std::size_t& outRead) {
    outRead = 0;
    if (!IsOpen()) return kClosed;
    if (const std::optional<int> fault = impl::ArmedFaultFor(Call::kRead, mPath)) return FailureOf(*fault);
    const int fd = static_cast<int>(mHandle);
    auto* const bytes = static_cast<unsigned char*>(outBuffer);
    const int error = impl::TransferAll(inCount, outRead, [&](std::size_t inDone, std::size_t inRest) {
        return ::read(fd, bytes + inDone, inRest);
    });
    return error == 0 ? Status{} : FailureOf(error);
}

Status NativeFile::Write(const void* inBuffer, std::size_t inCount, std::size_t& outWritten) {
    outWritten = 0;
    if (!IsOpen()) return kClosed;
    if (const std::optional<int> fault = impl::ArmedFaultFor(Call::kWrite, mPath)) return FailureOf(*fault);
    const int fd = static_cast<int>(mHandle);
    const auto* const bytes = static_cast<const unsigned char*>(inBuffer);
    const int error = impl::TransferAll(inCount, outWritten, [&](std::size_t inDone, std::size_t inRest) {
        return ::write(fd, bytes + inDone, inRest);
    });
    if (error != 0) return FailureOf(error);
    // write(2) of a regular file never takes nothing; a device that does would loop forever.
    if (outWritten < inCount) return {Error::kWriteFault, 0};
    return {};
}

Status NativeFile::SetPosition(std::uint64_t inPosition) {
    if (!IsOpen()) return kClosed;
    if (inPosition > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return {Error::kInvalidParameter, EINVAL};
    const int fd = static_cast<int>(mHandle);
    if (impl::Attempt(Call::kSetPosition, mPath,
                      [&] { return ::lseek(fd, static_cast<off_t>(inPosition), SEEK_SET); }) < 0)
        return FailureOf(errno);
    return {};
}

Status NativeFile::GetPosition(std::uint64_t& outPosition) const {
    if (!IsOpen()) return kClosed;
    const int fd = static_cast<int>(mHandle);
    const off_t position = impl::Attempt(Call::kGetPosition, mPath, [&] { return ::lseek(fd, 0, SEEK_CUR); });
    if (position < 0) return FailureOf(errno);
    outPosition = static_cast<std::uint64_t>(position);
    return {};
}

Status NativeFile::GetSize(std::uint64_t& outSize) const {
    if (!IsOpen()) return kClosed;
    const int fd = static_cast<int>(mHandle);
    struct stat info {};
    if (impl::Attempt(Call::kGetSize, mPath, [&] { return ::fstat(fd, &info); }) != 0)
        return FailureOf(errno);
    outSize = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
    return {};
}

Status NativeFile::Close() noexcept {
    if (!IsOpen()) return {};
    const int fd = static_cast<int>(std::exchange(mHandle, -1));
    // Linux releases the descriptor even when close(2) reports EINTR; retrying could close a
    // descriptor another thread has just been given.
    if (::close(fd) != 0 && errno != EINTR) return FailureOf(errno);
    return {};
}

Status OpenExisting(PathView inPath, OpenMode inMode, NativeFile& outFile) {
    return NativeFile::Open(inPath, inMode, false, outFile);
}

Status OpenForAppend(PathView inPath, NativeFile& outFile) {
    return NativeFile::Open(inPath, OpenMode::kAppendShared, true, outFile);
}

Status NativeFile::Open(PathView inPath, OpenMode inMode, bool inCreateMissing, NativeFile& outFile) {
    std::string native;
    if (!ToNativePath(inPath, native)) return {Error::kInvalidName, 0};
    const bool reading = inMode == OpenMode::kReadShared;
    const bool exclusive = inMode == OpenMode::kWriteExclusive;
    const int append = inMode == OpenMode::kAppendShared ? O_APPEND : 0;
    const int create = inCreateMissing ? O_CREAT : 0;
    // O_NONBLOCK only for the open itself: a FIFO must not hold the caller until its other end
    // appears (a listed name may be one).
    const int flags = (reading ? O_RDONLY : O_WRONLY | append) | create | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int fd = impl::Attempt(Call::kOpenExisting, inPath,
                                 [&] { return impl::OpenRetrying(native.c_str(), flags, 0666); });
    if (fd < 0) return impl::FailureFromErrno(errno, native);

    NativeFile opened;
    opened.mHandle = fd;
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    // Linux opens a folder for reading, where Windows refuses; the refusal keeps them alike.
    if (reading && known && S_ISDIR(info.st_mode)) return {Error::kAccessDenied, EISDIR};
    // Regular files ignore the flag; anything else reads and writes blocking, as the loops expect.
    if (!known || !S_ISREG(info.st_mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // flock belongs to the open file description: a second open of the same file conflicts
    // even inside this process. File systems without flock leave the file unshared.
    const int locked = impl::RetryOnInterrupt([&] { return ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB); });
    if (locked != 0 && errno == EWOULDBLOCK) return {Error::kSharingViolation, EWOULDBLOCK};

    opened.mPath = UTF16String(inPath);
    outFile = std::move(opened);
    return {};
}

}  // namespace velmora::platform::fs
