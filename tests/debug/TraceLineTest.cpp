// The trace line the library's own callers build: every number in plain decimal, whatever the
// host's global locale, and the text passed through as it is.
#include "debug/src/TraceLine.h"

#include "tests/support/GermanNumberLocale.h"
#include "velmora/threads/Thread.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace velmora::debug::impl {
namespace {

TEST(TraceLineTest, NumbersStayPlainAndTheTextUnchanged) {
    struct Case {
        const char* mName;
        std::string_view mCategory;
        std::int32_t mVolume;
        std::string_view mText;
        std::string mAfterThread;
    };
    const Case cases[] = {
        {"Usual", "Assert", 0, "x\r\n", "<Assert> <0> x\r\n\r\n"},
        {"Negative", "A", -12345, "", "<A> <-12345> \r\n"},
        {"Largest", "A", INT32_MAX, "t", "<A> <2147483647> t\r\n"},
        {"Smallest", "A", INT32_MIN, "t", "<A> <-2147483648> t\r\n"},
        {"BlanksAndBytes", "a b", 7, "\xC3\xA9\t<>", "<a b> <7> \xC3\xA9\t<>\r\n"},
    };
    // Thousands separators would show in the thread id and the volumes.
    const testing::GermanNumberLocale grouping;
    const std::string thread = "<" + std::to_string(threads::GetCurrentThreadID()) + "> ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(FormatTraceLine(c.mCategory, c.mVolume, c.mText), thread + c.mAfterThread);
    }
}

}  // namespace
}  // namespace velmora::debug::impl
