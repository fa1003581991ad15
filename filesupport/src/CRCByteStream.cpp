// The CRC-32 pass-through stream.
#include "velmora/filesupport/CRCByteStream.h"

#include "filesupport/src/Crc32.h"

namespace velmora::filesupport {

OCRCByteStream::OCRCByteStream(OByteStream& ioNext) : mNext(ioNext), mRegister(impl::kCrc32Start) {}

OCRCByteStream::~OCRCByteStream() = default;

// Summed only once passed on, so a byte put again after a failure is not summed twice.
void OCRCByteStream::Put(unsigned char inByte) {
    mNext.Put(inByte);
    mRegister = impl::Crc32UpdateByte(mRegister, inByte);
}

void OCRCByteStream::WriteBlock(const unsigned char* inBuffer, std::uint32_t inCount) {
    mNext.WriteBlock(inBuffer, inCount);
    mRegister = impl::Crc32Update(mRegister, inBuffer, inCount);
}

void OCRCByteStream::CurPos(unsigned long long inPosition) { mNext.CurPos(inPosition); }

unsigned long long OCRCByteStream::CurPos() const { return mNext.CurPos(); }

}  // namespace velmora::filesupport
