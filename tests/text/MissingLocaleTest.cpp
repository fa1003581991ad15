// Runs under LC_ALL naming a locale that is not installed: everything falls back to classic.
#include "tests/support/StringPrinters.h"
#include "velmora/Locale.h"
#include "velmora/utility/NumberConversion.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::literals;
using namespace velmora::utility;

TEST(MissingLocaleTest, NativeFallsBackToClassic) {
    EXPECT_TRUE(Locale::Native() == std::locale::classic());
    EXPECT_DOUBLE_EQ(Locale::GetValueFromDisplayString(u"1,5"_u16), 1);
}

TEST(MissingLocaleTest, SeparatorsKeepTheirDefaults) {
    EXPECT_EQ(NumberToString(1234567.5, 1, 1, kNumberFormat_GroupThousands), u"1,234,567.5"_u16);
    EXPECT_DOUBLE_EQ(StringToNumber(u"1,234.5"_u16, 0), 1234.5);
}

}  // namespace
}  // namespace velmora
