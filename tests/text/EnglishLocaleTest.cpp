// Runs under LC_ALL=en_US.UTF-8 (built for the tests): classic separators with grouping.
#include "tests/support/StringPrinters.h"
#include "tests/support/UserLocale.h"
#include "velmora/Locale.h"
#include "velmora/utility/NumberConversion.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::literals;
using namespace velmora::utility;

class EnglishLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping inside SetUp keeps the test body from running, so a machine without the locale
        // reports a skip and not a wrong number.
        if (!testing::UserLocalePunctuates(L'.', L',')) GTEST_SKIP() << "en_US.UTF-8 could not be built";
    }
};

TEST_F(EnglishLocaleTest, DisplayStringsReadWithGrouping) {
    EXPECT_DOUBLE_EQ(Locale::GetValueFromDisplayString(u"1,234.5"_u16), 1234.5);
    // The comma groups digits here, so the whole text is read. Under the classic locale,
    // LocaleTest expects the reading of "1,5" to stop at the comma.
    EXPECT_DOUBLE_EQ(Locale::GetValueFromDisplayString(u"-1,234"_u16), -1234);
    EXPECT_DOUBLE_EQ(Locale::GetValueFromDisplayString(u"0.25"_u16), 0.25);
}

TEST_F(EnglishLocaleTest, NumbersKeepTheClassicForm) {
    // Two decimals round .891 to .89.
    EXPECT_EQ(NumberToString(1234567.891, 1, 2, kNumberFormat_GroupThousands), u"1,234,567.89"_u16);
    EXPECT_DOUBLE_EQ(StringToNumber(u"1,234.5"_u16, 0), 1234.5);
}

}  // namespace
}  // namespace velmora
