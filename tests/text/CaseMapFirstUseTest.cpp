// Runs alone in its program: it needs a case table that nothing has filled yet.
#include "text/src/CaseMap.h"

#include "velmora/utility/CaseMapping.h"

#include <gtest/gtest.h>

namespace velmora::utility::impl {
namespace {

TEST(CaseMapFirstUseTest, OnlyANonEmptyTextFillsTheTable) {
    ASSERT_FALSE(IsCaseMapFilled());
    EXPECT_TRUE(LowerCase(UTF16String()).empty());
    EXPECT_TRUE(UpperCase(UTF16String()).empty());
    UTF16String empty;
    ToFoldCase(empty);
    EXPECT_FALSE(IsCaseMapFilled());

    EXPECT_EQ(FoldCase(UTF16String(1, 0x41)), UTF16String(1, 0x61));
    EXPECT_TRUE(IsCaseMapFilled());
}

}  // namespace
}  // namespace velmora::utility::impl
