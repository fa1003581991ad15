// platform/NativeFile.h — an open file: opened only when it exists, under a share mode, with
// reads and writes that move every byte they can, and positions and sizes asked of the OS.
#pragma once

#include "platform/FileSystem.h"
#include "platform/NativePath.h"
#include "velmora/UTFString.h"

#include <cstddef>
#include <cstdint>

/// Paths as in FileSystem.h. No function throws (std::bad_alloc aside); failures come back as
/// a Status with the stable error numbers of FileSystem.h.
namespace velmora::platform::fs {

/// What an opener does and what it lets the library's other openers do, as a Windows share mode
/// does. The sharing binds every opener that honours advisory locks (the library's own always
/// do); a program that ignores them is not kept out.
enum class OpenMode : std::uint8_t {
    kReadShared,      ///< reading; further readers and appenders may open the file, no exclusive writer
    kWriteExclusive,  ///< writing; no other opener at all
    /// Writing at the end of the file, wherever the position stands; further appenders and
    /// readers may open the file, an exclusive writer may not.
    kAppendShared,
};

/// One open file, owned: closed by Close or by the destructor. Move-only. One thread uses a
/// NativeFile at a time; distinct ones may be used on distinct threads. The sharing belongs to
/// the open file, so two NativeFiles of one process exclude each other as two processes do, and
/// a child made by fork shares its parent's open files, sharing included.
class NativeFile {
public:
    /// Closed.
    NativeFile() noexcept = default;
    /// Takes inOther's file; inOther is closed afterwards.
    NativeFile(NativeFile&& ioOther) noexcept;
    /// Closes this file, then takes ioOther's.
    NativeFile& operator=(NativeFile&& ioOther) noexcept;
    /// Closes an open file; a failing close is ignored.
    ~NativeFile();

    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    bool IsOpen() const noexcept { return mHandle >= 0; }

    /// Reads up to inCount bytes at the position into outBuffer (room for inCount bytes) and
    /// moves the position past them. Short reads and interruptions by signals are continued
    /// until inCount bytes have come or the end of the file is met, so outRead < inCount with an
    /// Ok status means the end. On a failure the outRead bytes read before it are in outBuffer.
    /// A closed file fails with kInvalidHandle.
    Status Read(void* outBuffer, std::size_t inCount, std::size_t& outRead);

    /// Writes inCount bytes at the position and moves it past them, extending the file as
    /// needed; short writes and interruptions are continued. On a failure the outWritten bytes
    /// before it have reached the file; a device that takes no byte at all fails with
    /// kWriteFault. A closed file fails with kInvalidHandle.
    Status Write(const void* inBuffer, std::size_t inCount, std::size_t& outWritten);

    /// Moves the position to inPosition bytes from the start. A position beyond the end is
    /// accepted: the next read meets the end, the next write extends the file. One the OS cannot
    /// represent (above 2^63 - 1) fails with kInvalidParameter.
    Status SetPosition(std::uint64_t inPosition);

    /// The position; outPosition is written only on success.
    Status GetPosition(std::uint64_t& outPosition) const;

    /// The file's current size in bytes (0 for a device or a pipe); outSize is written only on
    /// success.
    Status GetSize(std::uint64_t& outSize) const;

    /// Closes the file, which stays closed even when the OS reports a failure. Closing a closed
    /// file does nothing and succeeds.
    Status Close() noexcept;

private:
    friend Status OpenExisting(PathView inPath, OpenMode inMode, NativeFile& outFile);
    friend Status OpenForAppend(PathView inPath, NativeFile& outFile);
    // Both opens; only OpenForAppend makes a missing file.
    static Status Open(PathView inPath, OpenMode inMode, bool inCreateMissing, NativeFile& outFile);

    std::intptr_t mHandle = -1;  // the OS's own handle; negative when closed
    UTF16String mPath;           // as opened, for the fault seam
};

/// Opens the existing file at inPath for inMode, at position 0; nothing is created or
/// truncated. Never waits: a FIFO opens at once for reading (which meets the end while nobody
/// writes to it) and fails for writing while nobody reads it. Fails with kFileNotFound or
/// kPathNotFound when the file or a folder on the way is missing, kAccessDenied for a folder
/// (for reading too) or when permissions deny, and kSharingViolation at once when an opener of
/// the file does not share it with this one. On success outFile (closed first) holds the file;
/// on failure it is left as it was. Thread-safe.
Status OpenExisting(PathView inPath, OpenMode inMode, NativeFile& outFile);

/// Opens the file at inPath for appending (OpenMode::kAppendShared), making it empty (0666 less
/// the umask) when it is missing. An existing file is never truncated, so writers that race to
/// make the same file all keep what they append. Fails as OpenExisting does, a missing file
/// aside. Thread-safe.
Status OpenForAppend(PathView inPath, NativeFile& outFile);

}  // namespace velmora::platform::fs
