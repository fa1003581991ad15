// Conversion between UTF-8 and UTF-16: the exported functions and the converters under them.
#include "velmora/utility/UTFConversion.h"

#include "text/src/UTFConversionImpl.h"
#include "text/src/UTFKernels.h"

#include <cstring>

namespace velmora::utility {
namespace impl {
namespace {

constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;
constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

constexpr bool IsContinuation(unsigned char inByte) { return (inByte & 0xC0) == 0x80; }

// Copies the run of ASCII bytes at ioSource eight at a time, as long as both sides have room
// for a whole word; the caller handles the tail and whatever stops the run.
void CopyASCIIWords(const unsigned char*& ioSource, const unsigned char* inSourceEnd,
                    unsigned short*& ioTarget, const unsigned short* inTargetEnd) noexcept {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    while (inSourceEnd - ioSource >= 8 && inTargetEnd - ioTarget >= 8) {
        std::uint64_t word;
        std::memcpy(&word, ioSource, sizeof word);
        if ((word & kHighBits) != 0) return;
        for (int i = 0; i < 8; ++i) ioTarget[i] = ioSource[i];
        ioSource += 8;
        ioTarget += 8;
    }
}

// The bytes that the units [inText, first NUL) take in UTF-8. Every unit from 0x800 on counts
// three, and each pair, a high surrogate right before a low one, two less: a low surrogate is
// never the first half, so pairs never overlap.
std::size_t EncodedLength(const unsigned short* inText) noexcept {
    std::size_t bytes = 0;
    for (const unsigned short* p = inText; *p != 0; ++p) {
        const unsigned short unit = *p;
        bytes += 1 + (unit >= 0x80) + (unit >= 0x800);
        if (IsHighSurrogate(unit) && IsLowSurrogate(p[1])) bytes -= 2;  // p[1] exists: *p is not NUL
    }
    return bytes;
}

// Writes the unit at ioText, with its low half when it is the high half of a pair, and moves
// both cursors past what it took and wrote.
inline void EncodeUnit(const unsigned short*& ioText, unsigned char*& ioOut) noexcept {
    const unsigned short* p = ioText;
    unsigned char* out = ioOut;
    const std::uint32_t unit = *p;
    if (unit < 0x80) {
        *out++ = static_cast<unsigned char>(unit);
    } else if (unit < 0x800) {
        *out++ = static_cast<unsigned char>(kUTF8LeadMarks[2] | (unit >> 6));
        *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    } else if (IsHighSurrogate(*p) && IsLowSurrogate(p[1])) {
        const std::uint32_t value = ((unit - 0xD800) << 10) + (p[1] - 0xDC00u) + 0x10000;
        ++p;
        *out++ = static_cast<unsigned char>(kUTF8LeadMarks[4] | (value >> 18));
        *out++ = static_cast<unsigned char>(0x80 | ((value >> 12) & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | ((value >> 6) & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | (value & 0x3F));
    } else {
        // Any other unit, a surrogate without its partner included, takes three bytes.
        *out++ = static_cast<unsigned char>(kUTF8LeadMarks[3] | (unit >> 12));
        *out++ = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    }
    ioText = p + 1;
    ioOut = out;
}

}  // namespace

bool IsLegalUTF8Sequence(const unsigned char* inSequence, int inLength) noexcept {
    if (inLength < 1 || inLength > 4) return false;
    for (int i = inLength - 1; i >= 2; --i)
        if (inSequence[i] < 0x80 || inSequence[i] > 0xBF) return false;
    const unsigned char lead = inSequence[0];
    if (inLength >= 2) {
        const unsigned char second = inSequence[1];
        if (second > 0xBF) return false;
        switch (lead) {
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

ConversionResult UTF8to16Portable(const unsigned char*& ioSource, const unsigned char* inSourceEnd,
                                  unsigned short*& ioTarget, unsigned short* inTargetEnd) noexcept {
    const unsigned char* source = ioSource;
    unsigned short* target = ioTarget;
    ConversionResult result = kConversionOK;
    while (source < inSourceEnd) {
        if (*source < 0x80) {
            CopyASCIIWords(source, inSourceEnd, target, inTargetEnd);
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
        // The two-, three- and four-byte forms are decoded directly. Whatever they do not take,
        // a sequence cut short or illegal and a full target included, goes the general way.
        const unsigned char lead = *source;
        if (target < inTargetEnd) {
            const std::ptrdiff_t left = inSourceEnd - source;
            if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && IsContinuation(source[1])) {
                *target++ = static_cast<unsigned short>(((lead & 0x1F) << 6) | (source[1] & 0x3F));
                source += 2;
                continue;
            }
            if ((lead & 0xF0) == 0xE0 && left >= 3 && IsContinuation(source[1]) && IsContinuation(source[2]) &&
                (lead != 0xE0 || source[1] >= 0xA0)) {
                *target++ = static_cast<unsigned short>(((lead & 0x0F) << 12) | ((source[1] & 0x3F) << 6) |
                                                        (source[2] & 0x3F));
                source += 3;
                continue;
            }
            if (lead >= 0xF0 && lead <= 0xF4 && left >= 4 && inTargetEnd - target >= 2 && IsContinuation(source[1]) &&
                IsContinuation(source[2]) && IsContinuation(source[3]) && (lead != 0xF0 || source[1] >= 0x90) &&
                (lead != 0xF4 || source[1] <= 0x8F)) {
                const std::uint32_t value = (static_cast<std::uint32_t>(lead & 0x07) << 18) |
                                            ((source[1] & 0x3Fu) << 12) | ((source[2] & 0x3Fu) << 6) |
                                            (source[3] & 0x3Fu);
                *target++ = static_cast<unsigned short>(0xD800 + ((value - 0x10000) >> 10));
                *target++ = static_cast<unsigned short>(0xDC00 + ((value - 0x10000) & 0x3FF));
                source += 4;
                continue;
            }
        }
        const int trail = kUTF8TrailCounts[lead];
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
            if (target + 1 >= inTargetEnd) {
                source = sequence;
                result = kTargetExhausted;
                break;
            }
            value -= 0x10000;
            *target++ = static_cast<unsigned short>(0xD800 + (value >> 10));
            *target++ = static_cast<unsigned short>(0xDC00 + (value & 0x3FF));
        }
    }
    ioSource = source;
    ioTarget = target;
    return result;
}

void UTF16to8Portable(const unsigned short* inText, std::size_t inLengthHint, UTF8String& outResult) {
    const std::size_t start = outResult.size();
    if (inLengthHint == 0 || inLengthHint >= 4) {
        std::size_t count = 0;
        unsigned short seen = 0;
        for (; inText[count] != 0; ++count) seen |= inText[count];
        if (seen < 0x80) {
            outResult.resize(start + count);
            unsigned char* out = outResult.data() + start;
            for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(inText[i]);
            return;
        }
    }

    outResult.resize(start + EncodedLength(inText));
    unsigned char* out = outResult.data() + start;
    for (const unsigned short* p = inText; *p != 0;) EncodeUnit(p, out);
}

namespace {

const UTFKernels* KernelsFor(UTFPath inPath) noexcept {
#if defined(__x86_64__)
    if (inPath == UTFPath::kSSE2) return &kSSE2Kernels;
    if (inPath == UTFPath::kAVX2) return &kAVX2Kernels;
#endif
    (void)inPath;
    return nullptr;
}

// The best path, chosen once at first use.
UTFPath BestPath() noexcept {
    static const UTFPath sBest = [] {
#if defined(__x86_64__)
        if (IsUTFPathAvailable(UTFPath::kAVX2)) return UTFPath::kAVX2;
        return UTFPath::kSSE2;
#else
        return UTFPath::kPortable;
#endif
    }();
    return sBest;
}

// The exact converter runs this far past a block that the vector code left to it before the
// vector code tries again; far enough to pass any one sequence.
constexpr std::ptrdiff_t kExactStretch = 64;

ConversionResult DecodeWith(const UTFKernels& inKernels, const unsigned char*& ioSource,
                            const unsigned char* inSourceEnd, unsigned short*& ioTarget,
                            unsigned short* inTargetEnd) noexcept {
    const unsigned char* const origin = ioSource;
    for (;;) {
        inKernels.mDecodeBlocks(origin, ioSource, inSourceEnd, ioTarget, inTargetEnd);
        if (inSourceEnd - ioSource <= kExactStretch)
            return UTF8to16Portable(ioSource, inSourceEnd, ioTarget, inTargetEnd);
        // Stopped short of the stretch's end, the exact converter gives the same result as over
        // the whole input: it looks at no byte beyond the sequence it is on. A sequence cut by
        // the stretch's end is only where the vector code starts again.
        const ConversionResult result =
            UTF8to16Portable(ioSource, ioSource + kExactStretch, ioTarget, inTargetEnd);
        if (result == kSourceIllegal || result == kTargetExhausted) return result;
    }
}

// Appends the UTF-8 text of inText[0, first NUL or inLength); inText[inLength] must be readable.
void EncodeWith(const UTFKernels& inKernels, const unsigned short* inText, std::size_t inLength,
                UTF8String& outResult) {
    const unsigned short* const end = inText + inLength;
    const unsigned short* measured = inText;
    std::size_t bytes = inKernels.mMeasureBlocks(measured, end);
    // The rest is short or holds the NUL; a pair may straddle into it, which EncodedLength
    // counts from its low half on the same terms.
    const unsigned short* stop = measured;
    while (stop != end && *stop != 0) {
        const unsigned short unit = *stop;
        bytes += 1 + (unit >= 0x80) + (unit >= 0x800);
        if (IsHighSurrogate(unit) && IsLowSurrogate(stop[1])) bytes -= 2;
        ++stop;
    }

    const std::size_t start = outResult.size();
    outResult.resize(start + bytes);
    unsigned char* out = outResult.data() + start;
    unsigned char* const outEnd = out + bytes;
    const unsigned short* p = inText;
    while (p < stop) {
        inKernels.mEncodeBlocks(inText, p, stop, out, outEnd);
        // The tail: unit by unit, a pair taken whole.
        const unsigned short* const stretchEnd = stop - p > 8 ? p + 8 : stop;
        while (p < stretchEnd) EncodeUnit(p, out);
    }
}

}  // namespace

bool IsUTFPathAvailable(UTFPath inPath) noexcept {
    switch (inPath) {
        case UTFPath::kPortable:
            return true;
#if defined(__x86_64__)
        case UTFPath::kSSE2:
            return true;
        case UTFPath::kAVX2:
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#endif
        default:
            return false;
    }
}

ConversionResult UTF8to16On(UTFPath inPath, const unsigned char*& ioSource, const unsigned char* inSourceEnd,
                            unsigned short*& ioTarget, unsigned short* inTargetEnd) noexcept {
    const UTFKernels* kernels = KernelsFor(inPath);
    if (kernels == nullptr) return UTF8to16Portable(ioSource, inSourceEnd, ioTarget, inTargetEnd);
    return DecodeWith(*kernels, ioSource, inSourceEnd, ioTarget, inTargetEnd);
}

void UTF16to8On(UTFPath inPath, const unsigned short* inText, std::size_t inLengthHint,
                UTF8String& outResult) {
    const UTFKernels* kernels = KernelsFor(inPath);
    // A hint of one to three units skips the scan; the portable encoder is the general one.
    if (kernels == nullptr || (inLengthHint >= 1 && inLengthHint <= 3))
        return UTF16to8Portable(inText, inLengthHint, outResult);
    // The hint may run past the NUL, so only the NUL bounds what may be read.
    std::size_t length = 0;
    while (inText[length] != 0) ++length;
    EncodeWith(*kernels, inText, length, outResult);
}

void UTF16to8Bounded(UTFPath inPath, const unsigned short* inText, std::size_t inLength,
                     UTF8String& outResult) {
    const UTFKernels* kernels = KernelsFor(inPath);
    if (kernels == nullptr) return UTF16to8Portable(inText, inLength, outResult);
    EncodeWith(*kernels, inText, inLength, outResult);
}

ConversionResult UTF8to16Impl(const unsigned char*& ioSource, const unsigned char* inSourceEnd,
                              unsigned short*& ioTarget, unsigned short* inTargetEnd) noexcept {
    return UTF8to16On(BestPath(), ioSource, inSourceEnd, ioTarget, inTargetEnd);
}

void UTF16to8Impl(const unsigned short* inText, std::size_t inLengthHint, UTF8String& outResult) {
    UTF16to8On(BestPath(), inText, inLengthHint, outResult);
}

}  // namespace impl

UTF16String UTF8to16(const UTF8String& inText) {
    // No byte yields more than one unit, so the result sized by the byte count never runs out:
    // the text is decoded straight into it, and cutting it to length moves nothing.
    UTF16String result(inText.size(), 0);
    const unsigned char* source = inText.data();
    unsigned short* target = result.data();
    impl::UTF8to16Impl(source, source + inText.size(), target, target + result.size());
    result.resize(static_cast<std::size_t>(target - result.data()));
    // Text of mostly three-byte characters (CJK) would keep three times the room it needs.
    if (2 * result.size() < inText.size()) result.shrink_to_fit();
    return result;
}

UTF8String UTF16to8(const UTF16String& inText) {
    UTF8String result;
    // The string's terminator makes every unit up to its size readable, so the vector code may
    // measure and convert within it without a scan for the NUL first.
    impl::UTF16to8Bounded(impl::BestPath(), inText.c_str(), inText.size(), result);
    return result;
}

UTF8String UTF16to8(const unsigned short* inText) {
    UTF8String result;
    impl::UTF16to8Impl(inText, 0, result);
    return result;
}

UTF16String AsciiToUTF16(const char* inText) {
    return UTF8to16(UTF8String(AsciiToUTF8Impl(inText)));
}

const unsigned char* AsciiToUTF8Impl(const char* inText) {
    return reinterpret_cast<const unsigned char*>(inText);
}

}  // namespace velmora::utility
