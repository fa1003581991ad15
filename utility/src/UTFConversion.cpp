// Conversion between UTF-8 and UTF-16: the exported functions and the converters under them.
#include "velmora/utility/UTFConversion.h"

#include "utility/src/UTFConversionImpl.h"

#include <cstring>
#include <vector>

namespace velmora::utility {
namespace impl {
namespace {

constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;
constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

constexpr bool IsHighSurrogate(unsigned short inUnit) { return inUnit >= 0xD800 && inUnit <= 0xDBFF; }
constexpr bool IsLowSurrogate(unsigned short inUnit) { return inUnit >= 0xDC00 && inUnit <= 0xDFFF; }

// Copies the run of ASCII bytes at ioSource eight at a time, as long as both sides have room
// for a whole word; the caller handles the tail and whatever stops the run.
void CopyASCIIWords(const unsigned char*& ioSource, const unsigned char* inSourceEnd,
                    unsigned short*& ioTarget, const unsigned short* inTargetEnd) noexcept {
    // The mask picks the top bit of each of the eight bytes. A byte is ASCII exactly when that bit
    // is clear, so the test holds in either byte order.
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    while (inSourceEnd - ioSource >= 8 && inTargetEnd - ioTarget >= 8) {
        std::uint64_t word;
        std::memcpy(&word, ioSource, sizeof word);
        // Nothing of this word has been copied yet, so up to seven ASCII bytes may still stand
        // before the one that stopped the run.
        if ((word & kHighBits) != 0) return;
        for (int i = 0; i < 8; ++i) ioTarget[i] = ioSource[i];
        ioSource += 8;
        ioTarget += 8;
    }
}

// The bytes that the units [inText, first NUL) take in UTF-8.
std::size_t EncodedLength(const unsigned short* inText) noexcept {
    std::size_t bytes = 0;
    for (const unsigned short* p = inText; *p != 0; ++p) {
        const unsigned short unit = *p;
        if (unit < 0x80) {
            bytes += 1;
        } else if (unit < 0x800) {
            bytes += 2;
        } else if (IsHighSurrogate(unit) && IsLowSurrogate(p[1])) {  // p[1] exists: *p is not NUL
            bytes += 4;
            ++p;
        } else {
            // An unpaired surrogate lands here too and counts three bytes, just as UTF16to8Impl
            // writes it.
            bytes += 3;
        }
    }
    return bytes;
}

}  // namespace

// Checks the trailing bytes from the last back to the third, then the second against the range its
// lead allows, then the lead itself. All inLength bytes must be readable.
bool IsLegalUTF8Sequence(const unsigned char* inSequence, int inLength) noexcept {
    if (inLength < 1 || inLength > 4) return false;
    for (int i = inLength - 1; i >= 2; --i)
        if (inSequence[i] < 0x80 || inSequence[i] > 0xBF) return false;
    const unsigned char lead = inSequence[0];
    if (inLength >= 2) {
        const unsigned char second = inSequence[1];
        if (second > 0xBF) return false;
        switch (lead) {
            // A lower second byte would be an overlong form: E0 80 80 would spell U+0000 in three
            // bytes. The F0 case likewise bars values below U+10000.
            case 0xE0: if (second < 0xA0) return false; break;
            case 0xF0: if (second < 0x90) return false; break;
            // The second byte of F4 is a continuation byte like any other; only its top is lower.
            case 0xF4: if (second < 0x80 || second > 0x8F) return false; break;
            default: if (second < 0x80) return false; break;
        }
    }
    // Lead bytes 80-C1 are continuations or overlong two-byte forms; above F4 lies past U+10FFFF.
    if (lead >= 0x80 && lead < 0xC2) return false;
    return lead <= 0xF4;
}

// Converts until the source ends or something stops it. On return both pointers stand just after
// the last complete character, so a caller can continue from there or see where the trouble lies.
ConversionResult UTF8to16Impl(const unsigned char*& ioSource, const unsigned char* inSourceEnd,
                              unsigned short*& ioTarget, unsigned short* inTargetEnd) noexcept {
    const unsigned char* source = ioSource;
    unsigned short* target = ioTarget;
    ConversionResult result = kConversionOK;
    while (source < inSourceEnd) {
        if (*source < 0x80) {
            CopyASCIIWords(source, inSourceEnd, target, inTargetEnd);
            // The word copy may have consumed everything or stopped before a non-ASCII byte, so
            // the end and the byte are both tested again before use.
            if (source == inSourceEnd) break;
            if (*source < 0x80) {
                if (target >= inTargetEnd) {
                    result = kTargetExhausted;
                    break;
                }
                *target++ = *source++;
                continue;
            }
        }
        const int trail = kUTF8TrailCounts[*source];
        // This must come before the legality check, which reads trail + 1 bytes. With E2 82 at the
        // end, trail is 2 and 2 bytes remain, so the sequence is incomplete.
        if (trail >= inSourceEnd - source) {
            result = kSourceExhausted;
            break;
        }
        if (!IsLegalUTF8Sequence(source, trail + 1)) {
            result = kSourceIllegal;
            break;
        }
        const unsigned char* sequence = source;
        std::uint32_t value = 0;
        // Whole bytes are summed with their marker bits, and the offset then removes those in one
        // subtraction. C3 A9 gives (0xC3 << 6) + 0xA9 = 0x3169; less 0x3080 that is 0xE9.
        switch (trail) {
            case 5: value += *source++; value <<= 6; [[fallthrough]];
            case 4: value += *source++; value <<= 6; [[fallthrough]];
            case 3: value += *source++; value <<= 6; [[fallthrough]];
            case 2: value += *source++; value <<= 6; [[fallthrough]];
            case 1: value += *source++; value <<= 6; [[fallthrough]];
            default: value += *source++; break;
        }
        value -= kUTF8Offsets[trail];
        if (target >= inTargetEnd) {
            // The switch has already moved source past the sequence; stepping back keeps the
            // unwritten character for the next call.
            source = sequence;
            result = kTargetExhausted;
            break;
        }
        if (value <= 0xFFFF) {
            // Surrogate values from ED A0 80..ED BF BF pass unchanged: unpaired surrogates round-trip.
            *target++ = static_cast<unsigned short>(value);
        } else if (value > kMaxCodePoint) {
            *target++ = static_cast<unsigned short>(kReplacementCharacter);
        } else {
            // A surrogate pair is written whole or not at all.
            if (target + 1 >= inTargetEnd) {
                source = sequence;
                result = kTargetExhausted;
                break;
            }
            // U+1F600 leaves 0xF600, whose upper bits 0x3D and lower ten bits 0x200 make D83D
            // DE00.
            value -= 0x10000;
            *target++ = static_cast<unsigned short>(0xD800 + (value >> 10));
            *target++ = static_cast<unsigned short>(0xDC00 + (value & 0x3FF));
        }
    }
    ioSource = source;
    ioTarget = target;
    return result;
}

// Appends to outResult, keeping what it holds. The text ends at its first NUL whatever the hint
// says; the hint only decides whether the ASCII scan is tried.
void UTF16to8Impl(const unsigned short* inText, std::size_t inLengthHint, UTF8String& outResult) {
    const std::size_t start = outResult.size();
    if (inLengthHint == 0 || inLengthHint >= 4) {
        std::size_t count = 0;
        unsigned short seen = 0;
        // The units are ORed together, so the result stays below 0x80 only if every unit is ASCII.
        for (; inText[count] != 0; ++count) seen |= inText[count];
        if (seen < 0x80) {
            outResult.resize(start + count);
            unsigned char* out = outResult.data() + start;
            for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(inText[i]);
            return;
        }
    }

    // The buffer gets its exact size here and the loop below writes unchecked, so its length
    // choices must match those of EncodedLength.
    outResult.resize(start + EncodedLength(inText));
    unsigned char* out = outResult.data() + start;
    for (const unsigned short* p = inText; *p != 0; ++p) {
        std::uint32_t value = *p;
        int length;
        if (value < 0x80) {
            length = 1;
        } else if (value < 0x800) {
            length = 2;
        } else if (IsHighSurrogate(*p) && IsLowSurrogate(p[1])) {
            // D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
            value = ((value - 0xD800) << 10) + (p[1] - 0xDC00u) + 0x10000;
            length = 4;
            ++p;
        } else {
            length = 3;
        }
        // Each sequence is written from its last byte back to its lead byte.
        unsigned char* cursor = out + length;
        // U+20AC, length 3, stores AC, then 82, and finally the lead E2.
        switch (length) {
            case 4: *--cursor = static_cast<unsigned char>(0x80 | (value & 0x3F)); value >>= 6; [[fallthrough]];
            case 3: *--cursor = static_cast<unsigned char>(0x80 | (value & 0x3F)); value >>= 6; [[fallthrough]];
            case 2: *--cursor = static_cast<unsigned char>(0x80 | (value & 0x3F)); value >>= 6; [[fallthrough]];
            default: *--cursor = static_cast<unsigned char>(value | kUTF8LeadMarks[length]); break;
        }
        out += length;
    }
}

}  // namespace impl

UTF16String UTF8to16(const UTF8String& inText) {
    if (inText.empty()) return UTF16String();
    // No byte yields more than one unit, so a buffer of one unit per byte never runs out.
    std::vector<unsigned short> buffer(inText.size());
    const unsigned char* source = inText.data();
    unsigned short* target = buffer.data();
    // The result code is not used: conversion ends at the first illegal or incomplete sequence,
    // and the text before it is returned.
    impl::UTF8to16Impl(source, source + inText.size(), target, target + buffer.size());
    return UTF16String(buffer.data(), static_cast<std::size_t>(target - buffer.data()));
}

UTF8String UTF16to8(const UTF16String& inText) {
    UTF8String result;
    // An embedded NUL ends the conversion, even though size() counts the units after it.
    impl::UTF16to8Impl(inText.c_str(), inText.size(), result);
    return result;
}

// inText must point to NUL-terminated units; the hint 0 stands for an unknown length.
UTF8String UTF16to8(const unsigned short* inText) {
    UTF8String result;
    impl::UTF16to8Impl(inText, 0, result);
    return result;
}

UTF16String AsciiToUTF16(const char* inText) {
    // The bytes go through the UTF-8 decoder, so non-ASCII input is read as UTF-8.
    return UTF8to16(UTF8String(AsciiToUTF8Impl(inText)));
}

// Only the pointer type changes; the result refers to the caller's own bytes and lasts as long as
// they do.
const unsigned char* AsciiToUTF8Impl(const char* inText) {
    return reinterpret_cast<const unsigned char*>(inText);
}

}  // namespace velmora::utility
