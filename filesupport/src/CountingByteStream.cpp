// The counting output stream.
#include "velmora/filesupport/CountingByteStream.h"

#include <algorithm>

namespace velmora::filesupport {

OCountingByteStream::OCountingByteStream() = default;

OCountingByteStream::~OCountingByteStream() = default;

void OCountingByteStream::Put(unsigned char) {
    ++mPosition;
    // Going back keeps the mark: after ten bytes from 0, CurPos(4) and two more bytes, the
    // position is 6 and the mark still 10.
    mHighWater = std::max(mHighWater, mPosition);
}

void OCountingByteStream::CurPos(unsigned long long inPosition) { mPosition = inPosition; }

unsigned long long OCountingByteStream::CurPos() const { return mPosition; }

}  // namespace velmora::filesupport
