// filesupport/src/LongBlocks.h — buffers longer than one block call of a byte stream.
#pragma once

#include "velmora/filesupport/ByteStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace velmora::filesupport::impl {

// A block count is 32 bits wide: a longer buffer goes in as many calls as it needs.
inline constexpr std::size_t kLongestBlock = std::numeric_limits<std::uint32_t>::max();

inline void WriteLongBlock(OByteStream& ioOut, const unsigned char* inBytes, std::size_t inCount) {
    for (std::size_t done = 0; done < inCount;) {
        const auto count = static_cast<std::uint32_t>(std::min(inCount - done, kLongestBlock));
        ioOut.WriteBlock(inBytes + done, count);
        done += count;
    }
}

inline void ReadLongBlock(IByteStream& ioIn, unsigned char* outBytes, std::size_t inCount) {
    for (std::size_t done = 0; done < inCount;) {
        const auto count = static_cast<std::uint32_t>(std::min(inCount - done, kLongestBlock));
        ioIn.ReadBlock(outBytes + done, count);
        done += count;
    }
}

}  // namespace velmora::filesupport::impl
