// velmora/filesupport/PlatformByteStream.h — byte streams that read and write a file on disk.
#pragma once

#include "velmora/Export.h"
#include "velmora/filesupport/ByteStream.h"
#include "velmora/filesupport/File.h"

#include <cstdint>
#include <memory>

/// Each stream opens an existing file in its constructor and closes it in its destructor; every
/// operation goes straight to the OS (nothing is buffered: wrap a stream that moves much data
/// in a buffered stream), and the position and length are asked of the OS each time. While an
/// output stream is open nobody else may open the file; input streams share it with each
/// other. The sharing holds between the library's streams (in this process or another) and any
/// program that honours advisory file locks. After an exception from a read or write the stream
/// stays open and usable; the position is wherever the OS left it.
namespace velmora::filesupport {

namespace impl {
struct PlatformFileRecord;
}  // namespace impl

/// Reads a file.
class VELMORA_API IPlatformByteStream : public IByteStream {
public:
    /// Opens inFile, which must exist, for reading at position 0; keeps a copy of inFile. Throws
    /// file_not_found_exception when the file or a folder on its path is missing, and io_error
    /// for any other failure: a folder, permissions, or a writer holding the file.
    explicit IPlatformByteStream(const File& inFile);
    /// Closes the file; a failing close is ignored.
    ~IPlatformByteStream() override;

    /// Throws eof_error at the end of the file, io_error when the read fails.
    unsigned char Get() override;
    /// Reads inCount bytes in one transfer. Fewer bytes before the end throw eof_error, with
    /// those bytes in outBuffer and the position at the end; a failure throws io_error.
    void ReadBlock(unsigned char* outBuffer, std::uint32_t inCount) override;
    /// Any position is accepted; beyond the end the next read meets the end. Throws io_error on
    /// failure.
    void CurPos(unsigned long long inPosition) override;
    /// Throws io_error on failure.
    unsigned long long CurPos() const override;
    /// The file's current size in bytes. Throws io_error on failure.
    unsigned long long Length() const override;

private:
    std::unique_ptr<impl::PlatformFileRecord> mRecord;  // the File copy and the open file
};

/// Writes a file in place: it must exist, and is neither created nor truncated. Writing starts
/// at offset 0 and overwrites what is there; bytes beyond the last one written keep their
/// values, so callers that want a fresh file create it empty first.
class VELMORA_API OPlatformByteStream : public OByteStream {
public:
    /// Opens inFile for writing at position 0, excluding every other opener; keeps a copy of
    /// inFile. Throws as IPlatformByteStream's constructor does, io_error also when any other
    /// stream has the file open.
    explicit OPlatformByteStream(const File& inFile);
    /// Closes the file; a failing close is ignored. Nothing is held back, so nothing is lost.
    ~OPlatformByteStream() override;

    /// Each write reaches the OS before it returns, all of its bytes; throws io_error on
    /// failure.
    void Put(unsigned char inByte) override;
    void WriteBlock(const unsigned char* inBuffer, std::uint32_t inCount) override;
    /// Any position is accepted; beyond the end the next write extends the file. Throws io_error
    /// on failure.
    void CurPos(unsigned long long inPosition) override;
    unsigned long long CurPos() const override;
    /// The file's current size in bytes. Throws io_error on failure.
    virtual unsigned long long Length() const;

private:
    std::unique_ptr<impl::PlatformFileRecord> mRecord;  // the File copy and the open file
};

}  // namespace velmora::filesupport
