// velmora/filesupport/CRCByteStream.h — an output stream that passes its bytes on and sums them
// with CRC-32.
#pragma once

#include "velmora/Export.h"
#include "velmora/filesupport/ByteStream.h"

#include <cstdint>

namespace velmora::filesupport {

/// Passes every byte on to the next stream while summing them with the CRC-32 of IEEE 802.3, as
/// zlib, gzip and PNG use it (reflected polynomial 0xEDB88320, register starting at all ones,
/// complemented at the end). The next stream is held by reference, never owned, and must
/// outlive this one; its exceptions pass through, and a byte or block whose passing on failed is
/// not in the sum, so writing it again once the next stream recovers gives the right sum.
class VELMORA_API OCRCByteStream : public OByteStream {
public:
    explicit OCRCByteStream(OByteStream& ioNext);
    ~OCRCByteStream() override;

    /// Puts inByte to the next stream, then sums it.
    void Put(unsigned char inByte) override;
    /// Hands the block to the next stream's WriteBlock in one call, then sums it. The sum is the
    /// same however the bytes are split into Puts and blocks.
    void WriteBlock(const unsigned char* inBuffer, std::uint32_t inCount) override;
    /// Passed to the next stream; the sum is not affected.
    void CurPos(unsigned long long inPosition) override;
    unsigned long long CurPos() const override;

    /// The checksum of every byte so far: 0 before any, 0xCBF43926 after "123456789". Changes
    /// nothing, so further bytes continue the same sum.
    std::uint32_t Value() const { return ~mRegister; }

private:
    OByteStream& mNext;
    std::uint32_t mRegister;
};

}  // namespace velmora::filesupport
