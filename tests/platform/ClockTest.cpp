// The tick count's test source and the local time text.
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <locale>
#include <regex>
#include <string>

namespace velmora::platform {
namespace {

TEST(ClockTest, TheTestSourceStandsInForTheClockUntilRemoved) {
    testing::SetTickCountSource([]() -> std::uint32_t { return 0xFFFFFFFFu; });
    EXPECT_EQ(TickCount32(), 0xFFFFFFFFu);
    testing::SetTickCountSource(nullptr);
    const std::uint32_t first = TickCount32();
    // Monotonic: a later reading is never behind, counting in 32 bits.
    EXPECT_LT(static_cast<std::uint32_t>(TickCount32() - first), 0x80000000u);
}

TEST(ClockTest, LocalTimeIsWrittenByTheLocalesFacet) {
    EXPECT_TRUE(std::regex_match(LocalTimeText(std::locale::classic()),
                                 std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d{2}:\\d{2}:\\d{2} \\d{4}")));

    // The bytes are the facet's own, multibyte ones included.
    struct Marking : std::time_put<char> {
        iter_type do_put(iter_type inOut, std::ios_base&, char, const std::tm*, char inFormat, char) const override {
            for (const char c : std::string("\xC3\xA9t\xC3\xA9 %") + inFormat) *inOut++ = c;
            return inOut;
        }
    };
    const std::locale marking(std::locale::classic(), new Marking);
    EXPECT_EQ(LocalTimeText(marking), "\xC3\xA9t\xC3\xA9 %c");
}

}  // namespace
}  // namespace velmora::platform
