// Numbers as display text and back, with the user's separators cached once per process.
#include "velmora/utility/NumberConversion.h"

#include "platform/base/UserLocale.h"
#include "text/src/NumberConversionImpl.h"
#include "velmora/utility/StringUtils.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <system_error>

namespace velmora::utility {
namespace impl {
namespace {

constexpr unsigned short kPoint = '.';
constexpr unsigned short kComma = ',';
constexpr unsigned short kIdeographicComma = 0x3001;
constexpr unsigned short kIdeographicFullStop = 0x3002;

constexpr bool IsDigit(unsigned short inUnit) { return inUnit >= '0' && inUnit <= '9'; }

// The decimal separator in the low half, the thousands separator in the high half; 0 until
// filled. One word, so that no reader sees one separator without the other.
std::atomic<std::uint32_t> sSeparators{0};
std::mutex sSeparatorsFill;

constexpr std::uint32_t Pack(unsigned short inDecimal, unsigned short inThousands) {
    return inDecimal | (std::uint32_t{inThousands} << 16);
}

std::uint32_t FillSeparators() {
    const std::lock_guard<std::mutex> lock(sSeparatorsFill);
    std::uint32_t packed = sSeparators.load(std::memory_order_relaxed);
    if (packed != 0) return packed;
    unsigned short decimal = kPoint;
    unsigned short thousands = kComma;
    std::uint16_t reportedDecimal = 0;
    std::uint16_t reportedThousands = 0;
    // An empty separator would put NUL units into display text, and a decimal separator of 0
    // would leave the cache looking unfilled: it counts as not reported.
    if (platform::GetUserNumberSeparators(reportedDecimal, reportedThousands)) {
        if (reportedDecimal != 0) decimal = reportedDecimal;
        if (reportedThousands != 0) thousands = reportedThousands;
    }
    packed = Pack(decimal, thousands);
    sSeparators.store(packed, std::memory_order_release);
    return packed;
}

std::uint32_t Separators() {
    const std::uint32_t packed = sSeparators.load(std::memory_order_acquire);
    return packed != 0 ? packed : FillSeparators();
}

constexpr unsigned short DecimalOf(std::uint32_t inPacked) { return static_cast<unsigned short>(inPacked); }
constexpr unsigned short ThousandsOf(std::uint32_t inPacked) { return static_cast<unsigned short>(inPacked >> 16); }

unsigned short FoldWideUnit(unsigned short inUnit) {
    if (inUnit == kIdeographicComma) return kComma;
    if (inUnit == kIdeographicFullStop) return kPoint;
    ToNumericCase(inUnit);
    return inUnit;
}

// One unit of a number text in the user's form, in the classic form: folded first, so that a
// full-width "." or "," counts as the ASCII one.
unsigned short ClassicUnit(unsigned short inUnit, std::uint32_t inSeparators) {
    if (inUnit >= kIdeographicComma) inUnit = FoldWideUnit(inUnit);
    if (inUnit == DecimalOf(inSeparators)) return kPoint;
    if (inUnit == ThousandsOf(inSeparators)) return kComma;
    return inUnit;
}

// What an ASCII unit is to the number reader.
enum class Role : unsigned char { kOther, kEnd, kBlank, kGroupSeparator, kSign, kNumeric };

constexpr Role RoleOf(unsigned inUnit) {
    if (inUnit == 0) return Role::kEnd;
    if (inUnit == ' ' || (inUnit >= '\t' && inUnit <= '\r')) return Role::kBlank;
    if (inUnit == ',') return Role::kGroupSeparator;
    if (inUnit == '+' || inUnit == '-') return Role::kSign;
    if ((inUnit >= '0' && inUnit <= '9') || inUnit == '.' || inUnit == 'e' || inUnit == 'E') return Role::kNumeric;
    return Role::kOther;
}

struct RoleTable {
    Role mRoles[0x80];
    constexpr RoleTable() : mRoles() {
        for (unsigned unit = 0; unit < 0x80; ++unit) mRoles[unit] = RoleOf(unit);
    }
};

constexpr RoleTable kRoles;

// The reader for one form of the text; see ReadNumber.
template <bool kUserForm>
double ReadNumberIn(const unsigned short* inBegin, const unsigned short* inEnd, unsigned short inSkipped) {
    const std::uint32_t separators = kUserForm && inBegin != inEnd ? Separators() : Pack(kPoint, kComma);
    // The usual short numbers stay on the stack; a long run of digits moves to the heap, since
    // every digit can change the value.
    char inlineText[64];
    std::string spilled;
    std::size_t length = 0;
    const auto append = [&](char inChar) {
        if (length < sizeof(inlineText)) {
            inlineText[length] = inChar;
        } else {
            if (length == sizeof(inlineText)) spilled.assign(inlineText, length);
            spilled.push_back(inChar);
        }
        ++length;
    };

    bool leading = true;
    bool plus = false;
    for (const unsigned short* p = inBegin; p != inEnd; ++p) {
        unsigned short unit = *p;
        if (unit == inSkipped) {
            if (unit == 0) break;
            continue;
        }
        if (kUserForm) unit = ClassicUnit(unit, separators);
        if (unit >= 0x80) break;
        const char c = static_cast<char>(unit);
        const Role role = kRoles.mRoles[unit];
        if (role == Role::kNumeric) {
            leading = false;
            append(c);
            continue;
        }
        if (role == Role::kGroupSeparator || (role == Role::kBlank && leading)) continue;
        if (role != Role::kSign) break;
        if (leading) {
            leading = false;
            // from_chars takes no "+"; the value is the same without it.
            if (c == '+') {
                plus = true;
                continue;
            }
        } else if (plus && length == 0) {
            break;
        }
        append(c);
    }
    const char* const text = length <= sizeof(inlineText) ? inlineText : spilled.data();
    double value = 0;
    // Out of range, or no number, leaves value untouched: 0.
    std::from_chars(text, text + length, value);
    return value;
}

}  // namespace

void LoadLocaleSeparators() { Separators(); }

unsigned short GetDecimalSeparator() { return DecimalOf(Separators()); }

unsigned short GetThousandsSeparator() { return ThousandsOf(Separators()); }

void ResetLocaleSeparatorsForTesting() { sSeparators.store(0, std::memory_order_release); }

void FoldWidePunctuation(UTF16String& ioText) {
    for (unsigned short& unit : ioText)
        if (unit >= kIdeographicComma) unit = FoldWideUnit(unit);
}

double ReadNumber(const unsigned short* inBegin, const unsigned short* inEnd, bool inUserForm,
                  unsigned short inSkipped) {
    // Collects the characters that can belong to a number, after leading white space and
    // without commas, and lets from_chars take the longest number among them: a sign, digits
    // with one ".", and an exponent only once a digit follows its "e" ("12eggs" is 12, where a
    // stream would fail on "12e").
    return inUserForm ? ReadNumberIn<true>(inBegin, inEnd, inSkipped) : ReadNumberIn<false>(inBegin, inEnd, inSkipped);
}

}  // namespace impl

namespace {

constexpr std::size_t kLongestFixedText = 22;
constexpr int kDefaultDecimals = 6;
constexpr double kInt32Limit = 2147483648.0;

template <class Integer>
UTF16String DecimalText(Integer inValue) {
    char text[24];
    const std::to_chars_result written = std::to_chars(text, text + sizeof(text), inValue);
    return UTF16String(text, written.ptr);
}

// The fixed form of the non-negative (or NaN) inMagnitude into outText; false when it would be
// longer than 22 characters or start with "-", where the exponent form takes over.
bool FormatFixed(double inMagnitude, int inDecimals, char* outText, std::size_t& outLength) {
    if (inDecimals == 0) {
        const double whole = std::floor(inMagnitude + 0.5);
        // A whole number beyond the 32-bit range, and NaN, would convert to the most negative
        // 32-bit integer, whose text starts with "-".
        if (!(whole < kInt32Limit)) return false;
        const std::to_chars_result written =
            std::to_chars(outText, outText + kLongestFixedText, static_cast<std::int32_t>(whole));
        outLength = static_cast<std::size_t>(written.ptr - outText);
        return true;
    }
    const int decimals = inDecimals < 0 ? kDefaultDecimals : inDecimals;
    // A finite value needs a digit and the point besides its decimals: measure before writing.
    if (std::isfinite(inMagnitude) && decimals > static_cast<int>(kLongestFixedText) - 2) return false;
    const std::to_chars_result written =
        std::to_chars(outText, outText + kLongestFixedText, inMagnitude, std::chars_format::fixed, decimals);
    if (written.ec != std::errc() || outText[0] == '-') return false;
    outLength = static_cast<std::size_t>(written.ptr - outText);
    return true;
}

}  // namespace

void InternationalizeNum(UTF16String& ioText) {
    const std::size_t size = ioText.size();
    for (std::size_t i = 0; i + 1 < size; ++i) {
        const unsigned short unit = ioText[i];
        if ((unit == impl::kPoint || unit == impl::kComma) && impl::IsDigit(ioText[i + 1]))
            ioText[i] = unit == impl::kPoint ? impl::GetDecimalSeparator() : impl::GetThousandsSeparator();
    }
}

void DeInternationalizeNum(UTF16String& ioText) {
    if (ioText.empty()) return;
    const std::uint32_t separators = impl::Separators();
    for (unsigned short& unit : ioText) unit = impl::ClassicUnit(unit, separators);
}

UTF16String NumberToString(long inValue) { return DecimalText(inValue); }

UTF16String NumberToString(long long inValue) { return DecimalText(inValue); }

UTF16String NumberToHexString(long inValue) {
    char text[8];
    const std::to_chars_result written = std::to_chars(text, text + sizeof(text), static_cast<std::uint32_t>(inValue), 16);
    UTF16String result(text, written.ptr);
    for (unsigned short& unit : result)
        if (unit >= 'a') unit = static_cast<unsigned short>(unit - 'a' + 'A');
    return result;
}

double StringToNumber(const UTF16String& inText, Flags<unsigned short> inFlags) {
    return impl::ReadNumber(inText.data(), inText.data() + inText.size(), inFlags.IsClear(kNumberParse_NoLocale));
}

UTF16String NumberToString(double inValue, int inIntegerDigits, int inDecimals, Flags<unsigned short> inFlags) {
    const bool negative = inValue < 0;
    const bool zero = inValue == 0;
    const double magnitude = negative ? -inValue : zero ? 0.0 : inValue;

    // Room for the longest fixed text and for any exponent text ("-1.797693e+308").
    char core[32];
    std::size_t length = 0;
    const bool fixed = FormatFixed(magnitude, inDecimals, core, length);
    if (!fixed) {
        const std::to_chars_result written =
            std::to_chars(core, core + sizeof(core), magnitude, std::chars_format::scientific, kDefaultDecimals);
        length = static_cast<std::size_t>(written.ptr - core);
    }

    std::size_t integerLength = length;
    std::size_t padding = 0;
    bool group = false;
    const bool padWithSpaces = inFlags.IsSet(kNumberFormat_PadWithSpaces);
    if (fixed) {
        for (std::size_t i = 0; i < length; ++i) {
            if (core[i] == '.') {
                integerLength = i;
                break;
            }
        }
        if (inIntegerDigits > 0 && static_cast<std::size_t>(inIntegerDigits) > integerLength)
            padding = static_cast<std::size_t>(inIntegerDigits) - integerLength;
        group = inFlags.IsSet(kNumberFormat_GroupThousands);
        // Trimming only ever reaches the decimals, so it can be done before the rest is built.
        if (inFlags.IsSet(kNumberFormat_TrimZeros) && integerLength != length) {
            const std::size_t untrimmed = length;
            while (core[length - 1] == '0') --length;
            if (length != untrimmed && core[length - 1] == '.') --length;
        }
    }

    unsigned short sign = 0;
    if (negative)
        sign = '-';
    else if (inFlags.IsSet(kNumberFormat_PlusSign))
        sign = zero && inFlags.IsSet(kNumberFormat_NoSignForZero) ? 0 : '+';
    else if (inFlags.IsSet(kNumberFormat_SpaceSign))
        sign = ' ';

    const std::size_t integerWidth = padding + integerLength;
    const std::size_t separators = group && integerWidth > 3 ? (integerWidth - 1) / 3 : 0;
    UTF16String result((sign != 0 ? 1 : 0) + integerWidth + separators + (length - integerLength), 0);
    unsigned short* out = result.data();
    if (sign != 0) *out++ = sign;
    const unsigned short pad = padWithSpaces ? ' ' : '0';
    // The first group holds what the groups of three leave over.
    std::size_t untilSeparator = separators != 0 ? (integerWidth - 1) % 3 + 1 : integerWidth;
    for (std::size_t k = 0; k < integerWidth; ++k) {
        if (untilSeparator == 0) {
            // A separator among blanks would stand alone in the margin: it becomes a blank too.
            *out++ = padWithSpaces && k <= padding ? ' ' : ',';
            untilSeparator = 3;
        }
        *out++ = k < padding ? pad : static_cast<unsigned short>(core[k - padding]);
        --untilSeparator;
    }
    for (std::size_t i = integerLength; i < length; ++i) *out++ = static_cast<unsigned short>(core[i]);

    if (inFlags.IsClear(kNumberFormat_NoLocale)) InternationalizeNum(result);
    return result;
}

UTF16String NumberToString(double inValue) { return NumberToString(inValue, 1, 2, Flags<unsigned short>()); }

}  // namespace velmora::utility
