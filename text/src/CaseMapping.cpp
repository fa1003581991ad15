// The case functions over the case map, and the map's one-time fill.
#include "velmora/utility/CaseMapping.h"

#include "text/src/CaseMap.h"
#include "text/src/CaseTable.h"

#include <memory>
#include <mutex>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velmora::utility {
namespace impl {
namespace {

// Built empty at the first use, torn down at unload.
CaseMap& CaseMapStorage() {
    static CaseMap sMap;
    return sMap;
}

}  // namespace

CaseEntry::CaseEntry(const unsigned short* inLower, const unsigned short* inUpper, const unsigned short* inFold)
    : mLower(inLower), mUpper(inUpper), mFold(inFold) {}

CaseEntry::CaseEntry(UTF16String inLower, UTF16String inUpper, UTF16String inFold)
    : mLower(std::move(inLower)), mUpper(std::move(inUpper)), mFold(std::move(inFold)) {}

void FillCaseMap(CaseMap& ioMap) {
    for (const CaseRow& row : kCaseRows) {
        CaseEntry& entry = ioMap.mEntries[row.mKey];
        entry = CaseEntry(row.mLower, row.mUpper, row.mFold);
    }
    // Map nodes never move, so the index may point into them.
    for (const auto& [key, entry] : ioMap.mEntries) {
        std::unique_ptr<CaseMap::Page>& page = ioMap.mPages[key >> 8];
        if (!page) page = std::make_unique<CaseMap::Page>();
        (*page)[key & 0xFF] = &entry;
    }
    ioMap.mFilledB.store(true, std::memory_order_release);
}

const CaseMap& GetCaseMap() {
    static std::once_flag sFill;
    CaseMap& map = CaseMapStorage();
    // call_once makes latecomers wait and runs the fill again after an exception.
    std::call_once(sFill, [&map] { FillCaseMap(map); });
    return map;
}

bool IsCaseMapFilled() { return CaseMapStorage().mFilledB.load(std::memory_order_acquire); }

namespace {

// One unit through the index, into a result of the text's length; returns false at a mapping
// longer than one unit, which it leaves unwritten.
inline bool MapUnitInPlace(const CaseMap& inMap, UTF16String CaseEntry::*inMember, unsigned short inUnit,
                           unsigned short* outUnit) {
    const CaseEntry* entry = inMap.Find(inUnit);
    if (entry == nullptr) {
        *outUnit = inUnit;
    } else if ((entry->*inMember).size() == 1) {
        *outUnit = (entry->*inMember)[0];
    } else {
        return false;
    }
    return true;
}

inline std::size_t MappedLength(const CaseMap& inMap, UTF16String CaseEntry::*inMember,
                                unsigned short inUnit) {
    const CaseEntry* entry = inMap.Find(inUnit);
    return entry == nullptr ? 1 : (entry->*inMember).size();
}

inline unsigned short* AppendMapped(const CaseMap& inMap, UTF16String CaseEntry::*inMember,
                                    unsigned short inUnit, unsigned short* outText) {
    const CaseEntry* entry = inMap.Find(inUnit);
    if (entry == nullptr) {
        *outText++ = inUnit;
    } else {
        for (unsigned short mapped : entry->*inMember) *outText++ = mapped;
    }
    return outText;
}

#if defined(__SSE2__)

// Blocks of eight units that map unit for unit without a lookup: every unit either lies where the
// table has no key at all (most of the BMP beyond Latin, Greek, Cyrillic and Armenian: CJK,
// kana, Hangul, punctuation, surrogates) or in Latin-1, where the letters that map move by 0x20.
// Latin-1's few other mappings (the micro sign, sharp s, and y with diaeresis in upper case)
// stop the block there. The ranges are checked against the table, unit by unit, by the tests.
constexpr std::size_t kBlock = 8;

struct BlockRule {
    unsigned short mFirst;   // the two ranges that move by mDelta
    unsigned short mSecond;  // (26 units from mFirst, 31 from mSecond but mSkip)
    unsigned short mSkip;
    unsigned short mDelta;
    unsigned short mSpecials[3];  // Latin-1 units with other mappings; FFFF, never taken, fills
    unsigned short mSharpS;       // DF where it maps to two units; else 100, which the index decides
    unsigned short mSharpSUnit;   // each of those two units
};

constexpr BlockRule kLowerRule = {0x41, 0xC0, 0xD7, 0x20, {0xFFFF, 0xFFFF, 0xFFFF}, 0x100, 0};
constexpr BlockRule kFoldRule = {0x41, 0xC0, 0xD7, 0x20, {0xB5, 0xDF, 0xFFFF}, 0xDF, 's'};
constexpr BlockRule kUpperRule = {0x61, 0xE0, 0xF7, 0xFFE0, {0xB5, 0xDF, 0xFF}, 0xDF, 'S'};

inline __m128i Units(unsigned short inValue) { return _mm_set1_epi16(static_cast<short>(inValue)); }

// Lanes with inFirst <= unit <= inLast, as all-ones.
inline __m128i InRange(__m128i inUnits, unsigned short inFirst, unsigned short inLast) {
    const __m128i offset = _mm_sub_epi16(inUnits, Units(inFirst));
    return _mm_cmpeq_epi16(_mm_subs_epu16(offset, Units(static_cast<unsigned short>(inLast - inFirst))),
                           _mm_setzero_si128());
}

// The lanes that map unit for unit without a lookup, as all-ones.
inline __m128i Taken(const BlockRule& inRule, __m128i inUnits) {
    const __m128i latin1 = _mm_cmpeq_epi16(_mm_and_si128(inUnits, Units(0xFF00)), _mm_setzero_si128());
    const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(inUnits, Units(inRule.mSpecials[0])),
                                                      _mm_cmpeq_epi16(inUnits, Units(inRule.mSpecials[1]))),
                                         _mm_cmpeq_epi16(inUnits, Units(inRule.mSpecials[2])));
    __m128i taken = _mm_andnot_si128(special, latin1);
    if (_mm_movemask_epi8(latin1) != 0xFFFF) {
        const __m128i keyless =
            _mm_or_si128(_mm_or_si128(InRange(inUnits, 0x0588, 0x1DFF), InRange(inUnits, 0x1FFD, 0x2125)),
                         InRange(inUnits, 0x24EA, 0xFAFF));
        taken = _mm_or_si128(taken, keyless);
    }
    return taken;
}

// Taken lanes mapped by the rule's offset.
inline __m128i Mapped(const BlockRule& inRule, __m128i inUnits) {
    const __m128i moves = _mm_or_si128(
        InRange(inUnits, inRule.mFirst, static_cast<unsigned short>(inRule.mFirst + 25)),
        _mm_andnot_si128(_mm_cmpeq_epi16(inUnits, Units(inRule.mSkip)),
                         InRange(inUnits, inRule.mSecond, static_cast<unsigned short>(inRule.mSecond + 30))));
    return _mm_add_epi16(inUnits, _mm_and_si128(moves, Units(inRule.mDelta)));
}

// Maps the block at inText into outText (all eight units are stored) and returns how many of its
// first units map right that way: up to the first one that needs the index.
inline std::size_t MapBlock(const BlockRule& inRule, const unsigned short* inText, unsigned short* outText) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(inText));
    const unsigned refused = ~static_cast<unsigned>(_mm_movemask_epi8(Taken(inRule, units))) & 0xFFFF;
    const std::size_t count = refused == 0 ? kBlock : static_cast<std::size_t>(__builtin_ctz(refused)) / 2;
    if (count != 0) _mm_storeu_si128(reinterpret_cast<__m128i*>(outText), Mapped(inRule, units));
    return count;
}

// Maps a block that MapBlock takes but for one sharp s, with the two units of that in place, and
// returns the nine units written; 0, writing nothing, for any other block. No other unit of such
// a block maps to DF, so the two lanes that hold it after the shift are the sharp s.
inline std::size_t MapSharpSBlock(const BlockRule& inRule, const unsigned short* inText,
                                  unsigned short* outText) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(inText));
    const __m128i sharpS = _mm_cmpeq_epi16(units, Units(inRule.mSharpS));
    const unsigned sharpMask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(sharpS, _mm_setzero_si128())));
    if (sharpMask == 0 || (sharpMask & (sharpMask - 1)) != 0) return 0;
    if (_mm_movemask_epi8(_mm_or_si128(Taken(inRule, units), sharpS)) != 0xFFFF) return 0;
    const __m128i mapped = Mapped(inRule, units);
    // Lanes after the sharp s move up by one.
    const int at = __builtin_ctz(sharpMask);
    const __m128i after =
        _mm_cmpgt_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), _mm_set1_epi16(static_cast<short>(at)));
    __m128i spread =
        _mm_or_si128(_mm_and_si128(after, _mm_slli_si128(mapped, 2)), _mm_andnot_si128(after, mapped));
    const __m128i twice = _mm_cmpeq_epi16(spread, Units(inRule.mSharpS));
    spread = _mm_or_si128(_mm_and_si128(twice, Units(inRule.mSharpSUnit)), _mm_andnot_si128(twice, spread));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(outText), spread);
    outText[8] = at == 7 ? inRule.mSharpSUnit : static_cast<unsigned short>(_mm_extract_epi16(mapped, 7));
    return kBlock + 1;
}

// The length the block at inText maps to, or 0 when the index must tell. Every key whose mapping
// is longer than one unit but sharp s lies in 0100-24E9 or FB00-FB17, and sharp s maps to two.
inline std::size_t MeasureBlock(const BlockRule& inRule, const unsigned short* inText) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(inText));
    const __m128i indexed = _mm_or_si128(InRange(units, 0x0100, 0x24E9), InRange(units, 0xFB00, 0xFB17));
    if (_mm_movemask_epi8(indexed) != 0) return 0;
    // One bit per lane; sharp s is rare, so the bits are counted one by one.
    unsigned sharpS = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_packs_epi16(_mm_cmpeq_epi16(units, Units(inRule.mSharpS)), _mm_setzero_si128())));
    std::size_t length = kBlock;
    for (; sharpS != 0; sharpS &= sharpS - 1) ++length;
    return length;
}

#if defined(__x86_64__)

// Sixteen units at a time where the CPU has AVX2: the same tests as MapBlock and MeasureBlock
// on whole blocks only; the first block that needs more goes the eight-unit way. These touch
// nothing but their arguments, so that no code built for AVX2 is shared with other callers.
[[gnu::target("avx2")]] inline __m256i WideUnits(unsigned short inValue) {
    return _mm256_set1_epi16(static_cast<short>(inValue));
}

[[gnu::target("avx2")]] inline __m256i WideInRange(__m256i inUnits, unsigned short inFirst,
                                                   unsigned short inLast) {
    const __m256i offset = _mm256_sub_epi16(inUnits, WideUnits(inFirst));
    return _mm256_cmpeq_epi16(
        _mm256_subs_epu16(offset, WideUnits(static_cast<unsigned short>(inLast - inFirst))),
        _mm256_setzero_si256());
}

// The lanes MapBlock takes, as all-ones.
template <const BlockRule& kRule>
[[gnu::target("avx2")]] inline __m256i WideTaken(__m256i inUnits) {
    const __m256i latin1 =
        _mm256_cmpeq_epi16(_mm256_and_si256(inUnits, WideUnits(0xFF00)), _mm256_setzero_si256());
    const __m256i special =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi16(inUnits, WideUnits(kRule.mSpecials[0])),
                                        _mm256_cmpeq_epi16(inUnits, WideUnits(kRule.mSpecials[1]))),
                        _mm256_cmpeq_epi16(inUnits, WideUnits(kRule.mSpecials[2])));
    __m256i taken = _mm256_andnot_si256(special, latin1);
    if (_mm256_movemask_epi8(latin1) != -1) {
        taken = _mm256_or_si256(taken, _mm256_or_si256(_mm256_or_si256(WideInRange(inUnits, 0x0588, 0x1DFF),
                                                                       WideInRange(inUnits, 0x1FFD, 0x2125)),
                                                       WideInRange(inUnits, 0x24EA, 0xFAFF)));
    }
    return taken;
}

// Taken lanes mapped by the rule's offset.
template <const BlockRule& kRule>
[[gnu::target("avx2")]] inline __m256i WideMapped(__m256i inUnits) {
    const __m256i moves = _mm256_or_si256(
        WideInRange(inUnits, kRule.mFirst, static_cast<unsigned short>(kRule.mFirst + 25)),
        _mm256_andnot_si256(
            _mm256_cmpeq_epi16(inUnits, WideUnits(kRule.mSkip)),
            WideInRange(inUnits, kRule.mSecond, static_cast<unsigned short>(kRule.mSecond + 30))));
    return _mm256_add_epi16(inUnits, _mm256_and_si256(moves, WideUnits(kRule.mDelta)));
}

// Maps whole blocks from inText into outText while every unit of a block is taken; returns how
// many units that was.
template <const BlockRule& kRule>
[[gnu::target("avx2")]] std::size_t MapWideBlocks(const unsigned short* inText, std::size_t inCount,
                                                  unsigned short* outText) {
    std::size_t done = 0;
    for (; inCount - done >= 16; done += 16) {
        const __m256i units = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(inText + done));
        if (_mm256_movemask_epi8(WideTaken<kRule>(units)) != -1) break;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(outText + done), WideMapped<kRule>(units));
    }
    return done;
}

// MapWideBlocks for a text that grows: also takes a block that is taken but for one sharp s and
// writes seventeen units for it, as MapSharpSBlock does. Returns the units read and moves ioOut
// past the units written.
template <const BlockRule& kRule>
[[gnu::target("avx2")]] std::size_t MapWideGrowingBlocks(const unsigned short* inText, std::size_t inCount,
                                                         unsigned short*& ioOut) {
    std::size_t done = 0;
    unsigned short* out = ioOut;
    for (; inCount - done >= 16; done += 16) {
        const __m256i units = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(inText + done));
        const __m256i sharpS = _mm256_cmpeq_epi16(units, WideUnits(kRule.mSharpS));
        // Two bits per lane.
        const unsigned sharpMask = static_cast<unsigned>(_mm256_movemask_epi8(sharpS));
        if (_mm256_movemask_epi8(_mm256_or_si256(WideTaken<kRule>(units), sharpS)) != -1 ||
            __builtin_popcount(sharpMask) > 2) {
            break;
        }
        const __m256i mapped = WideMapped<kRule>(units);
        if (sharpMask == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), mapped);
            out += 16;
            continue;
        }
        // Lanes after the sharp s move up by one; the shift crosses the two halves.
        const int at = __builtin_ctz(sharpMask) / 2;
        const __m256i up = _mm256_alignr_epi8(mapped, _mm256_permute2x128_si256(mapped, mapped, 0x08), 14);
        const __m256i after =
            _mm256_cmpgt_epi16(_mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                               _mm256_set1_epi16(static_cast<short>(at)));
        __m256i spread = _mm256_blendv_epi8(mapped, up, after);
        spread = _mm256_blendv_epi8(spread, WideUnits(kRule.mSharpSUnit),
                                    _mm256_cmpeq_epi16(spread, WideUnits(kRule.mSharpS)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), spread);
        out[16] =
            at == 15 ? kRule.mSharpSUnit : static_cast<unsigned short>(_mm256_extract_epi16(mapped, 15));
        out += 17;
    }
    ioOut = out;
    return done;
}

// Adds to ioLength what whole blocks map to while MeasureBlock's test holds for them; returns how
// many units that was.
template <const BlockRule& kRule>
[[gnu::target("avx2")]] std::size_t MeasureWideBlocks(const unsigned short* inText, std::size_t inCount,
                                                      std::size_t& ioLength) {
    std::size_t done = 0;
    for (; inCount - done >= 16; done += 16) {
        const __m256i units = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(inText + done));
        const __m256i indexed =
            _mm256_or_si256(WideInRange(units, 0x0100, 0x24E9), WideInRange(units, 0xFB00, 0xFB17));
        if (!_mm256_testz_si256(indexed, indexed)) break;
        // Two bits per lane.
        unsigned sharpS =
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(units, WideUnits(kRule.mSharpS))));
        std::size_t bits = 0;
        for (; sharpS != 0; sharpS &= sharpS - 1) ++bits;
        ioLength += 16 + bits / 2;
    }
    return done;
}

#endif

// The rule is a template argument so that its values are constants the compiler keeps in
// registers: read from memory, they would be loaded again after every store into the result.
template <const BlockRule& kRule>
UTF16String ConvertCaseBlocks(const UTF16String& inText, UTF16String CaseEntry::*inMember,
                              [[maybe_unused]] bool inWide) {
    // Reached only for a non-empty text, so converting an empty one never fills the table.
    if (inText.empty()) return UTF16String();
    const CaseMap& map = GetCaseMap();
    const unsigned short* const text = inText.data();

    // Unit for unit into a result of the same length, as long as every mapping has one unit. A
    // block is stored whole even where it takes fewer units; the next step writes those again.
    const std::size_t size = inText.size();
    UTF16String result(size, 0);
    std::size_t i = 0;
    while (i < size) {
#if defined(__x86_64__)
        if (inWide) i += MapWideBlocks<kRule>(text + i, size - i, result.data() + i);
#endif
        if (size - i >= kBlock) {
            const std::size_t taken = MapBlock(kRule, text + i, result.data() + i);
            i += taken;
            if (taken == kBlock) continue;
        }
        if (i == size || !MapUnitInPlace(map, inMember, text[i], result.data() + i)) break;
        ++i;
    }
    if (i == size) return result;

    // From the first longer mapping on: measure the rest, then write it in place. No mapping is
    // shorter than its unit, so the stores of whole blocks stay within the result.
    std::size_t length = i;
    for (std::size_t k = i; k < size;) {
#if defined(__x86_64__)
        if (inWide) {
            k += MeasureWideBlocks<kRule>(text + k, size - k, length);
            if (k == size) break;
        }
#endif
        const std::size_t blockLength = size - k >= kBlock ? MeasureBlock(kRule, text + k) : 0;
        if (blockLength != 0) {
            length += blockLength;
            k += kBlock;
        } else {
            length += MappedLength(map, inMember, text[k++]);
        }
    }
    // Cut to what is written first, so that growing copies only that.
    result.resize(i);
    result.resize(length);
    unsigned short* out = result.data() + i;
    while (i < size) {
#if defined(__x86_64__)
        if (inWide) {
            i += MapWideGrowingBlocks<kRule>(text + i, size - i, out);
            if (i == size) break;
        }
#endif
        if (size - i >= kBlock) {
            const std::size_t taken = MapBlock(kRule, text + i, out);
            if (taken != kBlock) {
                const std::size_t written = MapSharpSBlock(kRule, text + i, out);
                if (written != 0) {
                    i += kBlock;
                    out += written;
                    continue;
                }
            }
            i += taken;
            out += taken;
            if (taken == kBlock) continue;
        }
        out = AppendMapped(map, inMember, text[i++], out);
    }
    return result;
}

#endif

}  // namespace

UTF16String ConvertCasePortable(const UTF16String& inText, UTF16String CaseEntry::*inMember) {
    if (inText.empty()) return UTF16String();
    const CaseMap& map = GetCaseMap();
    const std::size_t size = inText.size();
    UTF16String result(size, 0);
    std::size_t i = 0;
    while (i < size && MapUnitInPlace(map, inMember, inText[i], result.data() + i)) ++i;
    if (i == size) return result;
    std::size_t length = i;
    for (std::size_t k = i; k < size; ++k) length += MappedLength(map, inMember, inText[k]);
    result.resize(length);
    unsigned short* out = result.data() + i;
    for (; i < size; ++i) out = AppendMapped(map, inMember, inText[i], out);
    return result;
}

UTF16String ConvertCaseOn(const UTF16String& inText, UTF16String CaseEntry::*inMember, bool inWide) {
#if defined(__SSE2__)
    if (inMember == &CaseEntry::mUpper) return ConvertCaseBlocks<kUpperRule>(inText, inMember, inWide);
    if (inMember == &CaseEntry::mFold) return ConvertCaseBlocks<kFoldRule>(inText, inMember, inWide);
    return ConvertCaseBlocks<kLowerRule>(inText, inMember, inWide);
#else
    (void)inWide;
    return ConvertCasePortable(inText, inMember);
#endif
}

bool HasWideCaseBlocks() noexcept {
#if defined(__x86_64__)
    static const bool sWide = __builtin_cpu_supports("avx2");
    return sWide;
#else
    return false;
#endif
}

UTF16String ConvertCase(const UTF16String& inText, UTF16String CaseEntry::*inMember) {
    return ConvertCaseOn(inText, inMember, HasWideCaseBlocks());
}

}  // namespace impl

UTF16String LowerCase(const UTF16String& inText) { return impl::ConvertCase(inText, &impl::CaseEntry::mLower); }

UTF16String UpperCase(const UTF16String& inText) { return impl::ConvertCase(inText, &impl::CaseEntry::mUpper); }

UTF16String FoldCase(const UTF16String& inText) { return impl::ConvertCase(inText, &impl::CaseEntry::mFold); }

void ToLowerCase(UTF16String& ioText) { ioText = LowerCase(ioText); }

void ToUpperCase(UTF16String& ioText) { ioText = UpperCase(ioText); }

void ToFoldCase(UTF16String& ioText) { ioText = FoldCase(ioText); }

}  // namespace velmora::utility
