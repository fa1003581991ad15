// text/src/UTFConversionImpl.h — the coding tables and the cursor-level UTF converters.
#pragma once

#include "velmora/UTFString.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora::utility::impl {

/// Continuation bytes announced by the first byte of a sequence.
inline constexpr std::array<signed char, 256> kUTF8TrailCounts = [] {
    std::array<signed char, 256> counts{};
    for (int b = 0; b < 256; ++b)
        counts[b] = b < 0xC0 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : b < 0xF8 ? 3 : b < 0xFC ? 4 : 5;
    return counts;
}();

/// The lead and continuation marks that accumulating a sequence of n + 1 bytes leaves in the sum.
inline constexpr std::array<std::uint32_t, 6> kUTF8Offsets = {
    0x00000000u, 0x00003080u, 0x000E2080u, 0x03C82080u, 0xFA082080u, 0x82082080u};

/// ORed into the first byte of a sequence, by its length in bytes.
inline constexpr std::array<unsigned char, 7> kUTF8LeadMarks = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

/// The two halves of a surrogate pair.
constexpr bool IsHighSurrogate(unsigned short inUnit) noexcept { return inUnit >= 0xD800 && inUnit <= 0xDBFF; }
constexpr bool IsLowSurrogate(unsigned short inUnit) noexcept { return inUnit >= 0xDC00 && inUnit <= 0xDFFF; }

/// Writes the UTF-8 form of inCodePoint (at most U+10FFFF; a surrogate value is encoded like any
/// other) into outBytes and returns its length, 1 to 4.
constexpr std::size_t EncodeUTF8(std::uint32_t inCodePoint, unsigned char (&outBytes)[4]) noexcept {
    const std::size_t length = inCodePoint < 0x80 ? 1 : inCodePoint < 0x800 ? 2 : inCodePoint < 0x10000 ? 3 : 4;
    for (std::size_t i = length - 1; i > 0; --i, inCodePoint >>= 6)
        outBytes[i] = static_cast<unsigned char>(0x80 | (inCodePoint & 0x3F));
    outBytes[0] = static_cast<unsigned char>(kUTF8LeadMarks[length] | inCodePoint);
    return length;
}

/// How UTF8to16Impl ended.
enum ConversionResult : int {
    kConversionOK = 0,     ///< all input converted
    kSourceExhausted = 1,  ///< the input ends inside a sequence
    kTargetExhausted = 2,  ///< no room for the next character
    kSourceIllegal = 3,    ///< an illegal sequence
};

/// Decodes [ioSource, inSourceEnd) into [ioTarget, inTargetEnd). Both cursors end behind what
/// was converted; on any result but kConversionOK the source cursor is at the first byte of the
/// sequence that was not converted. Runs on the best path of this CPU.
ConversionResult UTF8to16Impl(const unsigned char*& ioSource, const unsigned char* inSourceEnd,
                              unsigned short*& ioTarget, unsigned short* inTargetEnd) noexcept;

/// Whether the inLength bytes at inSequence form one legal sequence: no overlong form, nothing
/// above U+10FFFF, but the surrogate values admitted.
bool IsLegalUTF8Sequence(const unsigned char* inSequence, int inLength) noexcept;

/// Appends to outResult the UTF-8 text of inText up to its first NUL unit. A length hint of 0
/// or at least 4 lets an all-ASCII text be copied after one scan; 1 to 3 skip that scan. Runs on
/// the best path of this CPU.
void UTF16to8Impl(const unsigned short* inText, std::size_t inLengthHint, UTF8String& outResult);

/// How the converters run: the portable routines alone, or vector blocks of one instruction set
/// with the portable routines taking over from each block that holds what the vector code does
/// not take (an ill-formed sequence, a NUL unit, the tail), so that every path gives the same
/// output, result and cursors.
enum class UTFPath { kPortable, kSSE2, kAVX2 };

/// Whether inPath runs on this CPU; the portable path always does.
bool IsUTFPathAvailable(UTFPath inPath) noexcept;

/// UTF8to16Impl and UTF16to8Impl on inPath, which must be available.
ConversionResult UTF8to16On(UTFPath inPath, const unsigned char*& ioSource, const unsigned char* inSourceEnd,
                            unsigned short*& ioTarget, unsigned short* inTargetEnd) noexcept;
void UTF16to8On(UTFPath inPath, const unsigned short* inText, std::size_t inLengthHint,
                UTF8String& outResult);

/// As UTF16to8On, for a text whose units [0, inLength] may all be read (a string's terminator
/// included); the text still ends at its first NUL unit.
void UTF16to8Bounded(UTFPath inPath, const unsigned short* inText, std::size_t inLength,
                     UTF8String& outResult);

}  // namespace velmora::utility::impl
