// Escaped character data and classic-locale numbers of the prop.map format.
#include "proplist/src/PropMapText.h"

#include "text/src/UTFConversionImpl.h"
#include "xml/src/ReservedEntities.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <type_traits>

namespace velmora::proplist::impl {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kCarriageReturn = "&#13;";

enum ByteClass : unsigned char { kCopy, kReserved, kCR, kForbidden, kLead };

constexpr std::array<unsigned char, 256> kByteClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (unsigned b = 0; b < 256; ++b) {
        if (b < 0x20)
            classes[b] = b == '\t' || b == '\n' ? kCopy : b == '\r' ? kCR : kForbidden;
        else if (!xml::impl::ReservedEntity(b).empty())
            classes[b] = kReserved;
        else
            classes[b] = b < 0x80 ? kCopy : kLead;
    }
    return classes;
}();

// Handles an ASCII character that is not copied as it is.
void AppendSpecialASCII(unsigned inUnit, UTF8String& ioOut) {
    switch (kByteClasses[inUnit]) {
        case kReserved: xml::impl::AppendASCII(ioOut, xml::impl::ReservedEntity(inUnit)); break;
        case kCR: xml::impl::AppendASCII(ioOut, kCarriageReturn); break;
        default: xml::impl::AppendASCII(ioOut, kReplacement); break;
    }
}

constexpr bool IsXMLCharacter(std::uint32_t inCodePoint) {
    return (inCodePoint < 0xD800 || inCodePoint > 0xDFFF) && inCodePoint != 0xFFFE && inCodePoint != 0xFFFF &&
           inCodePoint <= 0x10FFFF;
}

bool IsContinuation(unsigned char inByte) { return (inByte & 0xC0) == 0x80; }

// The length of the well-formed sequence of an XML character at inText, or 0, with in
// outConsumed how many bytes one U+FFFD stands for: a whole sequence that is complete in form
// but names no XML character (an overlong form, a surrogate, U+FFFE), else the bytes up to the
// first that cannot continue it.
std::size_t ValidSequence(const unsigned char* inText, std::size_t inLeft, std::size_t& outConsumed) {
    const unsigned char lead = inText[0];
    const std::size_t trail = lead >= 0xC0 && lead < 0xE0 ? 1 : lead >= 0xE0 && lead < 0xF0 ? 2 : lead >= 0xF0 && lead < 0xF8 ? 3 : 0;
    std::size_t have = 1;
    while (have <= trail && have < inLeft && IsContinuation(inText[have])) ++have;
    outConsumed = have;
    if (trail == 0 || have != trail + 1) return 0;
    std::uint32_t codePoint = lead & (0x3Fu >> trail);
    for (std::size_t i = 1; i <= trail; ++i) codePoint = (codePoint << 6) | (inText[i] & 0x3Fu);
    constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    return codePoint >= kSmallest[trail] && IsXMLCharacter(codePoint) ? have : 0;
}

template <class T>
constexpr bool kIsFloat = std::is_floating_point_v<T>;

bool IsClassicSpace(char inCharacter) {
    return inCharacter == ' ' || (inCharacter >= '\t' && inCharacter <= '\r');
}

bool IsDigit(char inCharacter) { return inCharacter >= '0' && inCharacter <= '9'; }

// Whether a decimal number that from_chars found out of range is too large (rather than too
// small): its decimal exponent, counted from its first significant digit, is positive.
bool MagnitudeAboveOne(const char* inFirst, const char* inLast) {
    long long exponent = 0;
    const char* p = inFirst;
    bool significant = false;
    for (; p != inLast && IsDigit(*p); ++p) {
        significant = significant || *p != '0';
        if (significant) ++exponent;
    }
    if (p != inLast && *p == '.')
        for (++p; p != inLast && IsDigit(*p); ++p) {
            if (!significant && *p == '0') --exponent;
            significant = significant || *p != '0';
        }
    if (p != inLast && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p != inLast && *p == '-';
        if (p != inLast && (*p == '-' || *p == '+')) ++p;
        long long written = 0;
        for (; p != inLast && IsDigit(*p); ++p) written = std::min(written * 10 + (*p - '0'), 1LL << 40);
        exponent += negative ? -written : written;
    }
    return exponent > 0;
}

// Plain decimals of a few digits, which most written values are, read without the general
// parser: their digits as an integer that T holds exactly, divided by a power of ten that T also
// holds exactly, give one correctly rounded division, the very value the parser rounds to.
template <class T, class Unit>
bool ReadShortDecimal(const Unit* inFirst, const Unit* inLast, T& outValue) noexcept {
    constexpr std::uint64_t kExactBelow = std::uint64_t{1} << std::numeric_limits<T>::digits;
    constexpr int kMostPlaces = std::is_same_v<T, float> ? 10 : 22;
    static constexpr auto kPowers = [] {
        std::array<T, kMostPlaces + 1> powers{};
        T power = 1;
        for (T& p : powers) {
            p = power;
            power *= 10;
        }
        return powers;
    }();
    std::uint64_t digits = 0;
    int count = 0;
    int places = -1;  // none before a point
    for (const Unit* p = inFirst; p != inLast; ++p) {
        if (*p == '.' && places < 0) {
            places = 0;
            continue;
        }
        const unsigned digit = static_cast<unsigned>(*p) - '0';
        if (digit > 9 || count == 18) return false;
        digits = digits * 10 + digit;
        ++count;
        if (places >= 0) ++places;
    }
    if (count == 0 || digits >= kExactBelow || places > kMostPlaces) return false;
    outValue = static_cast<T>(digits) / kPowers[static_cast<std::size_t>(std::max(places, 0))];
    return true;
}

template <class T>
T ReadUnsigned(bool inNegative, unsigned long long inMagnitude, bool inOverflow) {
    constexpr T kMax = std::numeric_limits<T>::max();
    if (inOverflow || inMagnitude > kMax) return kMax;
    const T value = static_cast<T>(inMagnitude);
    return inNegative ? static_cast<T>(T(0) - value) : value;
}

template <class T>
T ReadSigned(bool inNegative, unsigned long long inMagnitude, bool inOverflow) {
    using Unsigned = std::make_unsigned_t<T>;
    constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<T>::max());
    if (inNegative) {
        if (inOverflow || inMagnitude > kMax + 1) return std::numeric_limits<T>::min();
        return static_cast<T>(Unsigned(0) - static_cast<Unsigned>(inMagnitude));
    }
    return inOverflow || inMagnitude > kMax ? std::numeric_limits<T>::max() : static_cast<T>(inMagnitude);
}

// A number with nothing around it, as written documents hold them: an optional sign and the
// digits of an integer or of a short decimal, read straight from the units. False for any other
// text, which the general reader takes.
template <class T, class Unit>
bool ReadBareNumber(const Unit* inFirst, const Unit* inLast, T& outValue) noexcept {
    const bool negative = inFirst != inLast && *inFirst == '-';
    if (inFirst != inLast && (*inFirst == '-' || *inFirst == '+')) ++inFirst;
    if constexpr (kIsFloat<T>) {
        T magnitude = 0;
        if (!ReadShortDecimal(inFirst, inLast, magnitude)) return false;
        outValue = negative ? -magnitude : magnitude;
    } else {
        // 18 digits never overflow the magnitude.
        if (inFirst == inLast || inLast - inFirst > 18) return false;
        unsigned long long magnitude = 0;
        for (const Unit* p = inFirst; p != inLast; ++p) {
            const unsigned digit = static_cast<unsigned>(*p) - '0';
            if (digit > 9) return false;
            magnitude = magnitude * 10 + digit;
        }
        if constexpr (std::is_signed_v<T>)
            outValue = ReadSigned<T>(negative, magnitude, false);
        else
            outValue = ReadUnsigned<T>(negative, magnitude, false);
    }
    return true;
}

// The significant digits of the shortest text that reads back as inValue.
template <class T>
int ShortestDigits(T inValue) {
    char text[48];
    const char* const end = std::to_chars(text, text + sizeof text, inValue, std::chars_format::scientific).ptr;
    const char* const mantissaEnd = std::find(static_cast<const char*>(text), end, 'e');
    return static_cast<int>(std::count_if(static_cast<const char*>(text), mantissaEnd, IsDigit));
}

// The six-digit general text of inValue when a decimal of at most six significant digits with
// 1e-4 <= |d| < 1e6, as most stored values are, rounds to it; else null. That decimal is the
// nearest six-digit one to the value, so it is what the general formatter gives, in fixed notation
// with its trailing zeros dropped, and it reads back. Written here from its digits, which costs a
// fraction of the general formatter.
char* FormatShortDecimal(double inValue, char* outText) noexcept {
    constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    constexpr std::uint64_t kLimit = 1000000;  // six digits
    const double magnitude = std::fabs(inValue);
    if (!(magnitude >= 1e-4 && magnitude < 1e6)) return nullptr;
    std::uint64_t digits = 0;
    int places = 0;
    for (;; ++places) {
        if (places == static_cast<int>(std::size(kPowers))) return nullptr;
        const double scaled = magnitude * kPowers[places];
        if (scaled >= kLimit - 0.5) return nullptr;
        digits = static_cast<std::uint64_t>(scaled + 0.5);
        if (static_cast<double>(digits) / kPowers[places] == magnitude) break;
    }
    char number[8];
    const int count = static_cast<int>(std::to_chars(number, number + sizeof number, digits).ptr - number);
    // Below 1e-4 the general formatter switches to an exponent.
    if (count - 1 - places < -4) return nullptr;
    char* out = outText;
    if (std::signbit(inValue)) *out++ = '-';
    const int whole = count - places;
    if (whole <= 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = whole; i < 0; ++i) *out++ = '0';
    }
    for (int i = 0; i < count; ++i) {
        if (i == whole && whole > 0) *out++ = '.';
        *out++ = number[i];
    }
    return out;
}

template <class T>
void AppendFloatingPoint(T inValue, UTF8String& ioOut) {
    constexpr int kPlain = 6;
    constexpr int kMost = std::numeric_limits<T>::max_digits10;
    char text[48];
    if (const char* end = FormatShortDecimal(inValue, text)) {
        ioOut.append(reinterpret_cast<const unsigned char*>(text), static_cast<std::size_t>(end - text));
        return;
    }
    const auto format = [&](int inPrecision) {
        const double widened = inValue;
        return std::to_chars(text, text + sizeof text, widened, std::chars_format::general, inPrecision).ptr;
    };
    const auto readsBack = [&](const char* inEnd) {
        return ReadNumber<T>(std::string_view(text, static_cast<std::size_t>(inEnd - text))) == inValue;
    };
    const char* end = format(kPlain);
    if (std::isfinite(inValue) && !readsBack(end)) {
        // Near a power of two the correctly rounded text of the shortest length can still miss.
        int precision = std::max(kPlain + 1, ShortestDigits(inValue));
        end = format(precision);
        while (precision < kMost && !readsBack(end)) end = format(++precision);
    }
    ioOut.append(reinterpret_cast<const unsigned char*>(text), static_cast<std::size_t>(end - text));
}

}  // namespace

void AppendEscapedText(std::span<const unsigned char> inText, UTF8String& ioOut) {
    const unsigned char* p = inText.data();
    const unsigned char* const end = p + inText.size();
    while (p != end) {
        const unsigned char* run = p;
        while (p != end && kByteClasses[*p] == kCopy) ++p;
        ioOut.append(run, p);
        if (p == end) break;
        if (kByteClasses[*p] != kLead) {
            AppendSpecialASCII(*p++, ioOut);
            continue;
        }
        std::size_t consumed = 0;
        if (const std::size_t length = ValidSequence(p, static_cast<std::size_t>(end - p), consumed)) {
            ioOut.append(p, p + length);
        } else {
            xml::impl::AppendASCII(ioOut, kReplacement);
        }
        p += consumed;
    }
}

void AppendEscapedText(const UTF16String& inText, UTF8String& ioOut) {
    ioOut.reserve(ioOut.size() + inText.size());
    for (std::size_t i = 0; i < inText.size(); ++i) {
        std::uint32_t unit = inText[i];
        if (unit < 0x80) {
            if (kByteClasses[unit] == kCopy)
                ioOut.push_back(static_cast<unsigned char>(unit));
            else
                AppendSpecialASCII(unit, ioOut);
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < inText.size() && inText[i + 1] >= 0xDC00 &&
            inText[i + 1] <= 0xDFFF)
            unit = 0x10000 + ((unit - 0xD800) << 10) + (inText[++i] - 0xDC00u);
        if (IsXMLCharacter(unit)) {
            unsigned char bytes[4];
            ioOut.append(bytes, utility::impl::EncodeUTF8(unit, bytes));
        } else {
            xml::impl::AppendASCII(ioOut, kReplacement);
        }
    }
}

void AppendNumber(unsigned long long inValue, UTF8String& ioOut) {
    char text[24];
    ioOut.append(reinterpret_cast<const unsigned char*>(text), std::to_chars(text, text + sizeof text, inValue).ptr - text);
}

void AppendNumber(long long inValue, UTF8String& ioOut) {
    char text[24];
    ioOut.append(reinterpret_cast<const unsigned char*>(text), std::to_chars(text, text + sizeof text, inValue).ptr - text);
}

void AppendNumber(float inValue, UTF8String& ioOut) { AppendFloatingPoint(inValue, ioOut); }
void AppendNumber(double inValue, UTF8String& ioOut) { AppendFloatingPoint(inValue, ioOut); }

template <class T>
T ReadNumber(std::string_view inText) noexcept {
    const char* p = inText.data();
    const char* const end = p + inText.size();
    while (p != end && IsClassicSpace(*p)) ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // The sign is taken here; one that from_chars would take as well is a second sign.
    if (p == end || *p == '-') return T(0);
    if constexpr (kIsFloat<T>) {
        T value = 0;
        if (ReadShortDecimal(p, end, value)) return negative ? -value : value;
        const auto [last, error] = std::from_chars(p, end, value, std::chars_format::general);
        if (last == p) return T(0);
        // A stream takes an "e" after the digits as the start of an exponent and fails when no
        // digit follows; from_chars leaves such an "e" unread and keeps the digits before it.
        if (last != end && (*last == 'e' || *last == 'E') && (IsDigit(last[-1]) || last[-1] == '.')) return T(0);
        if (error == std::errc::result_out_of_range)
            value = MagnitudeAboveOne(p, last) ? std::numeric_limits<T>::max() : T(0);
        return negative ? -value : value;
    } else {
        unsigned long long magnitude = 0;
        const auto [last, error] = std::from_chars(p, end, magnitude);
        if (last == p) return T(0);
        const bool overflow = error == std::errc::result_out_of_range;
        if constexpr (std::is_signed_v<T>)
            return ReadSigned<T>(negative, magnitude, overflow);
        else
            return ReadUnsigned<T>(negative, magnitude, overflow);
    }
}

template <class T>
T ReadNumber(const UTF16String& inText) {
    T value;
    if (ReadBareNumber(inText.data(), inText.data() + inText.size(), value)) return value;
    // Only ASCII can belong to a number: the word after the white space is copied, in place
    // when it is short.
    std::size_t start = 0;
    while (start < inText.size() && inText[start] < 0x80 && IsClassicSpace(static_cast<char>(inText[start]))) ++start;
    char local[64];
    std::size_t stop = start;
    for (; stop < inText.size() && stop - start < sizeof local; ++stop) {
        const unsigned unit = inText[stop];
        if (unit >= 0x80 || IsClassicSpace(static_cast<char>(unit))) break;
        local[stop - start] = static_cast<char>(unit);
    }
    if (stop - start < sizeof local || stop == inText.size() || inText[stop] >= 0x80 ||
        IsClassicSpace(static_cast<char>(inText[stop])))
        return ReadNumber<T>(std::string_view(local, stop - start));
    while (stop < inText.size() && inText[stop] < 0x80 && !IsClassicSpace(static_cast<char>(inText[stop]))) ++stop;
    std::string heap(stop - start, '\0');
    for (std::size_t i = start; i < stop; ++i) heap[i - start] = static_cast<char>(inText[i]);
    return ReadNumber<T>(heap);
}

#define VELMORA_READ_NUMBER(T)                              \
    template T ReadNumber<T>(std::string_view) noexcept; \
    template T ReadNumber<T>(const UTF16String&);
VELMORA_READ_NUMBER(unsigned short)
VELMORA_READ_NUMBER(std::uint32_t)
VELMORA_READ_NUMBER(std::int32_t)
VELMORA_READ_NUMBER(long long)
VELMORA_READ_NUMBER(unsigned long long)
VELMORA_READ_NUMBER(float)
VELMORA_READ_NUMBER(double)
#undef VELMORA_READ_NUMBER

}  // namespace velmora::proplist::impl
