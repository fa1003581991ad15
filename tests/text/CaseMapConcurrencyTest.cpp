// Runs alone in its program: the threads must race to fill a case table that nothing has used.
#include "text/src/CaseMap.h"

#include "tests/support/StressScale.h"
#include "velmora/utility/CaseMapping.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::utility::impl {
namespace {

TEST(CaseMapConcurrencyTest, FirstUseFromEightThreadsFillsOnceAndAgrees) {
    ASSERT_FALSE(IsCaseMapFilled());
    // Every unit from the blank on, so every key once, and a surrogate pair.
    UTF16String text;
    for (unsigned unit = 0x0020; unit <= 0xFFFF; ++unit) text.push_back(static_cast<unsigned short>(unit));
    text.append({0xD801, 0xDC00});

    constexpr int kThreads = 8;
    std::vector<UTF16String> folded(kThreads), upper(kThreads);
    testing::RunThreads(kThreads, [&](int i) {
        folded[i] = FoldCase(text);
        upper[i] = UpperCase(text);
    });

    EXPECT_TRUE(IsCaseMapFilled());
    EXPECT_EQ(GetCaseMap().mEntries.size(), 1446u);
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_TRUE(folded[i] == FoldCase(text)) << "thread " << i;
        EXPECT_TRUE(upper[i] == UpperCase(text)) << "thread " << i;
    }
}

}  // namespace
}  // namespace velmora::utility::impl
