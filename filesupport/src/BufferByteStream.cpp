// Byte streams over a fixed caller block. Positions are indices, so a position far beyond the
// block never forms an out-of-range pointer.
#include "velmora/filesupport/BufferByteStream.h"

#include <algorithm>

namespace velmora::filesupport {

// Both streams work directly in the caller's block, which must stay alive as long as they do. Get
// and Put test the position against the size before they touch memory. CurPos takes any position
// without a test, so a seek past the end surfaces as eof_error at the next Get or Put.
IBufferByteStream::IBufferByteStream(const unsigned char* inData, unsigned long long inSize)
    : mData(inData), mSize(inSize) {}

IBufferByteStream::~IBufferByteStream() = default;

unsigned char IBufferByteStream::Get() {
    if (mPosition >= mSize) throw eof_error();
    return mData[mPosition++];
}

void IBufferByteStream::CurPos(unsigned long long inPosition) { mPosition = inPosition; }

unsigned long long IBufferByteStream::CurPos() const { return mPosition; }

unsigned long long IBufferByteStream::Length() const { return mSize; }

OBufferByteStream::OBufferByteStream(unsigned char* inData, unsigned long long inSize)
    : mData(inData), mSize(inSize) {}

OBufferByteStream::~OBufferByteStream() = default;

void OBufferByteStream::Put(unsigned char inByte) {
    // With a size of 4, positions 0 to 3 take a byte and 4 throws, before the block, the position
    // or the high-water mark changes.
    if (mPosition >= mSize) throw eof_error();
    mData[mPosition++] = inByte;
    mHighWater = std::max(mHighWater, mPosition);
}

void OBufferByteStream::CurPos(unsigned long long inPosition) {
    mPosition = inPosition;
    mHighWater = std::max(mHighWater, inPosition);
}

unsigned long long OBufferByteStream::CurPos() const { return mPosition; }

unsigned long long OBufferByteStream::Length() const { return mSize; }

}  // namespace velmora::filesupport
