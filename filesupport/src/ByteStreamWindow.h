// filesupport/src/ByteStreamWindow.h — the serialisation operators' access to a stream's window.
#pragma once

#include "velmora/filesupport/ByteStream.h"

#include <cstddef>
#include <cstring>

namespace velmora::filesupport::impl {

/// Moves bytes through the window a stream exposes, without a virtual call.
struct ByteStreamWindow {
    /// Takes all inCount bytes when the window holds them, else nothing; returns whether it did.
    static bool Take(IByteStream& ioIn, unsigned char* outBytes, std::size_t inCount) noexcept {
        if (static_cast<std::size_t>(ioIn.mInlineEnd - ioIn.mInlineNext) < inCount) return false;
        std::memcpy(outBytes, ioIn.mInlineNext, inCount);
        ioIn.mInlineNext += inCount;
        return true;
    }

    /// Stores all inCount bytes when the window has room for them, else nothing.
    static bool Give(OByteStream& ioOut, const unsigned char* inBytes, std::size_t inCount) noexcept {
        if (static_cast<std::size_t>(ioOut.mInlineEnd - ioOut.mInlineNext) < inCount) return false;
        std::memcpy(ioOut.mInlineNext, inBytes, inCount);
        ioOut.mInlineNext += inCount;
        return true;
    }

    /// Takes up to inCount bytes, as many as the window holds, and returns how many.
    static std::size_t TakeSome(IByteStream& ioIn, unsigned char* outBytes, std::size_t inCount) noexcept {
        std::size_t count = static_cast<std::size_t>(ioIn.mInlineEnd - ioIn.mInlineNext);
        if (count > inCount) count = inCount;
        if (count != 0) std::memcpy(outBytes, ioIn.mInlineNext, count);
        ioIn.mInlineNext += count;
        return count;
    }

    /// Stores up to inCount bytes, as many as the window has room for, and returns how many.
    static std::size_t GiveSome(OByteStream& ioOut, const unsigned char* inBytes, std::size_t inCount) noexcept {
        std::size_t count = static_cast<std::size_t>(ioOut.mInlineEnd - ioOut.mInlineNext);
        if (count > inCount) count = inCount;
        if (count != 0) std::memcpy(ioOut.mInlineNext, inBytes, count);
        ioOut.mInlineNext += count;
        return count;
    }
};

}  // namespace velmora::filesupport::impl
