// velmora/filesupport/BufferByteStream.h — byte streams over a fixed block of the caller's memory.
#pragma once

#include "velmora/Export.h"
#include "velmora/filesupport/ByteStream.h"

/// Both streams keep the caller's block by address and copy nothing; the block must outlive the
/// stream. Every byte is checked against the block's size, while setting the position is not:
/// a position beyond the block is accepted and the next byte there throws eof_error.
namespace velmora::filesupport {

/// Reads the inSize bytes at inData.
class VELMORA_API IBufferByteStream : public IByteStream {
public:
    IBufferByteStream(const unsigned char* inData, unsigned long long inSize);
    ~IBufferByteStream() override;

    /// Throws eof_error at or beyond the end of the block.
    unsigned char Get() override;
    /// Any position is accepted.
    void CurPos(unsigned long long inPosition) override;
    unsigned long long CurPos() const override;
    /// The size given at construction.
    unsigned long long Length() const override;

private:
    const unsigned char* mData;
    unsigned long long mSize;
    unsigned long long mPosition = 0;
};

/// Writes into the inSize bytes at inData, overwriting them.
class VELMORA_API OBufferByteStream : public OByteStream {
public:
    OBufferByteStream(unsigned char* inData, unsigned long long inSize);
    ~OBufferByteStream() override;

    /// Throws eof_error at or beyond the end of the block, writing nothing.
    void Put(unsigned char inByte) override;
    /// Any position is accepted; it counts towards Count even when nothing is written there.
    void CurPos(unsigned long long inPosition) override;
    unsigned long long CurPos() const override;
    /// The size given at construction.
    virtual unsigned long long Length() const;

    /// The furthest position reached by writing or by setting the position; it may lie beyond
    /// the block when a position was set there.
    unsigned long long Count() const { return mHighWater; }

private:
    unsigned char* mData;
    unsigned long long mSize;
    unsigned long long mPosition = 0;
    unsigned long long mHighWater = 0;
};

}  // namespace velmora::filesupport
