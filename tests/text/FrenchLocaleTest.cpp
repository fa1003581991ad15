// Runs under LC_ALL=fr_FR.UTF-8 (built for the tests): decimal comma, U+202F between thousands.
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

class FrenchLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both separators must match. A locale with a decimal comma but another thousands
        // separator skips these tests too.
        if (!testing::UserLocalePunctuates(L',', L'\u202F')) GTEST_SKIP() << "fr_FR.UTF-8 could not be built";
    }
};

TEST_F(FrenchLocaleTest, ThousandsSeparatorIsANarrowNoBreakSpace) {
    // The text is built once and then read back, so writer and reader must agree on the same
    // separator unit.
    const UTF16String text = NumberToString(1234567.891, 1, 2, kNumberFormat_GroupThousands);
    EXPECT_EQ(text, u"1\u202F234\u202F567,89"_u16);
    // The third decimal was rounded away when the text was written, so the value read back is
    // 1234567.89 and not 1234567.891.
    EXPECT_DOUBLE_EQ(StringToNumber(text, 0), 1234567.89);
    EXPECT_DOUBLE_EQ(Calculate(u"1\u202F000,5+1"_u16), 1001.5);  // the filter drops U+202F first
}

TEST_F(FrenchLocaleTest, DisplayStringsReadTheUserForm) {
    EXPECT_DOUBLE_EQ(Locale::GetValueFromDisplayString(u"2,5"_u16), 2.5);
    // The separator must not end the number: stopping there would give 1.
    EXPECT_DOUBLE_EQ(Locale::GetValueFromDisplayString(u"1\u202F234,5"_u16), 1234.5);
}

}  // namespace
}  // namespace velmora
