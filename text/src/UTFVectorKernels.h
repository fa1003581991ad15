// text/src/UTFVectorKernels.h — the x86 block converters, compiled once per instruction set.
#pragma once

// Included by one source file per instruction set, each compiled with its own target flags.
// Everything here has internal linkage, so no function compiled for AVX2 can be picked by the
// linker for a caller on a CPU without it; for the same reason nothing from the standard library
// is used.
#include <emmintrin.h>
#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>

namespace velmora::utility::impl {
namespace {

#if defined(__AVX2__)
constexpr bool kHasShuffle = true;
#else
constexpr bool kHasShuffle = false;
#endif

inline int Ones(unsigned inBits) { return __builtin_popcount(inBits); }

inline __m128i Load16(const void* inAddress) {
    return _mm_loadu_si128(static_cast<const __m128i*>(inAddress));
}

inline void Store16(void* outAddress, __m128i inValue) {
    _mm_storeu_si128(static_cast<__m128i*>(outAddress), inValue);
}

inline __m128i Bytes(int inValue) { return _mm_set1_epi8(static_cast<char>(inValue)); }
inline __m128i Units(int inValue) { return _mm_set1_epi16(static_cast<short>(inValue)); }

// ---- Shuffle tables for the AVX2 build: each row moves the kept bytes of one 16-byte group to
// its front, in order; 0x80 clears the rest.
struct ShuffleTable {
    alignas(16) unsigned char mRows[256][16];
};

// Each row takes, lane by lane, the bytes of a lane that inKeeps(row, lane, byte) keeps.
template <class Keeps>
constexpr ShuffleTable MakeCompaction(int inLanes, Keeps inKeeps) {
    ShuffleTable table{};
    const int laneBytes = 16 / inLanes;
    for (int row = 0; row < 256; ++row) {
        int out = 0;
        for (int lane = 0; lane < inLanes; ++lane)
            for (int byte = 0; byte < laneBytes; ++byte)
                if (inKeeps(row, lane, byte))
                    table.mRows[row][out++] = static_cast<unsigned char>(laneBytes * lane + byte);
        while (out < 16) table.mRows[row][out++] = 0x80;
    }
    return table;
}

// The 16-bit lanes whose bit is set.
[[maybe_unused]] constexpr ShuffleTable kUnitCompaction =
    MakeCompaction(8, [](int inRow, int inLane, int) { return (inRow >> inLane & 1) != 0; });
// Eight 16-bit lanes of one or two bytes each: byte 2i always, byte 2i + 1 where bit i is set.
[[maybe_unused]] constexpr ShuffleTable kTwoByteCompaction = MakeCompaction(
    8, [](int inRow, int inLane, int inByte) { return inByte == 0 || (inRow >> inLane & 1) != 0; });
// Four 32-bit lanes of one to three bytes: the low four bits of the index say which lanes have
// a second byte, the high four which have a third.
[[maybe_unused]] constexpr ShuffleTable kThreeByteCompaction =
    MakeCompaction(4, [](int inRow, int inLane, int inByte) {
        return inByte == 0 || (inByte == 1 && (inRow >> inLane & 1) != 0) ||
               (inByte == 2 && (inRow >> (inLane + 4) & 1) != 0);
    });

[[maybe_unused]] inline __m128i Row(const ShuffleTable& inTable, unsigned inIndex) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(inTable.mRows[inIndex]));
}

// Writes the 16-bit lanes of inUnits whose bit in inMask is set, in order, and returns how many.
// The AVX2 build stores all 16 bytes, so the target needs room for eight units.
inline int StoreKeptUnits(unsigned short* outTarget, __m128i inUnits, unsigned inMask) {
#if defined(__AVX2__)
    Store16(outTarget, _mm_shuffle_epi8(inUnits, Row(kUnitCompaction, inMask)));
    return Ones(inMask);
#else
    alignas(16) unsigned short lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), inUnits);
    unsigned short* out = outTarget;
    for (unsigned mask = inMask; mask != 0; mask &= mask - 1) *out++ = lanes[__builtin_ctz(mask)];
    return static_cast<int>(out - outTarget);
#endif
}

// ---- UTF-8 to UTF-16

/// The smallest source and target room DecodeBlocks works with.
constexpr std::ptrdiff_t kDecodeSourceRoom = 32;
constexpr std::ptrdiff_t kDecodeTargetRoom = 40;

#if defined(__AVX2__)
inline __m256i Bytes32(int inValue) { return _mm256_set1_epi8(static_cast<char>(inValue)); }

inline __m256i Load32(const void* inAddress) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(inAddress));
}

// The 16-byte step below on 32 bytes, with the bytes before each position loaded from memory
// instead of shifted in: the three bytes before ioSource must be readable and end a character
// (or lie before a character the block does not take), so that they require nothing of the
// block. Returns false, having moved nothing, for a block it leaves to the 16-byte step.
inline bool DecodeWide(const unsigned char*& ioSource, unsigned short*& ioTarget) noexcept {
    const unsigned char* const source = ioSource;
    const __m256i bytes = Load32(source);
    const __m256i previous = Load32(source - 1);
    const __m256i beforePrevious = Load32(source - 2);
    const __m256i flipped = _mm256_xor_si256(bytes, Bytes32(0x80));
    const __m256i cont = _mm256_cmpgt_epi8(Bytes32(0xC0), bytes);
    const __m256i fourBefore3 =
        _mm256_cmpgt_epi8(_mm256_xor_si256(Load32(source - 3), Bytes32(0x80)), Bytes32(0x6F));
    const __m256i required = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpgt_epi8(_mm256_xor_si256(previous, Bytes32(0x80)), Bytes32(0x3F)),
                        _mm256_cmpgt_epi8(_mm256_xor_si256(beforePrevious, Bytes32(0x80)), Bytes32(0x5F))),
        fourBefore3);

    const auto contMask = static_cast<std::uint32_t>(_mm256_movemask_epi8(cont));
    const std::uint32_t leadMask = ~contMask;
    if (leadMask <= 1) return false;
    const int last = 31 - __builtin_clz(leadMask);
    const std::uint32_t before = (1u << last) - 1;
    const auto upToLast = static_cast<std::uint32_t>((2ull << last) - 1);
    if (((contMask ^ static_cast<std::uint32_t>(_mm256_movemask_epi8(required))) & upToLast) != 0)
        return false;
    const __m256i lowSecond = _mm256_cmpgt_epi8(Bytes32(0x90), bytes);
    const __m256i refused = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_and_si256(bytes, Bytes32(0xFE)), Bytes32(0xC0)),
                        _mm256_and_si256(_mm256_cmpeq_epi8(previous, Bytes32(0xE0)),
                                         _mm256_cmpgt_epi8(Bytes32(0xA0), bytes))),
        _mm256_or_si256(
            _mm256_or_si256(_mm256_and_si256(_mm256_cmpeq_epi8(previous, Bytes32(0xF0)), lowSecond),
                            _mm256_and_si256(_mm256_cmpeq_epi8(previous, Bytes32(0xF4)),
                                             _mm256_andnot_si256(lowSecond, cont))),
            _mm256_cmpgt_epi8(flipped, Bytes32(0xF4 ^ 0x80))));
    if ((static_cast<std::uint32_t>(_mm256_movemask_epi8(refused)) & before) != 0) return false;

    const __m256i contPair = _mm256_and_si256(cont, _mm256_cmpgt_epi8(Bytes32(0xC0), previous));
    const __m256i low = _mm256_or_si256(
        _mm256_and_si256(bytes, Bytes32(0x7F)),
        _mm256_and_si256(_mm256_and_si256(_mm256_slli_epi16(previous, 6), Bytes32(0xC0)), cont));
    __m256i high = _mm256_or_si256(
        _mm256_and_si256(_mm256_and_si256(_mm256_srli_epi16(previous, 2), Bytes32(0x0F)), cont),
        _mm256_and_si256(_mm256_and_si256(_mm256_slli_epi16(beforePrevious, 4), Bytes32(0xF0)), contPair));
    std::uint32_t kept = (leadMask >> 1) & before;
    __m256i unitsA;  // positions 0-7 and 16-23
    __m256i unitsB;  // positions 8-15 and 24-31
    const __m256i fourAtThird =
        _mm256_cmpgt_epi8(_mm256_xor_si256(beforePrevious, Bytes32(0x80)), Bytes32(0x6F));
    const auto thirdMask = static_cast<std::uint32_t>(_mm256_movemask_epi8(fourAtThird)) & before;
    if (thirdMask == 0) {
        unitsA = _mm256_unpacklo_epi8(low, high);
        unitsB = _mm256_unpackhi_epi8(low, high);
    } else {
        const __m256i lowSurrogateHigh =
            _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(previous, 2), Bytes32(0x03)), Bytes32(0xDC));
        high = _mm256_or_si256(_mm256_and_si256(fourBefore3, lowSurrogateHigh),
                               _mm256_andnot_si256(fourBefore3, high));
        const __m256i bitsLow =
            _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(previous, 2), Bytes32(0xFC)),
                            _mm256_and_si256(_mm256_srli_epi16(bytes, 4), Bytes32(0x03)));
        const __m256i bitsHigh = _mm256_and_si256(beforePrevious, Bytes32(0x07));
        const __m256i offset = _mm256_set1_epi16(static_cast<short>(0xD7C0));
        const __m256i surrogateA = _mm256_add_epi16(_mm256_unpacklo_epi8(bitsLow, bitsHigh), offset);
        const __m256i surrogateB = _mm256_add_epi16(_mm256_unpackhi_epi8(bitsLow, bitsHigh), offset);
        const __m256i thirdA = _mm256_unpacklo_epi8(fourAtThird, fourAtThird);
        const __m256i thirdB = _mm256_unpackhi_epi8(fourAtThird, fourAtThird);
        unitsA = _mm256_or_si256(_mm256_and_si256(thirdA, surrogateA),
                                 _mm256_andnot_si256(thirdA, _mm256_unpacklo_epi8(low, high)));
        unitsB = _mm256_or_si256(_mm256_and_si256(thirdB, surrogateB),
                                 _mm256_andnot_si256(thirdB, _mm256_unpackhi_epi8(low, high)));
        kept |= thirdMask;
    }
    unsigned short* target = ioTarget;
    target += StoreKeptUnits(target, _mm256_castsi256_si128(unitsA), kept & 0xFF);
    target += StoreKeptUnits(target, _mm256_castsi256_si128(unitsB), kept >> 8 & 0xFF);
    target += StoreKeptUnits(target, _mm256_extracti128_si256(unitsA, 1), kept >> 16 & 0xFF);
    target += StoreKeptUnits(target, _mm256_extracti128_si256(unitsB, 1), kept >> 24);
    ioTarget = target;
    ioSource = source + last;
    return true;
}
#endif

// Decodes 16-byte blocks (32 on AVX2) from a character boundary while both sides have room. A
// block of legal characters of one to four bytes gives every character that starts before its
// last lead byte; any other block ends the run with the cursor at its start, so the exact
// converter decides what it holds. Returns nothing: the cursors tell how far it came.
inline void DecodeBlocks([[maybe_unused]] const unsigned char* inOrigin, const unsigned char*& ioSource,
                         const unsigned char* inSourceEnd, unsigned short*& ioTarget,
                         const unsigned short* inTargetEnd) noexcept {
    const unsigned char* source = ioSource;
    unsigned short* target = ioTarget;
    const __m128i zero = _mm_setzero_si128();
    while (inSourceEnd - source >= kDecodeSourceRoom && inTargetEnd - target >= kDecodeTargetRoom) {
#if defined(__AVX2__)
        const __m256i wide = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
        if (_mm256_movemask_epi8(wide) == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(target),
                                _mm256_cvtepu8_epi16(_mm256_castsi256_si128(wide)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + 16),
                                _mm256_cvtepu8_epi16(_mm256_extracti128_si256(wide, 1)));
            source += 32;
            target += 32;
            continue;
        }
        if (source - inOrigin >= 3 && DecodeWide(source, target)) continue;
#endif
        const __m128i bytes = Load16(source);
        if (_mm_movemask_epi8(bytes) == 0) {
            Store16(target, _mm_unpacklo_epi8(bytes, zero));
            Store16(target + 8, _mm_unpackhi_epi8(bytes, zero));
            source += 16;
            target += 16;
            continue;
        }

        // Continuation bytes are 80-BF, below C0 as signed bytes; the others lead a character.
        // Comparing with the sign bit flipped orders the bytes as unsigned.
        const __m128i cont = _mm_cmplt_epi8(bytes, Bytes(0xC0));
        const __m128i flipped = _mm_xor_si128(bytes, Bytes(0x80));
        const __m128i twoOrMore = _mm_cmpgt_epi8(flipped, Bytes(0xBF ^ 0x80));
        const __m128i threeOrMore = _mm_cmpgt_epi8(flipped, Bytes(0xDF ^ 0x80));
        const __m128i four = _mm_cmpgt_epi8(flipped, Bytes(0xEF ^ 0x80));
        // Where the lead bytes before a position say a continuation byte must stand.
        const __m128i required =
            _mm_or_si128(_mm_or_si128(_mm_slli_si128(twoOrMore, 1), _mm_slli_si128(threeOrMore, 2)),
                         _mm_slli_si128(four, 3));

        const unsigned contMask = static_cast<unsigned>(_mm_movemask_epi8(cont));
        const unsigned leadMask = ~contMask & 0xFFFF;
        // A lead byte followed by nothing but continuation bytes gives no character here.
        if (leadMask <= 1) break;
        // The characters taken are those before the last lead byte, which may be cut short.
        const int last = 31 - __builtin_clz(leadMask);
        const unsigned before = (1u << last) - 1;
        const unsigned upToLast = (2u << last) - 1;
        if (((contMask ^ static_cast<unsigned>(_mm_movemask_epi8(required))) & upToLast) != 0) break;
        // C0 and C1 (overlong two-byte forms), E0 and F0 with a second byte too low, F4 with one
        // too high (beyond U+10FFFF) and F5 to FF go the exact way.
        const __m128i overlongTwo = _mm_cmpeq_epi8(_mm_and_si128(bytes, Bytes(0xFE)), Bytes(0xC0));
        const __m128i overlongThree = _mm_and_si128(_mm_slli_si128(_mm_cmpeq_epi8(bytes, Bytes(0xE0)), 1),
                                                    _mm_cmplt_epi8(bytes, Bytes(0xA0)));
        const __m128i overlongFour = _mm_and_si128(_mm_slli_si128(_mm_cmpeq_epi8(bytes, Bytes(0xF0)), 1),
                                                   _mm_cmplt_epi8(bytes, Bytes(0x90)));
        const __m128i beyondMaximum =
            _mm_or_si128(_mm_and_si128(_mm_slli_si128(_mm_cmpeq_epi8(bytes, Bytes(0xF4)), 1),
                                       _mm_andnot_si128(_mm_cmplt_epi8(bytes, Bytes(0x90)), cont)),
                         _mm_cmpgt_epi8(flipped, Bytes(0xF4 ^ 0x80)));
        const __m128i refused =
            _mm_or_si128(_mm_or_si128(overlongTwo, overlongThree), _mm_or_si128(overlongFour, beyondMaximum));
        if ((static_cast<unsigned>(_mm_movemask_epi8(refused)) & before) != 0) break;

        // At the last byte of each character: its low byte holds the last six bits and two of the
        // byte before, its high byte four more of that byte and a three-byte lead's four.
        const __m128i previous = _mm_slli_si128(bytes, 1);
        const __m128i beforePrevious = _mm_slli_si128(bytes, 2);
        const __m128i contPair = _mm_and_si128(cont, _mm_slli_si128(cont, 1));
        const __m128i low =
            _mm_or_si128(_mm_and_si128(bytes, Bytes(0x7F)),
                         _mm_and_si128(_mm_and_si128(_mm_slli_epi16(previous, 6), Bytes(0xC0)), cont));
        __m128i high = _mm_or_si128(
            _mm_and_si128(_mm_and_si128(_mm_srli_epi16(previous, 2), Bytes(0x0F)), cont),
            _mm_and_si128(_mm_and_si128(_mm_slli_epi16(beforePrevious, 4), Bytes(0xF0)), contPair));

        // A character ends where a lead byte follows.
        unsigned kept = (leadMask >> 1) & before;
        __m128i lowUnits;
        __m128i highUnits;
        if ((static_cast<unsigned>(_mm_movemask_epi8(four)) & before) == 0) {
            lowUnits = _mm_unpacklo_epi8(low, high);
            highUnits = _mm_unpackhi_epi8(low, high);
        } else {
            // A four-byte character gives its high surrogate at its third byte: 0xD7C0 plus the
            // lead's three bits, the second byte's six and two of the third. Its last byte gives
            // the low one: 0xDC00 with the ten bits below.
            const __m128i atThird = _mm_slli_si128(four, 2);
            const __m128i atLast = _mm_slli_si128(four, 3);
            const __m128i lowSurrogateHigh =
                _mm_or_si128(_mm_and_si128(_mm_srli_epi16(previous, 2), Bytes(0x03)), Bytes(0xDC));
            high = _mm_or_si128(_mm_and_si128(atLast, lowSurrogateHigh), _mm_andnot_si128(atLast, high));
            const __m128i bitsLow = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(previous, 2), Bytes(0xFC)),
                                                 _mm_and_si128(_mm_srli_epi16(bytes, 4), Bytes(0x03)));
            const __m128i bitsHigh = _mm_and_si128(beforePrevious, Bytes(0x07));
            const __m128i surrogateLow = _mm_add_epi16(_mm_unpacklo_epi8(bitsLow, bitsHigh), Units(0xD7C0));
            const __m128i surrogateHigh = _mm_add_epi16(_mm_unpackhi_epi8(bitsLow, bitsHigh), Units(0xD7C0));
            const __m128i thirdLow = _mm_unpacklo_epi8(atThird, atThird);
            const __m128i thirdHigh = _mm_unpackhi_epi8(atThird, atThird);
            lowUnits = _mm_or_si128(_mm_and_si128(thirdLow, surrogateLow),
                                    _mm_andnot_si128(thirdLow, _mm_unpacklo_epi8(low, high)));
            highUnits = _mm_or_si128(_mm_and_si128(thirdHigh, surrogateHigh),
                                     _mm_andnot_si128(thirdHigh, _mm_unpackhi_epi8(low, high)));
            kept |= static_cast<unsigned>(_mm_movemask_epi8(atThird)) & before;
        }
        target += StoreKeptUnits(target, lowUnits, kept & 0xFF);
        target += StoreKeptUnits(target, highUnits, kept >> 8);
        source += last;
    }
    ioSource = source;
    ioTarget = target;
}

// ---- UTF-16 to UTF-8

/// Counts the UTF-8 bytes of the units [ioText, inEnd), eight at a time, and stops at a block
/// holding a NUL unit or at fewer than eight units left, with ioText at that block. inEnd[0]
/// must be readable: a pair may end there.
inline std::size_t MeasureBlocks(const unsigned short*& ioText, const unsigned short* inEnd) noexcept {
    const unsigned short* p = ioText;
    std::size_t bytes = 0;
#if defined(__AVX2__)
    // Sixteen units at a time; a block with a NUL is left to the eight-unit step. Each mask has
    // two bits per unit.
    while (inEnd - p >= 16) {
        const __m256i units = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i zeros = _mm256_cmpeq_epi16(units, _mm256_setzero_si256());
        if (!_mm256_testz_si256(zeros, zeros)) break;
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
        const __m256i top = _mm256_set1_epi16(static_cast<short>(0xFC00));
        const __m256i ascii = _mm256_cmpeq_epi16(
            _mm256_and_si256(units, _mm256_set1_epi16(static_cast<short>(0xFF80))), _mm256_setzero_si256());
        const __m256i belowThree = _mm256_cmpeq_epi16(
            _mm256_and_si256(units, _mm256_set1_epi16(static_cast<short>(0xF800))), _mm256_setzero_si256());
        const __m256i pairs = _mm256_and_si256(
            _mm256_cmpeq_epi16(_mm256_and_si256(units, top), _mm256_set1_epi16(static_cast<short>(0xD800))),
            _mm256_cmpeq_epi16(_mm256_and_si256(next, top), _mm256_set1_epi16(static_cast<short>(0xDC00))));
        const auto bits = [](__m256i inMask) {
            return static_cast<std::size_t>(Ones(static_cast<unsigned>(_mm256_movemask_epi8(inMask))));
        };
        bytes += 48 - (bits(ascii) + bits(belowThree)) / 2 - bits(pairs);
        p += 16;
    }
#endif
    const __m128i zero = _mm_setzero_si128();
    while (inEnd - p >= 8) {
        const __m128i units = Load16(p);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(units, zero)) != 0) break;
        const __m128i next = Load16(p + 1);
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, Units(0xFF80)), zero);
        const __m128i belowThree = _mm_cmpeq_epi16(_mm_and_si128(units, Units(0xF800)), zero);
        const __m128i pairs =
            _mm_and_si128(_mm_cmpeq_epi16(_mm_and_si128(units, Units(0xFC00)), Units(0xD800)),
                          _mm_cmpeq_epi16(_mm_and_si128(next, Units(0xFC00)), Units(0xDC00)));
        // Three bytes a unit, one less for each unit below 0x800, one less again for ASCII, and
        // two less for each pair.
        const unsigned small = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(ascii, belowThree)));
        const unsigned pairMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(pairs, zero)));
        bytes += 24 - static_cast<std::size_t>(Ones(small)) - 2 * static_cast<std::size_t>(Ones(pairMask));
        p += 8;
    }
    ioText = p;
    return bytes;
}

/// The smallest target room EncodeBlocks works with.
constexpr std::ptrdiff_t kEncodeTargetRoom = 64;

#if defined(__AVX2__)
inline __m256i Units32(int inValue) { return _mm256_set1_epi16(static_cast<short>(inValue)); }

// One bit per 16-bit lane of a 256-bit mask, in lane order.
inline unsigned LaneBits(__m256i inMask) {
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_packs_epi16(_mm256_castsi256_si128(inMask), _mm256_extracti128_si256(inMask, 1))));
}

// The eight-unit step below on sixteen units, with the unit before each lane loaded from memory:
// ioText[-1] and ioText[16] must be readable, and ioText[-1] not the high half of a pair whose
// low half is ioText[0].
inline void EncodeWide(const unsigned short*& ioText, unsigned char*& ioTarget) noexcept {
    const unsigned short* const p = ioText;
    unsigned char* out = ioTarget;
    const __m256i units = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ascii = _mm256_cmpeq_epi16(_mm256_and_si256(units, Units32(0xFF80)), zero);
    const unsigned asciiMask = LaneBits(ascii);
    if (asciiMask == 0xFFFF) {
        Store16(out, _mm_packus_epi16(_mm256_castsi256_si128(units), _mm256_extracti128_si256(units, 1)));
        ioText = p + 16;
        ioTarget = out + 16;
        return;
    }
    const __m256i lastByte = _mm256_or_si256(_mm256_and_si256(units, Units32(0x3F)), Units32(0x80));
    const __m256i belowThree = _mm256_cmpeq_epi16(_mm256_and_si256(units, Units32(0xF800)), zero);
    const unsigned twoMask = ~asciiMask & 0xFFFF;
    unsigned threeMask = ~LaneBits(belowThree) & 0xFFFF;
    const __m256i lead2 = _mm256_or_si256(_mm256_srli_epi16(units, 6), Units32(0xC0));
    if (threeMask == 0) {
        const __m256i lanes = _mm256_or_si256(
            _mm256_and_si256(ascii, units),
            _mm256_andnot_si256(ascii, _mm256_or_si256(lead2, _mm256_slli_epi16(lastByte, 8))));
        Store16(out,
                _mm_shuffle_epi8(_mm256_castsi256_si128(lanes), Row(kTwoByteCompaction, twoMask & 0xFF)));
        out += 8 + Ones(twoMask & 0xFF);
        Store16(out,
                _mm_shuffle_epi8(_mm256_extracti128_si256(lanes, 1), Row(kTwoByteCompaction, twoMask >> 8)));
        ioTarget = out + 8 + Ones(twoMask >> 8);
        ioText = p + 16;
        return;
    }
    const __m256i middle =
        _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(units, 6), Units32(0x3F)), Units32(0x80));
    const __m256i lead3 = _mm256_or_si256(_mm256_srli_epi16(units, 12), Units32(0xE0));
    __m256i first =
        _mm256_or_si256(_mm256_and_si256(ascii, units),
                        _mm256_andnot_si256(ascii, _mm256_or_si256(_mm256_and_si256(belowThree, lead2),
                                                                   _mm256_andnot_si256(belowThree, lead3))));
    __m256i second =
        _mm256_or_si256(_mm256_and_si256(belowThree, lastByte), _mm256_andnot_si256(belowThree, middle));
    int count = 16;
    const __m256i surrogate = _mm256_cmpeq_epi16(_mm256_and_si256(units, Units32(0xF800)), Units32(0xD800));
    if (!_mm256_testz_si256(surrogate, surrogate)) {
        const __m256i previous = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 1));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
        const __m256i highHalf = Units32(0xD800);
        const __m256i lowHalf = Units32(0xDC00);
        const __m256i top = Units32(0xFC00);
        const __m256i pairHigh = _mm256_and_si256(_mm256_cmpeq_epi16(_mm256_and_si256(units, top), highHalf),
                                                  _mm256_cmpeq_epi16(_mm256_and_si256(next, top), lowHalf));
        const __m256i pairLow =
            _mm256_and_si256(_mm256_cmpeq_epi16(_mm256_and_si256(units, top), lowHalf),
                             _mm256_cmpeq_epi16(_mm256_and_si256(previous, top), highHalf));
        const __m256i shifted = _mm256_sub_epi16(units, Units32(0xD7C0));
        const __m256i shiftedBefore = _mm256_sub_epi16(previous, Units32(0xD7C0));
        const __m256i highFirst = _mm256_or_si256(_mm256_srli_epi16(shifted, 8), Units32(0xF0));
        const __m256i highSecond =
            _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(shifted, 2), Units32(0x3F)), Units32(0x80));
        const __m256i lowFirst = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(shiftedBefore, Units32(0x03)), 4),
                            _mm256_and_si256(_mm256_srli_epi16(units, 6), Units32(0x0F))),
            Units32(0x80));
        const __m256i paired = _mm256_or_si256(pairHigh, pairLow);
        first = _mm256_or_si256(
            _mm256_andnot_si256(paired, first),
            _mm256_or_si256(_mm256_and_si256(pairHigh, highFirst), _mm256_and_si256(pairLow, lowFirst)));
        second = _mm256_or_si256(
            _mm256_andnot_si256(paired, second),
            _mm256_or_si256(_mm256_and_si256(pairHigh, highSecond), _mm256_and_si256(pairLow, lastByte)));
        threeMask &= ~LaneBits(paired);
        if ((LaneBits(pairHigh) & 0x8000) != 0) count = 15;
    }
    // Lanes of four bytes: first, second, third (the last byte), zero; A holds units 0-3 and
    // 8-11, B units 4-7 and 12-15. Lane 15 of a block that ends inside a pair is written but not
    // counted; the next block writes over it.
    const __m256i firstSecond = _mm256_or_si256(first, _mm256_slli_epi16(second, 8));
    const __m256i groupsA = _mm256_unpacklo_epi16(firstSecond, lastByte);
    const __m256i groupsB = _mm256_unpackhi_epi16(firstSecond, lastByte);
    const unsigned counted = count == 16 ? 0xFFFF : 0x7FFF;
    const unsigned two = twoMask & counted;
    const unsigned three = threeMask & counted;
    const __m128i groups[4] = {_mm256_castsi256_si128(groupsA), _mm256_castsi256_si128(groupsB),
                               _mm256_extracti128_si256(groupsA, 1), _mm256_extracti128_si256(groupsB, 1)};
    for (int group = 0; group < 4; ++group) {
        const unsigned index = (two >> (4 * group) & 0xF) | (three >> (4 * group) & 0xF) << 4;
        Store16(out, _mm_shuffle_epi8(groups[group], Row(kThreeByteCompaction, index)));
        out += 4 + Ones(index);
    }
    ioTarget = out - (16 - count);
    ioText = p + count;
}
#endif

// Encodes blocks of eight units while at least eight are left and the target has room.
// inEnd[0] must be readable: it may complete a pair.
inline void EncodeBlocks([[maybe_unused]] const unsigned short* inOrigin, const unsigned short*& ioText,
                         const unsigned short* inEnd, unsigned char*& ioTarget,
                         const unsigned char* inTargetEnd) noexcept {
    const unsigned short* p = ioText;
    unsigned char* out = ioTarget;
    const __m128i zero = _mm_setzero_si128();
    while (inEnd - p >= 8 && inTargetEnd - out >= kEncodeTargetRoom) {
#if defined(__AVX2__)
        if (inEnd - p >= 16 && p != inOrigin) {
            EncodeWide(p, out);
            continue;
        }
#endif
        const __m128i units = Load16(p);
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, Units(0xFF80)), zero);
        const unsigned asciiMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(ascii, zero)));
        if (asciiMask == 0xFF) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
            out += 8;
            p += 8;
            continue;
        }
        const __m128i lastByte = _mm_or_si128(_mm_and_si128(units, Units(0x3F)), Units(0x80));
        const __m128i belowThree = _mm_cmpeq_epi16(_mm_and_si128(units, Units(0xF800)), zero);
        const unsigned twoMask = ~asciiMask & 0xFF;
        if (_mm_movemask_epi8(belowThree) == 0xFFFF) {
            // One or two bytes each: lead (or the ASCII unit) in the low byte of a lane, the
            // continuation byte in the high one.
            const __m128i lead = _mm_or_si128(_mm_srli_epi16(units, 6), Units(0xC0));
            const __m128i twoBytes = _mm_or_si128(lead, _mm_slli_epi16(lastByte, 8));
            const __m128i lanes =
                _mm_or_si128(_mm_and_si128(ascii, units), _mm_andnot_si128(ascii, twoBytes));
#if defined(__AVX2__)
            Store16(out, _mm_shuffle_epi8(lanes, Row(kTwoByteCompaction, twoMask)));
            out += 8 + Ones(twoMask);
#else
            alignas(16) unsigned char bytes[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(bytes), lanes);
            for (int i = 0; i < 8; ++i) {
                out[0] = bytes[2 * i];
                out[1] = bytes[2 * i + 1];
                out += 1 + (twoMask >> i & 1);
            }
#endif
            p += 8;
            continue;
        }
        // One to three bytes each, built in three byte vectors of eight lanes.
        const __m128i middle =
            _mm_or_si128(_mm_and_si128(_mm_srli_epi16(units, 6), Units(0x3F)), Units(0x80));
        const __m128i lead2 = _mm_or_si128(_mm_srli_epi16(units, 6), Units(0xC0));
        const __m128i lead3 = _mm_or_si128(_mm_srli_epi16(units, 12), Units(0xE0));
        __m128i first = _mm_or_si128(
            _mm_and_si128(ascii, units),
            _mm_andnot_si128(
                ascii, _mm_or_si128(_mm_and_si128(belowThree, lead2), _mm_andnot_si128(belowThree, lead3))));
        __m128i second =
            _mm_or_si128(_mm_and_si128(belowThree, lastByte), _mm_andnot_si128(belowThree, middle));
        unsigned threeMask =
            ~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(belowThree, zero))) & 0xFF;
        int count = 8;
        const __m128i surrogate = _mm_cmpeq_epi16(_mm_and_si128(units, Units(0xF800)), Units(0xD800));
        if (_mm_movemask_epi8(surrogate) != 0) {
            // A pair takes four bytes: the high half gives the lead and the next, from its value
            // less 0xD7C0 (the code point shifted right by ten); the low half gives the last two,
            // with two bits of that value. Unpaired surrogates keep their three bytes. A pair that
            // the block's end would split is left for the next block.
            const __m128i isHigh = _mm_cmpeq_epi16(_mm_and_si128(units, Units(0xFC00)), Units(0xD800));
            const __m128i nextIsLow =
                _mm_cmpeq_epi16(_mm_and_si128(Load16(p + 1), Units(0xFC00)), Units(0xDC00));
            const __m128i pairHigh = _mm_and_si128(isHigh, nextIsLow);
            const __m128i pairLow = _mm_slli_si128(pairHigh, 2);
            const __m128i shifted = _mm_sub_epi16(units, Units(0xD7C0));
            const __m128i highFirst = _mm_or_si128(_mm_srli_epi16(shifted, 8), Units(0xF0));
            const __m128i highSecond =
                _mm_or_si128(_mm_and_si128(_mm_srli_epi16(shifted, 2), Units(0x3F)), Units(0x80));
            const __m128i lowFirst = _mm_or_si128(
                _mm_or_si128(_mm_slli_epi16(_mm_and_si128(_mm_slli_si128(shifted, 2), Units(0x03)), 4),
                             _mm_and_si128(_mm_srli_epi16(units, 6), Units(0x0F))),
                Units(0x80));
            const __m128i paired = _mm_or_si128(pairHigh, pairLow);
            first = _mm_or_si128(
                _mm_andnot_si128(paired, first),
                _mm_or_si128(_mm_and_si128(pairHigh, highFirst), _mm_and_si128(pairLow, lowFirst)));
            second = _mm_or_si128(
                _mm_andnot_si128(paired, second),
                _mm_or_si128(_mm_and_si128(pairHigh, highSecond), _mm_and_si128(pairLow, lastByte)));
            threeMask &= ~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(paired, zero)));
            if ((_mm_movemask_epi8(_mm_packs_epi16(pairHigh, zero)) & 0x80) != 0) count = 7;
        }
#if defined(__AVX2__)
        // Lanes of four bytes: first, second, third (the last byte), zero.
        const __m128i firstSecond = _mm_or_si128(first, _mm_slli_epi16(second, 8));
        const __m128i low = _mm_unpacklo_epi16(firstSecond, lastByte);
        const __m128i high = _mm_unpackhi_epi16(firstSecond, lastByte);
        const unsigned lowIndex = (twoMask & 0xF) | (threeMask & 0xF) << 4;
        // Lane 7 of a block that ends inside a pair is written but not counted; the next block
        // writes over it.
        const unsigned counted = count == 8 ? 0xFF : 0x7F;
        const unsigned highIndex = ((twoMask & counted) >> 4) | ((threeMask & counted) >> 4) << 4;
        Store16(out, _mm_shuffle_epi8(low, Row(kThreeByteCompaction, lowIndex)));
        out += 4 + Ones(lowIndex);
        Store16(out, _mm_shuffle_epi8(high, Row(kThreeByteCompaction, highIndex)));
        out += count - 4 + Ones(highIndex);
#else
        alignas(16) unsigned char bytes[3][16];
        _mm_store_si128(reinterpret_cast<__m128i*>(bytes[0]), _mm_packus_epi16(first, zero));
        _mm_store_si128(reinterpret_cast<__m128i*>(bytes[1]), _mm_packus_epi16(second, zero));
        _mm_store_si128(reinterpret_cast<__m128i*>(bytes[2]), _mm_packus_epi16(lastByte, zero));
        for (int i = 0; i < count; ++i) {
            out[0] = bytes[0][i];
            out[1] = bytes[1][i];
            out[2] = bytes[2][i];
            out += 1 + (twoMask >> i & 1) + (threeMask >> i & 1);
        }
#endif
        p += count;
    }
    ioText = p;
    ioTarget = out;
}

}  // namespace
}  // namespace velmora::utility::impl
