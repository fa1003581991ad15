// Runs alone in its program: a fresh case table whose fill the standard heap cuts short.
#include "text/src/CaseMap.h"

#include "tests/support/RefusingOperatorNew.h"
#include "tests/support/UnitStrings.h"
#include "text/src/CaseTable.h"
#include "velmora/utility/CaseMapping.h"

#include <gtest/gtest.h>

#include <new>

namespace velmora::utility::impl {
namespace {

using testing::Hex;
using testing::Units;

// Each call may create 100 more of the table's nodes (pages included) before the heap refuses
// one, so the fill fails many times over, each time leaving part of the table behind.
TEST(CaseMapFillFailureTest, FillCutShortRunsAgainAtTheNextCall) {
    ASSERT_FALSE(IsCaseMapFilled());
    // Short enough to need no buffer of its own: only the fill allocates.
    const UTF16String text = Units({0x41, 0xDF, 0x1F88});
    int failures = 0;
    bool converted = false;
    while (!converted && failures < 100) {
        testing::RefuseNewAfter(100);
        try {
            const UTF16String folded = FoldCase(text);
            testing::RefuseNewAfter(-1);
            converted = true;
            EXPECT_EQ(Hex(folded), Hex(Units({0x61, 0x73, 0x73, 0x1F00, 0x03B9})));
        } catch (const std::bad_alloc&) {
            testing::RefuseNewAfter(-1);
            ++failures;
            ASSERT_FALSE(IsCaseMapFilled()) << "after failure " << failures;
        }
    }
    ASSERT_TRUE(converted);
    EXPECT_GT(failures, 10);

    // The table ends whole: each row once, with its own strings, and reached by the index.
    const CaseMap& map = GetCaseMap();
    EXPECT_TRUE(IsCaseMapFilled());
    ASSERT_EQ(map.mEntries.size(), kCaseRowCount);
    for (const CaseRow& row : kCaseRows) {
        SCOPED_TRACE(row.mKey);
        const auto found = map.mEntries.find(row.mKey);
        ASSERT_NE(found, map.mEntries.end());
        EXPECT_EQ(found->second.mLower, UTF16String(row.mLower));
        EXPECT_EQ(found->second.mUpper, UTF16String(row.mUpper));
        EXPECT_EQ(found->second.mFold, UTF16String(row.mFold));
        EXPECT_EQ(map.Find(row.mKey), &found->second);
    }
}

}  // namespace
}  // namespace velmora::utility::impl
