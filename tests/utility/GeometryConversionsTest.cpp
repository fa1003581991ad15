#include "velmora/utility/GeometryConversions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace velmora::utility {
namespace {

using geom::PointT;
using geom::RectT;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct RectCase {
    const char* mName;
    platform::RECT mRect;
    RectT<std::int32_t> mValue;
};

constexpr RectCase kRectCases[] = {
    {"Plain", {10, 20, 110, 70}, {10, 20, 100, 50}},
    {"Empty", {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"NegativeExtentsKept", {50, 60, 40, 10}, {50, 60, -10, -50}},
    {"WrapsAtTheEdgeOfTheRange", {kMax, kMin, kMin, kMax}, {kMax, kMin, 1, -1}},
};

TEST(GeometryConversionsTest, RectRoundTripsWithoutNormalising) {
    for (const RectCase& c : kRectCases) {
        SCOPED_TRACE(c.mName);
        const RectT<std::int32_t> value = WINtoVEL(c.mRect);
        EXPECT_EQ(value.x, c.mValue.x);
        EXPECT_EQ(value.y, c.mValue.y);
        EXPECT_EQ(value.width, c.mValue.width);
        EXPECT_EQ(value.height, c.mValue.height);
        const platform::RECT back = VELtoWIN(c.mValue);
        EXPECT_EQ(back.left, c.mRect.left);
        EXPECT_EQ(back.top, c.mRect.top);
        EXPECT_EQ(back.right, c.mRect.right);
        EXPECT_EQ(back.bottom, c.mRect.bottom);
    }
}

TEST(GeometryConversionsTest, PointCopiesBothCoordinates) {
    constexpr platform::POINT point = VELtoWIN(PointT<std::int32_t>(-3, kMax));
    static_assert(point.x == -3 && point.y == kMax);
    constexpr PointT<std::int32_t> value = WINtoVEL(platform::POINT{kMin, 7});
    static_assert(value.x == kMin && value.y == 7);
}

TEST(GeometryConversionsTest, RectDefaultsToZeroAndKnowsItsEdges) {
    constexpr RectT<float> empty;
    static_assert(empty.x == 0 && empty.y == 0 && empty.width == 0 && empty.height == 0);
    constexpr RectT<float> rect{1.5f, 2, 3, -4};
    static_assert(rect.Width() == 3 && rect.Height() == -4);
    static_assert(rect.Right() == 4.5f && rect.Bottom() == -2);
}

}  // namespace
}  // namespace velmora::utility
