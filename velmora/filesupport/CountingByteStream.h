// velmora/filesupport/CountingByteStream.h — an output stream that only counts.
#pragma once

#include "velmora/Export.h"
#include "velmora/filesupport/ByteStream.h"

namespace velmora::filesupport {

/// Drops every byte and keeps the furthest position written: how many bytes the written data
/// would occupy, for sizing a buffer before writing for real. Positions may be set anywhere.
class VELMORA_API OCountingByteStream : public OByteStream {
public:
    OCountingByteStream();
    ~OCountingByteStream() override;

    /// Advances the position by one; the byte is dropped.
    void Put(unsigned char inByte) override;
    /// Moves the position without changing Count.
    void CurPos(unsigned long long inPosition) override;
    unsigned long long CurPos() const override;

    /// The furthest position reached by writing.
    unsigned long long Count() const { return mHighWater; }

private:
    unsigned long long mHighWater = 0;
    unsigned long long mPosition = 0;
};

}  // namespace velmora::filesupport
