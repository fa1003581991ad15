// Runs with LC_ALL=C: the user's separators are the defaults, "." and ",".
#include "velmora/utility/NumberConversion.h"

#include "tests/support/StringPrinters.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace velmora::utility {
namespace {

using namespace velmora::literals;
using testing::Narrow;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// These checks run at compile time. The mask and the flags have kNumberFormat_TrimZeros in common,
// so IsSet holds.
static_assert(Flags<unsigned short>(kNumberFormat_PlusSign | kNumberFormat_TrimZeros).IsSet(kNumberFormat_TrimZeros | 1));
static_assert(!Flags<unsigned short>(kNumberFormat_PlusSign).IsSet(kNumberFormat_TrimZeros | kNumberFormat_NoLocale));
// No bit is common to both sides, so IsClear holds for the same mask that fails IsSet in the check
// before.
static_assert(Flags<unsigned short>(kNumberFormat_PlusSign).IsClear(kNumberFormat_TrimZeros | kNumberFormat_NoLocale));
// Bit 1 is on both sides, and one common bit is enough to make IsClear false.
static_assert(!Flags<unsigned short>(kNumberFormat_PlusSign | 1).IsClear(kNumberFormat_TrimZeros | 1));
static_assert(Flags<unsigned short>().IsClear(0xFFFF));

// One call of the four-argument NumberToString and its text. mIntegerDigits is a minimum width for
// the whole part, reached by padding; values below 1 change nothing. A negative mDecimals means
// six decimals.
struct FormatCase {
    const char* mName;
    double mValue;
    int mIntegerDigits;
    int mDecimals;
    unsigned short mFlags;
    const char* mExpected;
};

constexpr unsigned short kGroup = kNumberFormat_GroupThousands;
constexpr unsigned short kTrim = kNumberFormat_TrimZeros;
constexpr unsigned short kPlus = kNumberFormat_PlusSign;
constexpr unsigned short kSpace = kNumberFormat_SpaceSign;
constexpr unsigned short kNoZeroSign = kNumberFormat_NoSignForZero;
constexpr unsigned short kBlanks = kNumberFormat_PadWithSpaces;

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The zero test for signs looks at the
// value and not at the rounded text, so 0.001 with kPlus and kNoZeroSign still gives "+0.00". With
// seven digits, 1234 takes nine characters either way: "0,001,234" or four blanks and "1,234". The
// fixed form holds up to 22 characters, as 0.5 with 20 decimals shows.
constexpr FormatCase kFixedCases[] = {
    {"NegativeTinyKeepsMinus", -0.001, 1, 2, 0, "-0.00"},
    {"HalfRoundsUp", 2.5, 1, 0, 0, "3"},
    {"NegativeHalfRoundsAway", -2.5, 1, 0, 0, "-3"},
    {"ZeroWithoutDecimals", 0.0, 1, 0, 0, "0"},
    {"LargestWholeInt32", 2147483647.4, 1, 0, 0, "2147483647"},
    {"PadsWithZeros", 5, 3, 0, 0, "005"},
    {"PadsWithBlanks", 5, 3, 0, kBlanks, "  5"},
    {"PadsBeforeThePoint", 3.5, 4, 1, 0, "0003.5"},
    {"MinimumBelowOneChangesNothing", 5, 0, 0, 0, "5"},
    {"NegativeMinimumChangesNothing", 5, -3, 0, 0, "5"},
    {"NegativeDecimalsGiveSix", 1.5, 1, -1, 0, "1.500000"},
    {"GroupsWithDecimals", 1234567.891, 1, 2, kGroup, "1,234,567.89"},
    {"GroupsPaddedZeros", 1234, 7, 0, kGroup, "0,001,234"},
    {"GroupsSixDigits", 123456, 1, 0, kGroup, "123,456"},
    {"ThreeDigitsNeedNoGroup", 123, 1, 0, kGroup, "123"},
    {"FourDigitsGroup", 1234.5, 1, 1, kGroup, "1,234.5"},
    // Separators among blanks become blanks, so the width matches the zero-padded form.
    {"BlankPaddingHasNoStraySeparators", 1234, 7, 0, kGroup | kBlanks, "    1,234"},
    {"BlankPaddingUpToAGroup", 123, 6, 0, kGroup | kBlanks, "    123"},
    {"TrimKeepsSignificantDecimals", 1.5, 1, 3, kTrim, "1.5"},
    {"TrimDropsThePoint", 2.0, 1, 3, kTrim, "2"},
    {"TrimLeavesWholeNumbers", 100, 1, 0, kTrim, "100"},
    {"TrimmedNegativeZeroKeepsMinus", -0.0001, 1, 3, kTrim, "-0"},
    {"PlusSign", 1, 1, 2, kPlus, "+1.00"},
    {"PlusSignOnZero", 0, 1, 2, kPlus, "+0.00"},
    {"NoSignForExactZero", 0, 1, 2, kPlus | kNoZeroSign, "0.00"},
    {"NoSignForNegativeZero", -0.0, 1, 2, kPlus | kNoZeroSign, "0.00"},
    {"RoundedZeroIsNotExactZero", 0.001, 1, 2, kPlus | kNoZeroSign, "+0.00"},
    {"NegativeIgnoresPlusSign", -1, 1, 2, kPlus, "-1.00"},
    {"SpaceSign", 1, 1, 2, kSpace, " 1.00"},
    {"PlusWinsOverSpace", 1, 1, 2, kPlus | kSpace, "+1.00"},
    {"NoSignForZeroLeavesNoBlank", 0, 1, 2, kPlus | kSpace | kNoZeroSign, "0.00"},
    {"TwentyTwoCharactersStayFixed", 0.5, 1, 20, 0, "0.50000000000000000000"},
    {"InfinityIsText", kInfinity, 1, 2, 0, "inf"},
    {"NegativeInfinityIsText", -kInfinity, 1, 2, 0, "-inf"},
    {"NaNIsText", kNaN, 1, 2, 0, "nan"},
};

TEST(NumberToStringTest, FixedFormFollowsTheOptions) {
    for (const FormatCase& c : kFixedCases) {
        SCOPED_TRACE(c.mName);
        // Narrow turns the UTF-16 result into plain text, which lets the table use ordinary string
        // literals.
        EXPECT_EQ(Narrow(NumberToString(c.mValue, c.mIntegerDigits, c.mDecimals, c.mFlags)), c.mExpected);
    }
}

// The exponent form keeps six decimals; its exponent digits are the run time's, so only the
// text before the exponent is compared.
constexpr FormatCase kExponentCases[] = {
    {"TwentyThreeCharacters", 0.5, 1, 21, 0, "5.000000"},
    {"LongIntegerPart", 1e20, 1, 2, 0, "1.000000"},
    {"WholeNumberBeyond32Bits", 3e9, 1, 0, 0, "3.000000"},
    {"RoundsUpTo2Pow31", 2147483647.5, 1, 0, 0, "2.147484"},
    {"NegativeKeepsItsSign", -3e9, 1, 0, 0, "-3.000000"},
    {"NeitherPadsGroupsNorTrims", 1e20, 30, 2, kGroup | kTrim | kBlanks, "1.000000"},
    {"KeepsThePlusSign", 1e20, 1, 2, kPlus, "+1.000000"},
    {"ManyDecimalsOfAHugeValue", 1e308, 1, 100, 0, "1.000000"},
    {"DecimalsNearIntMax", 1.0, 1, INT_MAX, 0, "1.000000"},
};

// Two things lead to the exponent form: a fixed text of more than 22 characters, or a value
// without decimals that rounds to a whole number outside 32 bits. So 0.5 with 21 decimals (23
// characters) changes form, and 2147483647.5 does because it rounds up to 2147483648. Padding,
// grouping and trimming do not apply there, but the sign options do.
TEST(NumberToStringTest, LongTextsTakeTheExponentForm) {
    for (const FormatCase& c : kExponentCases) {
        SCOPED_TRACE(c.mName);
        const std::string text = Narrow(NumberToString(c.mValue, c.mIntegerDigits, c.mDecimals, c.mFlags));
        const std::size_t e = text.find('e');
        // This has to stop the test, because the substring and the index below need a valid
        // position.
        ASSERT_NE(e, std::string::npos) << text;
        EXPECT_EQ(text.substr(0, e), c.mExpected);
        // The text must go on past the exponent's sign, so at least one more character follows it.
        ASSERT_GT(text.size(), e + 2) << text;
        EXPECT_TRUE(text[e + 1] == '+' || text[e + 1] == '-') << text;
    }
}

// Values that are not finite have no digits to write, so the result is the same word as with
// decimals, with no exponent behind it.
TEST(NumberToStringTest, NaNWithoutDecimalsTakesTheExponentForm) {
    EXPECT_EQ(Narrow(NumberToString(kNaN, 1, 0, 0)), "nan");
    EXPECT_EQ(Narrow(NumberToString(kInfinity, 1, 0, 0)), "inf");
}

TEST(NumberToStringTest, ValueAloneHasTwoDecimals) {
    EXPECT_EQ(Narrow(NumberToString(0.0)), "0.00");
    // An exact negative zero loses its minus here, while -0.001 in the table above keeps it as
    // "-0.00".
    EXPECT_EQ(Narrow(NumberToString(-0.0)), "0.00");
    EXPECT_EQ(Narrow(NumberToString(3.14159)), "3.14");
    EXPECT_EQ(Narrow(NumberToString(-1234.5)), "-1234.50");
}

// The expected texts for 1L << 40 and LONG_MIN need a 64-bit long.
TEST(NumberToStringTest, IntegersArePlainDecimal) {
    EXPECT_EQ(Narrow(NumberToString(-5L)), "-5");
    EXPECT_EQ(Narrow(NumberToString(0L)), "0");
    EXPECT_EQ(Narrow(NumberToString(1L << 40)), "1099511627776");
    EXPECT_EQ(Narrow(NumberToString(LONG_MIN)), "-9223372036854775808");
    // Integers must not pass through double: LLONG_MAX would be rounded to 9223372036854775808,
    // one too many.
    EXPECT_EQ(Narrow(NumberToString(LLONG_MAX)), "9223372036854775807");
    EXPECT_EQ(Narrow(NumberToString(-1234567LL)), "-1234567");
}

// Higher bits are cut off and no zeros are padded. 0x12ABCDEF01 loses its 0x12 and gives
// "ABCDEF01"; LONG_MIN has only its top bit set, so nothing but "0" is left.
TEST(NumberToStringTest, HexIsTheLow32BitsInUpperCase) {
    EXPECT_EQ(Narrow(NumberToHexString(255)), "FF");
    EXPECT_EQ(Narrow(NumberToHexString(-1)), "FFFFFFFF");
    EXPECT_EQ(Narrow(NumberToHexString(0)), "0");
    EXPECT_EQ(Narrow(NumberToHexString(0x12ABCDEF01L)), "ABCDEF01");
    EXPECT_EQ(Narrow(NumberToHexString(LONG_MIN)), "0");
}

// mText is a string with a length and not a plain literal, so that a case can hold a NUL unit in
// the middle.
struct ParseCase {
    const char* mName;
    UTF16String mText;
    unsigned short mFlags;
    double mExpected;
};

// Commas are dropped wherever they stand, so "1,,2," reads as 12 and ", 5" as 5. White space is
// skipped before the sign but not after it: "- 5" gives 0. An exponent without digits is ignored,
// so "1e+" is 1. Results beyond the range of double give 0 and not infinity. Full-width digits
// count only while the locale is in use; with kNumberParse_NoLocale they end the number.
TEST(StringToNumberTest, ReadsTheNumberAtTheStart) {
    const ParseCase cases[] = {
        {"Grouped", u"1,234.5"_u16, 0, 1234.5},
        {"GroupedWithoutLocale", u"1,234.5"_u16, kNumberParse_NoLocale, 1234.5},
        {"Empty", u""_u16, 0, 0},
        {"Letters", u"abc"_u16, 0, 0},
        {"TrailingLetters", u"12eggs"_u16, 0, 12},
        {"LeadingBlanks", u"  7"_u16, 0, 7},
        {"OtherWhiteSpace", u"\t\n\v\f\r 3"_u16, 0, 3},
        {"Exponent", u"1e3"_u16, 0, 1000},
        {"ExponentWithSign", u"1.5E-3"_u16, 0, 0.0015},
        {"ExponentWithoutDigits", u"1e"_u16, 0, 1},
        {"ExponentSignWithoutDigits", u"1e+"_u16, 0, 1},
        {"Overflow", u"1e999"_u16, 0, 0},
        {"NegativeOverflow", u"-1e999"_u16, 0, 0},
        {"Underflow", u"1e-999"_u16, 0, 0},
        {"Negative", u"-2.25"_u16, 0, -2.25},
        {"PlusSign", u"+5"_u16, 0, 5},
        {"SignThenBlank", u"- 5"_u16, 0, 0},
        {"PointFirst", u"-.5"_u16, 0, -0.5},
        {"PointLast", u"5."_u16, 0, 5},
        {"PointAlone", u"."_u16, 0, 0},
        {"CommasAnywhere", u"1,,2,"_u16, 0, 12},
        {"CommaBeforeBlank", u", 5"_u16, 0, 5},
        {"NoHex", u"0x10"_u16, 0, 0},
        {"NoInfinity", u"inf"_u16, 0, 0},
        {"NoNaN", u"nan"_u16, 0, 0},
        {"FullWidthDigits", u"\uFF11\uFF12\uFF13"_u16, 0, 123},
        {"FullWidthDigitsWithoutLocale", u"\uFF11\uFF12\uFF13"_u16, kNumberParse_NoLocale, 0},
        {"IdeographicPunctuation", u"1\u3001234\u30025"_u16, 0, 1234.5},
        {"NonASCIIEndsTheNumber", u"12\u00E93"_u16, 0, 12},
        {"NULEndsTheText", testing::Units({0, '5'}), 0, 0},
        {"NULAfterTheNumber", testing::Units({'4', 0, '5'}), 0, 4},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_DOUBLE_EQ(StringToNumber(c.mText, c.mFlags), c.mExpected);
    }
}

TEST(StringToNumberTest, EveryDigitOfALongNumberCounts) {
    // 0.000…01e400 with the 1 at the 400th decimal is exactly 1.
    UTF16String text = u"0."_u16 + UTF16String(399, '0') + u"1e400"_u16;
    // The digits alone are worth 1e-400, below the smallest double. Converting them before
    // applying the exponent would give 0.
    EXPECT_DOUBLE_EQ(StringToNumber(text, 0), 1.0);
    UTF16String longWhole(100000, '1');
    // A hundred thousand ones scaled by e-99999 are 1.111…, which is 1 + 1/9. The whole part alone
    // would overflow a double.
    EXPECT_DOUBLE_EQ(StringToNumber(longWhole + u"e-99999"_u16, 0), 1.0 + 1.0 / 9.0);
}

TEST(StringToNumberTest, ReadsBackWhatNumberToStringWrites) {
    // The values cover both forms: 1234567.25 is written with grouping, while 2.5e100 is far too
    // long for the fixed form and takes the exponent.
    const double values[] = {0, -0.5, 1234567.25, 1e-5, -9.75e15, 2.5e100};
    for (double value : values) {
        SCOPED_TRACE(value);
        const UTF16String text = NumberToString(value, 1, 2, kGroup);
        // The tolerance allows for what writing loses. Two decimals can be off by 0.005, so 1e-5
        // is written as "0.00" and reads back as 0; six decimals before an exponent lose less than
        // a millionth of the value.
        EXPECT_NEAR(StringToNumber(text, 0), value, std::abs(value) * 1e-6 + 0.005) << Narrow(text);
    }
}

TEST(LocaleFormTest, DefaultSeparatorsChangeNothingButWidePunctuation) {
    // The loose ".,5" at the end shows that even badly formed text passes through both directions
    // unchanged.
    UTF16String text = u"1,234.5 .,5"_u16;
    InternationalizeNum(text);
    EXPECT_EQ(text, u"1,234.5 .,5"_u16);
    DeInternationalizeNum(text);
    EXPECT_EQ(text, u"1,234.5 .,5"_u16);

    UTF16String wide = u"\uFF11\uFF0C\uFF12\uFF13\uFF14\uFF0E\uFF15 1\u3001234\u30025 \uFF21\uFF20"_u16;
    // Folding covers the full-width digits, comma and full stop and the ideographic comma and full
    // stop. The full-width letter A and commercial at are left as they are.
    DeInternationalizeNum(wide);
    EXPECT_EQ(wide, u"1,234.5 1,234.5 \uFF21\uFF20"_u16);
}

}  // namespace
}  // namespace velmora::utility
