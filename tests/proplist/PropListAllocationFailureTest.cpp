// A number text too long for the stack is copied to the heap before it is read; when that copy
// cannot be made, the read raises std::bad_alloc rather than giving 0 as if the text held none.
#include "velmora/proplist/PropList.h"

#include "tests/support/PropMapDocuments.h"
#include "tests/support/RefusingOperatorNew.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace velmora::proplist {
namespace {

using namespace velmora::literals;

TEST(PropListAllocationFailureTest, ALongNumberTextThatCannotBeCopiedRaisesBadAlloc) {
    const std::string text = std::string(100, '0') + "2.5";
    const std::string fragment =
        "<prop.list>\n<prop.pair>\n<key>x</key>\n<ustring>" + text + "</ustring>\n</prop.pair>\n</prop.list>\n";
    PropList list;
    ASSERT_EQ(velmora::testing::ReadPropMap(velmora::testing::PropMapAround(fragment, "1"), list),
              xml::kXMLParseStatus_Success);
    double value = -1.0;
    ASSERT_TRUE(list.GetValue("x"_u8, value));
    EXPECT_EQ(value, 2.5);

    value = -1.0;
    velmora::testing::RefuseNewAfter(0);
    EXPECT_THROW(list.GetValue("x"_u8, value), std::bad_alloc);
    velmora::testing::RefuseNewAfter(-1);
    EXPECT_EQ(value, -1.0);
}

}  // namespace
}  // namespace velmora::proplist
