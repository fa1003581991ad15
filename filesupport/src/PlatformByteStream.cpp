// The file streams over the platform's open files: open-existing with share modes, and every
// failure turned into the stream exceptions.
#include "velmora/filesupport/PlatformByteStream.h"

#include "filesupport/src/RaiseWith.h"
#include "platform/NativeFile.h"
#include "velmora/filesupport/FileExceptions.h"

#include <cstddef>
#include <memory>

namespace velmora::filesupport {

namespace impl {

struct PlatformFileRecord {
    File mFile;
    platform::fs::NativeFile mHandle;
};

}  // namespace impl

namespace {

namespace fs = platform::fs;

std::unique_ptr<impl::PlatformFileRecord> OpenRecord(const File& inFile, fs::OpenMode inMode) {
    auto record = std::make_unique<impl::PlatformFileRecord>();
    record->mFile = inFile;
    const fs::Status status = fs::OpenExisting(inFile.Helper().FullNativePath(), inMode, record->mHandle);
    if (status.mError == fs::Error::kFileNotFound || status.mError == fs::Error::kPathNotFound)
        impl::RaiseWith<file_not_found_exception>(status, inFile);
    if (!status.Ok()) throw io_error(inFile.FullPath(), "open", status.mNative);
    return record;
}

void ThrowUnlessOk(const impl::PlatformFileRecord& inRecord, const fs::Status& inStatus,
                   const char* inOperation) {
    if (!inStatus.Ok()) throw io_error(inRecord.mFile.FullPath(), inOperation, inStatus.mNative);
}

// Bytes delivered before the end stay in outBuffer.
void ReadAll(impl::PlatformFileRecord& ioRecord, unsigned char* outBuffer, std::size_t inCount) {
    std::size_t read = 0;
    const fs::Status status = ioRecord.mHandle.Read(outBuffer, inCount, read);
    if (status.mError == fs::Error::kHandleEof) throw eof_error();
    ThrowUnlessOk(ioRecord, status, "read");
    if (read < inCount) throw eof_error();
}

void WriteAll(impl::PlatformFileRecord& ioRecord, const unsigned char* inBuffer, std::size_t inCount) {
    std::size_t written = 0;
    ThrowUnlessOk(ioRecord, ioRecord.mHandle.Write(inBuffer, inCount, written), "write");
}

void SetPosition(impl::PlatformFileRecord& ioRecord, unsigned long long inPosition) {
    ThrowUnlessOk(ioRecord, ioRecord.mHandle.SetPosition(inPosition), "set the position in");
}

unsigned long long Position(const impl::PlatformFileRecord& inRecord) {
    std::uint64_t position = 0;
    ThrowUnlessOk(inRecord, inRecord.mHandle.GetPosition(position), "get the position in");
    return position;
}

unsigned long long Size(const impl::PlatformFileRecord& inRecord) {
    std::uint64_t size = 0;
    ThrowUnlessOk(inRecord, inRecord.mHandle.GetSize(size), "get the size of");
    return size;
}

}  // namespace

IPlatformByteStream::IPlatformByteStream(const File& inFile)
    : mRecord(OpenRecord(inFile, fs::OpenMode::kReadShared)) {}

IPlatformByteStream::~IPlatformByteStream() = default;

unsigned char IPlatformByteStream::Get() {
    unsigned char byte = 0;
    ReadAll(*mRecord, &byte, 1);
    return byte;
}

void IPlatformByteStream::ReadBlock(unsigned char* outBuffer, std::uint32_t inCount) {
    ReadAll(*mRecord, outBuffer, inCount);
}

void IPlatformByteStream::CurPos(unsigned long long inPosition) { SetPosition(*mRecord, inPosition); }

unsigned long long IPlatformByteStream::CurPos() const { return Position(*mRecord); }

unsigned long long IPlatformByteStream::Length() const { return Size(*mRecord); }

OPlatformByteStream::OPlatformByteStream(const File& inFile)
    : mRecord(OpenRecord(inFile, fs::OpenMode::kWriteExclusive)) {}

OPlatformByteStream::~OPlatformByteStream() = default;

void OPlatformByteStream::Put(unsigned char inByte) { WriteAll(*mRecord, &inByte, 1); }

void OPlatformByteStream::WriteBlock(const unsigned char* inBuffer, std::uint32_t inCount) {
    WriteAll(*mRecord, inBuffer, inCount);
}

void OPlatformByteStream::CurPos(unsigned long long inPosition) { SetPosition(*mRecord, inPosition); }

unsigned long long OPlatformByteStream::CurPos() const { return Position(*mRecord); }

unsigned long long OPlatformByteStream::Length() const { return Size(*mRecord); }

}  // namespace velmora::filesupport
