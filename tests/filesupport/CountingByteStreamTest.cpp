/*
 * Checks that the stream's count is the furthest end of written data, so rewriting earlier bytes
 * leaves it alone.
 */
#include "velmora/filesupport/CountingByteStream.h"

#include <gtest/gtest.h>

namespace velmora::filesupport {
namespace {

TEST(CountingOutputTest, CountsTheFurthestPositionWritten) {
    OCountingByteStream out;
    for (int i = 0; i < 5; ++i) out.Put('x');
    out.CurPos(2);
    out.Put('y');
    EXPECT_EQ(out.Count(), 5u);
    EXPECT_EQ(out.CurPos(), 3u);

    out.CurPos(100);  // a position alone writes nothing
    EXPECT_EQ(out.Count(), 5u);
    const unsigned char block[4] = {};
    out.WriteBlock(block, 4);
    // Position 100 plus 4 bytes: the skipped stretch counts too.
    EXPECT_EQ(out.Count(), 104u);
}

}  // namespace
}  // namespace velmora::filesupport
