// Runs with LC_ALL=C: the native locale is the classic one.
#include "velmora/Locale.h"

#include "tests/support/StringPrinters.h"

#include <gtest/gtest.h>

#include <locale>

namespace velmora {
namespace {

using namespace velmora::literals;

TEST(LocaleTest, DefaultIsOneClassicObject) {
    // Comparing addresses shows that repeated calls return one object. Equal copies would pass a
    // comparison of values but not this one.
    EXPECT_EQ(&Locale::Default(), &Locale::Default());
    EXPECT_TRUE(Locale::Default() == std::locale::classic());
}

TEST(LocaleTest, NativeIsTheEnvironmentsLocale) {
    // As with the default locale, callers share one object.
    EXPECT_EQ(&Locale::Native(), &Locale::Native());
    EXPECT_TRUE(Locale::Native() == std::locale::classic());
}

TEST(LocaleTest, DisplayStringsReadInTheClassicForm) {
    struct Case {
        const char* mName;
        UTF16String mText;
        double mExpected;
    };
    // The classic locale has no grouping, so "1,5" stops at the comma and gives 1. Text without a
    // number gives 0, and so does "1e999", whose value is too large for a double: a result of 0
    // does not tell these apart from a real zero.
    const Case cases[] = {
        {"Empty", u""_u16, 0},
        {"Letters", u"abc"_u16, 0},
        {"LeadingBlanks", u"  42"_u16, 42},
        {"TrailingUnit", u"12 kg"_u16, 12},
        {"Negative", u"-7"_u16, -7},
        {"Exponent", u"1e3"_u16, 1000},
        {"Decimals", u"3.75"_u16, 3.75},
        {"CommaEndsTheNumber", u"1,5"_u16, 1},
        {"NegativeDecimals", u"-0.5"_u16, -0.5},
        {"Overflow", u"1e999"_u16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_DOUBLE_EQ(Locale::GetValueFromDisplayString(c.mText), c.mExpected);
    }
}

}  // namespace
}  // namespace velmora
