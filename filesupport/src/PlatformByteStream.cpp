// The file streams over the platform's open files: open-existing with share modes, and every
// failure turned into the stream exceptions.
#include "velmora/filesupport/PlatformByteStream.h"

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
        throw file_not_found_exception(inFile);
    if (!status.Ok()) throw io_error();
    return record;
}

void ThrowUnlessOk(const fs::Status& inStatus) {
    if (!inStatus.Ok()) throw io_error();
}

// Bytes delivered before the end stay in outBuffer.
void ReadAll(fs::NativeFile& ioFile, unsigned char* outBuffer, std::size_t inCount) {
    std::size_t read = 0;
    const fs::Status status = ioFile.Read(outBuffer, inCount, read);
    if (status.mError == fs::Error::kHandleEof) throw eof_error();
    ThrowUnlessOk(status);
    if (read < inCount) throw eof_error();
}

void WriteAll(fs::NativeFile& ioFile, const unsigned char* inBuffer, std::size_t inCount) {
    std::size_t written = 0;
    ThrowUnlessOk(ioFile.Write(inBuffer, inCount, written));
}

void SetPosition(fs::NativeFile& ioFile, unsigned long long inPosition) {
    ThrowUnlessOk(ioFile.SetPosition(inPosition));
}

unsigned long long Position(const fs::NativeFile& inFile) {
    std::uint64_t position = 0;
    ThrowUnlessOk(inFile.GetPosition(position));
    return position;
}

unsigned long long Size(const fs::NativeFile& inFile) {
    std::uint64_t size = 0;
    ThrowUnlessOk(inFile.GetSize(size));
    return size;
}

}  // namespace

IPlatformByteStream::IPlatformByteStream(const File& inFile)
    : mRecord(OpenRecord(inFile, fs::OpenMode::kReadShared)) {}

IPlatformByteStream::~IPlatformByteStream() = default;

unsigned char IPlatformByteStream::Get() {
    unsigned char byte = 0;
    ReadAll(mRecord->mHandle, &byte, 1);
    return byte;
}

void IPlatformByteStream::ReadBlock(unsigned char* outBuffer, std::uint32_t inCount) {
    ReadAll(mRecord->mHandle, outBuffer, inCount);
}

void IPlatformByteStream::CurPos(unsigned long long inPosition) { SetPosition(mRecord->mHandle, inPosition); }

unsigned long long IPlatformByteStream::CurPos() const { return Position(mRecord->mHandle); }

unsigned long long IPlatformByteStream::Length() const { return Size(mRecord->mHandle); }

OPlatformByteStream::OPlatformByteStream(const File& inFile)
    : mRecord(OpenRecord(inFile, fs::OpenMode::kWriteExclusive)) {}

OPlatformByteStream::~OPlatformByteStream() = default;

void OPlatformByteStream::Put(unsigned char inByte) { WriteAll(mRecord->mHandle, &inByte, 1); }

void OPlatformByteStream::WriteBlock(const unsigned char* inBuffer, std::uint32_t inCount) {
    WriteAll(mRecord->mHandle, inBuffer, inCount);
}

void OPlatformByteStream::CurPos(unsigned long long inPosition) { SetPosition(mRecord->mHandle, inPosition); }

unsigned long long OPlatformByteStream::CurPos() const { return Position(mRecord->mHandle); }

unsigned long long OPlatformByteStream::Length() const { return Size(mRecord->mHandle); }

}  // namespace velmora::filesupport
