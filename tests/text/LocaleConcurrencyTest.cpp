// The locale functions and the number readers on many threads at once, from the first call on.
#include "velmora/Locale.h"

#include "tests/support/StressScale.h"
#include "velmora/utility/Calculator.h"
#include "velmora/utility/NumberConversion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace velmora {
namespace {

using namespace velmora::literals;

constexpr int kIterations = testing::StressCount(2000);
constexpr int kThreads = 8;

// No locale function is called before the threads start, so when this test runs first in its
// process the threads also race to create the shared objects.
TEST(LocaleConcurrencyTest, FirstCallsAndReadingsFromManyThreads) {
    std::atomic<int> wrong{0};
    // Each thread writes only the slot of its own index, so the vector needs no lock.
    std::vector<const std::locale*> defaults(kThreads, nullptr);
    testing::RunThreads(kThreads, [&](int t) {
        defaults[t] = &Locale::Default();
        for (int i = 0; i < kIterations; ++i) {
            // Mismatches are counted and not asserted here, which keeps thousands of iterations
            // from flooding the log.
            if (Locale::GetValueFromDisplayString(u"12.5 kg"_u16) != 12.5) wrong.fetch_add(1);
            if (utility::Calculate(u"(1+2)*3"_u16) != 9) wrong.fetch_add(1);
            if (utility::StringToNumber(u"1,234.5"_u16, 0) != 1234.5) wrong.fetch_add(1);
        }
    });
    EXPECT_EQ(wrong.load(), 0);
    // Every thread must have got the same object, so addresses are compared, not values.
    for (const std::locale* each : defaults) EXPECT_EQ(each, &Locale::Default());
}

}  // namespace
}  // namespace velmora
