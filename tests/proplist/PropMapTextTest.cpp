// Numbers of prop.map text: bare ones are read, and short decimals written, by shortcuts past the
// general reader and formatter, which must land on the very values and texts those give.
#include "proplist/src/PropMapText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace velmora::proplist::impl {
namespace {

UTF16String Units(std::string_view inText) { return UTF16String(inText.begin(), inText.end()); }

// The correctly rounded value of a decimal without sign, as the general reader rounds it.
template <class T>
T Rounded(std::string_view inDigits) {
    T value = 0;
    std::from_chars(inDigits.data(), inDigits.data() + inDigits.size(), value, std::chars_format::general);
    return value;
}

template <class T>
void ExpectSameBits(T inRead, T inExpected, const std::string& inText) {
    if constexpr (sizeof(T) == 8)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(inRead), std::bit_cast<std::uint64_t>(inExpected)) << inText;
    else
        EXPECT_EQ(std::bit_cast<std::uint32_t>(inRead), std::bit_cast<std::uint32_t>(inExpected)) << inText;
}

// Up to 19 digits with the point anywhere or nowhere: within and beyond what T holds exactly.
TEST(PropMapTextTest, BareDecimalsReadAsTheGeneralReaderRoundsThem) {
    std::mt19937_64 random(25);
    for (int i = 0; i < 20000; ++i) {
        std::string digits;
        const int count = 1 + static_cast<int>(random() % 19);
        for (int d = 0; d < count; ++d) digits += static_cast<char>('0' + random() % 10);
        const int point = static_cast<int>(random() % (count + 2)) - 1;  // -1: none
        if (point >= 0) digits.insert(static_cast<std::size_t>(point), ".");
        if (digits == ".") continue;
        const char sign = "\0-+"[random() % 3];
        const std::string text = sign == 0 ? digits : sign + digits;
        const double expectedDouble = sign == '-' ? -Rounded<double>(digits) : Rounded<double>(digits);
        const float expectedFloat = sign == '-' ? -Rounded<float>(digits) : Rounded<float>(digits);
        ExpectSameBits(ReadNumber<double>(Units(text)), expectedDouble, text);
        ExpectSameBits(ReadNumber<float>(Units(text)), expectedFloat, text);
        ExpectSameBits(ReadNumber<double>(std::string_view(text)), expectedDouble, text);
        ExpectSameBits(ReadNumber<float>(std::string_view(text)), expectedFloat, text);
    }
}

TEST(PropMapTextTest, TextsAroundTheShortcutReadAsBefore) {
    struct Case {
        const char* mText;
        double mDouble;
    };
    const Case cases[] = {
        {"9007199254740993", 9007199254740992.0},  // 2^53 + 1: one digit too many to be exact
        {"0.1", 0.1},       {".5", 0.5},   {"5.", 5},        {"-0", -0.0},      {" 1.5", 1.5}, {"1.5 ", 1.5},
        {"1.2.3", 1.2},     {"1e3", 1000}, {"2.5E+x", 0},    {".", 0},          {"-", 0},      {"", 0},
        {"--1", 0},         {"+-1", 0},    {"0x10", 0},      {"1,5", 1},        {"1.5abc", 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mText);
        ExpectSameBits(ReadNumber<double>(Units(c.mText)), c.mDouble, c.mText);
    }
}

// Integers of up to 18 digits take the shortcut; the general reader's clamping and wrapping
// must come out the same.
TEST(PropMapTextTest, BareIntegersReadAsTheGeneralReaderDoes) {
    const char* const texts[] = {"0",  "-0", "+7", "-1", "65535", "65536", "4294967295", "4294967296", "-2147483648",
                                 "-2147483649", "123456789012345678", "-123456789012345678", "9223372036854775807",
                                 "-9223372036854775808", "18446744073709551615", "18446744073709551616", "007", "1a", ""};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::string_view bytes(text);
        EXPECT_EQ(ReadNumber<unsigned short>(Units(bytes)), ReadNumber<unsigned short>(bytes));
        EXPECT_EQ(ReadNumber<std::uint32_t>(Units(bytes)), ReadNumber<std::uint32_t>(bytes));
        EXPECT_EQ(ReadNumber<std::int32_t>(Units(bytes)), ReadNumber<std::int32_t>(bytes));
        EXPECT_EQ(ReadNumber<long long>(Units(bytes)), ReadNumber<long long>(bytes));
        EXPECT_EQ(ReadNumber<unsigned long long>(Units(bytes)), ReadNumber<unsigned long long>(bytes));
    }
    EXPECT_EQ(ReadNumber<std::int32_t>(Units("-2147483649")), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ReadNumber<std::uint32_t>(Units("-1")), 4294967295u);
    EXPECT_EQ(ReadNumber<unsigned short>(Units("65536")), 65535);
}

template <class T>
std::string Written(T inValue) {
    UTF8String text;
    AppendNumber(inValue, text);
    return std::string(text.begin(), text.end());
}

// What the general formatter writes: six significant digits, or the fewest more that read back.
template <class T>
std::string General(T inValue) {
    char text[48];
    const char* end = text;
    for (int precision = 6; precision <= std::numeric_limits<T>::max_digits10; ++precision) {
        end = std::to_chars(text, text + sizeof text, static_cast<double>(inValue), std::chars_format::general,
                            precision)
                  .ptr;
        T back = 0;
        std::from_chars(text, end, back, std::chars_format::general);
        if (back == inValue) break;
    }
    return std::string(static_cast<const char*>(text), end);
}

template <class T>
void ExpectWrittenAsBefore(T inValue) {
    const std::string written = Written(inValue);
    EXPECT_EQ(written, General(inValue));
    ExpectSameBits(ReadNumber<T>(std::string_view(written)), inValue, written);
}

// Short decimals are written from their digits rather than by the general formatter; the text
// must be the one the general formatter gives, and every text must read back.
TEST(PropMapTextTest, NumbersAreWrittenAsTheGeneralFormatterWritesThem) {
    const double edges[] = {1e-4, 0.0001234, 9.99999e-5, 0.1, 0.3, 1.0 / 3, 0.125, 99.5, 100, 1000, 123456, 999999,
                            999999.5, 999999.25, 1e6, 1e-5, 12.5e-4, 4.0625, -0.5, -124.875, 2e-308, 1.5e300};
    for (const double edge : edges) {
        ExpectWrittenAsBefore(edge);
        ExpectWrittenAsBefore(static_cast<float>(edge));
    }
    std::mt19937_64 random(104);
    for (int i = 0; i < 20000; ++i) {
        // A decimal of up to seven digits at a power of ten from 1e-6 to 1e6.
        const double digits = static_cast<double>(random() % 10000000);
        const int exponent = static_cast<int>(random() % 13) - 6 - 6;
        double decimal = digits;
        for (int e = 0; e < (exponent < 0 ? -exponent : exponent); ++e) decimal = exponent < 0 ? decimal / 10 : decimal * 10;
        if (random() % 2) decimal = -decimal;
        ExpectWrittenAsBefore(decimal);
        ExpectWrittenAsBefore(static_cast<float>(decimal));
        // Any double or float at all.
        const double any = std::bit_cast<double>(random());
        const float anyFloat = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(any)) ExpectWrittenAsBefore(any);
        if (std::isfinite(anyFloat)) ExpectWrittenAsBefore(anyFloat);
    }
}

}  // namespace
}  // namespace velmora::proplist::impl
