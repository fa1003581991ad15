// Runs under LC_ALL=de_DE.UTF-8 (built for the tests): decimal comma, "." between thousands.
#include "tests/support/StringPrinters.h"
#include "tests/support/UserLocale.h"
#include "velmora/Locale.h"
#include "velmora/utility/Calculator.h"
#include "velmora/utility/NumberConversion.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::literals;
using namespace velmora::utility;

class GermanLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The two separators are the classic ones with their roles swapped. Under any other locale
        // most of the expected values below would differ, so the tests skip.
        if (!testing::UserLocalePunctuates(L',', L'.')) GTEST_SKIP() << "de_DE.UTF-8 could not be built";
    }
};

TEST_F(GermanLocaleTest, NativeIsTheGermanLocale) {
    // Without this check a silent fallback to the classic locale would show up only as wrong
    // numbers.
    EXPECT_FALSE(Locale::Native() == std::locale::classic());
    EXPECT_EQ(std::use_facet<std::numpunct<wchar_t>>(Locale::Native()).decimal_point(), L',');
}

TEST_F(GermanLocaleTest, NumbersAreWrittenAndReadInTheUserForm) {
    UTF16String text = u"1,234.5"_u16;
    // Each separator is replaced by its counterpart in place, and the reverse call restores the
    // first text exactly.
    InternationalizeNum(text);
    EXPECT_EQ(text, u"1.234,5"_u16);
    DeInternationalizeNum(text);
    EXPECT_EQ(text, u"1,234.5"_u16);

    // The form with a value alone writes two decimals and no grouping, even though the locale
    // groups.
    EXPECT_EQ(NumberToString(1234.5), u"1234,50"_u16);
    EXPECT_EQ(NumberToString(1234567.891, 1, 2, kNumberFormat_GroupThousands), u"1.234.567,89"_u16);
    EXPECT_EQ(NumberToString(1234.5, 1, 2, kNumberFormat_NoLocale), u"1234.50"_u16);
    EXPECT_DOUBLE_EQ(StringToNumber(u"1.234,5"_u16, 0), 1234.5);
    // With kNumberParse_NoLocale the point is the decimal separator and the comma is dropped, so
    // "1.234,5" reads as 1.2345.
    EXPECT_DOUBLE_EQ(StringToNumber(u"1.234,5"_u16, kNumberParse_NoLocale), 1.2345);
}

TEST_F(GermanLocaleTest, CalculatorReadsDecimalCommas) {
    EXPECT_DOUBLE_EQ(Calculate(u"1,5+2,5"_u16), 4);
    // A point groups digits here and is dropped wherever it stands: "1.5+2.5" becomes 15+25, which
    // is 40.
    EXPECT_DOUBLE_EQ(Calculate(u"1.5+2.5"_u16), 40);
}

TEST_F(GermanLocaleTest, DisplayStringsReadInEitherForm) {
    struct Case {
        const char* mName;
        UTF16String mText;
        double mExpected;
    };
    // "3.75" and "3.750" differ only by a zero but read as 3.75 and 3750: three digits after the
    // point make a valid group, two do not.
    const Case cases[] = {
        {"DecimalComma", u"1,5"_u16, 1.5},
        {"NegativeDecimalComma", u"-2,25"_u16, -2.25},
        {"ClassicDecimals", u"3.75"_u16, 3.75},  // the German grouping rejects it
        {"GroupedThousands", u"3.750"_u16, 3750},
        // Both below 1: the classic reading is exactly 0 and is the one returned.
        {"FractionBelowOne", u"0,5"_u16, 0},
        {"NegativeFractionBelowOne", u"-0,5"_u16, 0},
        {"LeadingBlanks", u"  42"_u16, 42},
        {"TrailingUnit", u"12 kg"_u16, 12},
        {"Negative", u"-7"_u16, -7},
        {"Exponent", u"1e3"_u16, 1000},
        {"Letters", u"abc"_u16, 0},
        {"Empty", u""_u16, 0},
    };
    for (const Case& c : cases) {
        // The trace puts the case's name into a failure message, as the loop has one assertion for
        // all rows.
        SCOPED_TRACE(c.mName);
        EXPECT_DOUBLE_EQ(Locale::GetValueFromDisplayString(c.mText), c.mExpected);
    }
}

}  // namespace
}  // namespace velmora
