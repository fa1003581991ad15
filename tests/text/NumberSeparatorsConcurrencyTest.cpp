// Threads that meet the empty separator cache at once all see the user's separators, both.
#include "velmora/utility/NumberConversion.h"

#include "platform/base/UserLocale.h"
#include "tests/support/StressScale.h"
#include "tests/support/StringPrinters.h"
#include "text/src/NumberConversionImpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace velmora::utility {
namespace {

using namespace velmora::literals;

constexpr int kRounds = testing::StressCount(800);
constexpr int kThreads = 8;

TEST(SeparatorCacheConcurrencyTest, FirstUseFromManyThreadsFillsOnceAndWhole) {
    // The reported separators are the defaults swapped, so a thread that saw the defaults, or only
    // one of the two stored, gets a wrong result in its own check.
    const platform::UserNumberSeparatorsForTesting report{true, ',', '.'};
    platform::SetUserNumberSeparatorsForTesting(&report);
    std::atomic<int> wrong{0};
    for (int round = 0; round < kRounds; ++round) {
        // Each round starts with an empty cache; otherwise only the first round would test the
        // race to fill it.
        impl::ResetLocaleSeparatorsForTesting();
        testing::RunThreads(kThreads, [&](int t) {
            // Each thread comes in through a different door to the cache.
            bool ok = false;
            // With eight threads each of the four ways in is taken by two threads, so equal calls
            // race as well as different ones.
            switch (t % 4) {
                case 0:
                    ok = impl::GetThousandsSeparator() == '.' && impl::GetDecimalSeparator() == ',';
                    break;
                case 1:
                    ok = NumberToString(1234.5, 1, 1, kNumberFormat_GroupThousands) == u"1.234,5"_u16;
                    break;
                case 2:
                    ok = StringToNumber(u"1.234,5"_u16, 0) == 1234.5;
                    break;
                default: {
                    UTF16String text = u"1.234,5"_u16;
                    DeInternationalizeNum(text);
                    ok = text == u"1,234.5"_u16;
                }
            }
            if (!ok) wrong.fetch_add(1);
        });
    }
    // The platform keeps a pointer to the local report, so it has to be taken back before this
    // function returns.
    platform::SetUserNumberSeparatorsForTesting(nullptr);
    // Without this reset the cache would keep ',' and '.' for whatever test runs next in the
    // process.
    impl::ResetLocaleSeparatorsForTesting();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace velmora::utility
