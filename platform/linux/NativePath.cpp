// UTF-8 with escaped undecodable bytes: the OS form of the library's paths on Linux.
#include "platform/NativePath.h"

#include "text/src/UTFConversionImpl.h"

#include <cstdint>

namespace velmora::platform {
namespace {

constexpr unsigned kEscapeBase = 0xDC00;  // U+DC80..U+DCFF carry the bytes 0x80..0xFF

bool IsHighSurrogate(unsigned inUnit) { return inUnit >= 0xD800 && inUnit <= 0xDBFF; }
bool IsLowSurrogate(unsigned inUnit) { return inUnit >= 0xDC00 && inUnit <= 0xDFFF; }

void AppendUtf8(std::uint32_t inCodePoint, std::string& ioOut) {
    unsigned char bytes[4];
    ioOut.append(reinterpret_cast<const char*>(bytes), utility::impl::EncodeUTF8(inCodePoint, bytes));
}

// The length of the well-formed sequence at inText[inAt] and its code point, or 0 when the byte
// there starts none. Overlong forms, encoded surrogates and values above U+10FFFF are ill-formed.
std::size_t DecodeSequence(std::string_view inText, std::size_t inAt, std::uint32_t& outCodePoint) {
    struct Form {
        std::size_t mLength;
        unsigned mPayloadMask;
        std::uint32_t mSmallest;
    };
    const unsigned lead = static_cast<unsigned char>(inText[inAt]);
    Form form{};
    if (lead >= 0xC2 && lead <= 0xDF) {
        form = {2, 0x1F, 0x80};
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        form = {3, 0x0F, 0x800};
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        form = {4, 0x07, 0x10000};
    } else {
        return 0;
    }
    const std::size_t length = form.mLength;
    std::uint32_t codePoint = lead & form.mPayloadMask;
    if (inText.size() - inAt < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned next = static_cast<unsigned char>(inText[inAt + k]);
        if ((next & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < form.mSmallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    outCodePoint = codePoint;
    return length;
}

}  // namespace

bool ToNativePath(PathView inPath, std::string& outNative) {
    outNative.clear();
    outNative.reserve(inPath.size());
    const std::size_t count = inPath.size();
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned unit = inPath[i];
        if (unit == 0) {
            outNative.clear();
            return false;
        }
        if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(inPath[i + 1])) {
            AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (inPath[i + 1] - 0xDC00u), outNative);
            ++i;
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            outNative.push_back(static_cast<char>(unit - kEscapeBase));
        } else {
            AppendUtf8(unit, outNative);
        }
    }
    return true;
}

UTF16String FromNativePath(std::string_view inNative) {
    UTF16String result;
    result.reserve(inNative.size());
    std::size_t i = 0;
    while (i < inNative.size()) {
        const unsigned byte = static_cast<unsigned char>(inNative[i]);
        if (byte < 0x80) {
            result.push_back(static_cast<unsigned short>(byte));
            ++i;
            continue;
        }
        std::uint32_t codePoint = 0;
        const std::size_t length = DecodeSequence(inNative, i, codePoint);
        if (length == 0) {
            // Escape this byte alone and resynchronise on the next: a continuation byte that
            // belonged to the broken sequence is escaped in its turn, so nothing is lost.
            result.push_back(static_cast<unsigned short>(kEscapeBase + byte));
            ++i;
        } else if (codePoint < 0x10000) {
            result.push_back(static_cast<unsigned short>(codePoint));
            i += length;
        } else {
            codePoint -= 0x10000;
            result.push_back(static_cast<unsigned short>(0xD800 + (codePoint >> 10)));
            result.push_back(static_cast<unsigned short>(0xDC00 + (codePoint & 0x3FF)));
            i += length;
        }
    }
    return result;
}

}  // namespace velmora::platform
