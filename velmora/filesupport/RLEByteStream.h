// velmora/filesupport/RLEByteStream.h — run-length coding of a byte stream in the PackBits
// scheme, writing and reading.
#pragma once

#include "velmora/Export.h"
#include "velmora/filesupport/ByteStream.h"

/// PackBits data is a sequence of packets, each led by a header byte h read as a signed 8-bit
/// value: 0 to 127 is followed by h + 1 literal bytes, -1 to -127 by one byte standing for
/// 1 - h copies of itself, and -128 by nothing (readers skip it; the writer never makes it).
/// Both streams hold the other stream by reference and never own it; exceptions of that stream
/// pass through. Neither can tell or set a position: both CurPos throw byte_stream_exception.
namespace velmora::filesupport {

/// Codes the bytes put to it into packets for ioDestination. A packet leaves as soon as it is
/// complete (at 128 bytes, or when a byte ends a run); the bytes of the packet still open stay
/// pending until Flush, and are lost when the stream is destroyed without it.
class VELMORA_API ORLEByteStream : public OByteStream {
public:
    explicit ORLEByteStream(OByteStream& ioDestination);
    /// Writes nothing: call Flush first.
    ~ORLEByteStream() override;

    /// A run packet begins at two equal bytes at the start of a packet, and inside literal
    /// bytes only at three equal bytes in a row. When the destination throws, inByte is not
    /// taken and the bytes put before it stay pending: putting inByte again goes on as if
    /// nothing had failed.
    void Put(unsigned char inByte) override;
    /// Throws byte_stream_exception.
    void CurPos(unsigned long long inPosition) override;
    /// Throws byte_stream_exception.
    unsigned long long CurPos() const override;
    /// Writes the pending bytes as a packet, if there are any.
    virtual void Flush();
    /// Writes the pending bytes as one packet, header and data in one WriteBlock, and leaves
    /// nothing pending. With nothing pending it writes nothing. When the destination throws the
    /// bytes stay pending.
    virtual void WritePacket();

private:
    static constexpr int kMaxPacket = 128;

    OByteStream& mDestination;
    bool mRun = true;
    int mCount = 0;
    // The header's place, then the pending bytes; in a run only the first of them counts.
    unsigned char mPacket[1 + kMaxPacket] = {};
};

/// Decodes the packets read from ioSource. The end of the source between packets is the end
/// of the data (eof_error); inside a packet it throws the source's eof_error all the same. A
/// Get that the source fails changes nothing, so reading on once the source recovers gives
/// the decoded bytes that were left.
class VELMORA_API IRLEByteStream : public IByteStream {
public:
    explicit IRLEByteStream(IByteStream& ioSource);
    ~IRLEByteStream() override;

    unsigned char Get() override;
    /// Throws byte_stream_exception.
    void CurPos(unsigned long long inPosition) override;
    /// Throws byte_stream_exception.
    unsigned long long CurPos() const override;
    /// 0: the decoded length is not known, so a copy runs until eof_error.
    unsigned long long Length() const override;

private:
    IByteStream& mSource;
    int mLiteralCount = 0;
    int mRepeatCount = 0;
    int mUnreadRun = 0;  // copies of the run whose byte is still to be read
    unsigned char mRepeatByte = 0;
};

}  // namespace velmora::filesupport
