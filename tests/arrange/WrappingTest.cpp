// Wrapping, flipping and automatic layout: the splits offered, their order, the separators they
// share out, and the growth of the candidates.
#include "velmora/arrange/BinaryArrangeableGroup.h"
#include "velmora/arrange/WrappingArrangeableGroup.h"

#include "tests/arrange/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velmora::arrange::testing {
namespace {

using Sizes = std::vector<std::pair<float, float>>;

Sizes MinSizes(IArrangeable& inNode) {
    Sizes sizes;
    impl::ArrangementSet& set = inNode.Arrangements();
    for (std::size_t i = 0; i < set.Size(); ++i) sizes.emplace_back(set.At(i)->MinWidth(), set.At(i)->MinHeight());
    return sizes;
}

TEST(WrappingTest, SplitsComeLongestFirstLineFirst) {
    // Sizes for which no split beats another, so the set keeps them in the order offered:
    // (abc), (ab)(c), (a)(bc), (a)(b)(c).
    RecordingLeaf a({.mWidth = 2, .mHeight = 1}), b({.mWidth = 2, .mHeight = 6}), c({.mWidth = 3, .mHeight = 2});
    TestGroup<HorizontalWrapping> horizontal({&a, &b, &c});
    EXPECT_EQ(MinSizes(horizontal), (Sizes{{7, 6}, {4, 8}, {5, 7}, {3, 9}}));

    RecordingLeaf ta({.mWidth = 1, .mHeight = 2}), tb({.mWidth = 6, .mHeight = 2}), tc({.mWidth = 2, .mHeight = 3});
    TestGroup<VerticalWrapping> vertical({&ta, &tb, &tc});
    EXPECT_EQ(MinSizes(vertical), (Sizes{{6, 7}, {8, 4}, {7, 5}, {9, 3}}));
}

TEST(WrappingTest, EqualSplitsKeepTheLaterOne) {
    RecordingLeaf a, b, c;  // 10 x 10
    TestGroup<HorizontalWrapping> horizontal({&a, &b, &c});
    EXPECT_EQ(MinSizes(horizontal), (Sizes{{30, 10}, {20, 20}, {10, 30}}));
    // (a)(bc) replaced (ab)(c): b shares the second line with c.
    horizontal.Arrange({0, 0, 20, 20});
    EXPECT_EQ(a.mPlaced.back(), (RectT<float>{0, 0, 10, 10}));
    EXPECT_EQ(b.mPlaced.back(), (RectT<float>{0, 10, 10, 10}));
    EXPECT_EQ(c.mPlaced.back(), (RectT<float>{10, 10, 10, 10}));

    RecordingLeaf d, e, f;
    TestGroup<VerticalWrapping> vertical({&d, &e, &f});
    EXPECT_EQ(MinSizes(vertical), (Sizes{{10, 30}, {20, 20}, {30, 10}}));
    vertical.Arrange({0, 0, 20, 20});
    EXPECT_EQ(e.mPlaced.back(), (RectT<float>{10, 0, 10, 10}));
    EXPECT_EQ(f.mPlaced.back(), (RectT<float>{10, 10, 10, 10}));
}

TEST(WrappingTest, LinesTakeSeparatorsFromTheEnd) {
    // d is as wide as the first three with their gaps, so the 3 + 1 split is the narrowest.
    RecordingLeaf a, b, c, d({.mWidth = 34, .mHeight = 10});
    TestGroup<HorizontalWrapping> group({&a, &b, &c, &d},
                                        {.mHorizontalSpacing = 2, .mVerticalSpacing = 2, .mSeparatorsB = true});
    group.Arrange({0, 0, 34, 22});
    EXPECT_EQ(d.mPlaced.back(), (RectT<float>{0, 12, 34, 10}));
    // The row [a b c] has s2 then s1; the stack keeps s0 between the two lines.
    EXPECT_EQ(group.mLog.mSeparators, (std::vector<SeparatorPlacement>{
                                          {2, false, {10, 0, 2, 10}}, {1, false, {22, 0, 2, 10}}, {0, true, {0, 10, 34, 2}}}));
}

TEST(WrappingTest, OneLineAppliesTheMarginsOnce) {
    RecordingLeaf a, b;
    const GroupSpec margined{.mLeft = 1, .mTop = 2, .mRight = 3, .mBottom = 4};
    TestGroup<HorizontalWrapping> group({&a, &b}, margined);
    EXPECT_EQ(MinSizes(group), (Sizes{{24, 16}, {14, 26}}));
    group.Arrange({0, 0, 24, 16});
    EXPECT_EQ(a.mPlaced.back(), (RectT<float>{1, 2, 10, 10}));
    EXPECT_EQ(b.mPlaced.back(), (RectT<float>{11, 2, 10, 10}));
    // Only the stack reports.
    EXPECT_EQ(group.mLog.mPositions, (std::vector<PointT<float>>{{1, 2}}));
    EXPECT_EQ(group.mLog.mDimensions, (std::vector<PointT<float>>{{20, 10}}));
}

TEST(WrappingTest, FlippingOfOneLeafKeepsTheColumn) {
    RecordingLeaf leaf({.mWidth = 30, .mHeight = 10});
    TestGroup<Flipping> group({&leaf});
    impl::ArrangementSet& set = group.Arrangements();
    ASSERT_EQ(set.Size(), 1u);
    EXPECT_NE(dynamic_cast<impl::ColumnArrangement*>(set.At(0).get()), nullptr);

    RecordingLeaf a, b({.mWidth = 20, .mHeight = 5});
    TestGroup<Flipping> two({&a, &b});
    EXPECT_EQ(MinSizes(two), (Sizes{{30, 10}, {20, 15}}));
}

// What the full product builds; the search builds only the survivors of it.
TEST(WrappingTest, CandidatesGrowAsPowersOfTwo) {
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        CountedLeaves wrapped(n);
        ExhaustiveGroup<HorizontalWrapping> wrapping(wrapped.mChildren);
        wrapping.Arrangements();
        // Earlier lines are shared between splits, but the last line (or the lone last leaf) is
        // measured anew by each candidate: the last leaf's MinWidth counts the candidates.
        EXPECT_EQ(wrapped.mCandidates[n - 1]->mMinWidthAsked, 1 << (n - 1));

        CountedLeaves automatic(n);
        ExhaustiveGroup<AutoLayout> layout(automatic.mChildren);
        layout.Arrangements();
        EXPECT_EQ(automatic.mCandidates[n - 1]->mMinWidthAsked, 1 << n);
    }
}

TEST(WrappingTest, AutomaticLayoutOfTwelveLeavesStaysMinimal) {
    // 4096 candidates before pruning: the documented practical size.
    CountedLeaves leaves(12);
    ExhaustiveGroup<AutoLayout> layout(leaves.mChildren);
    impl::ArrangementSet& set = layout.Arrangements();
    for (std::size_t i = 0; i < set.Size(); ++i) {
        for (std::size_t k = 0; k < set.Size(); ++k) {
            if (i == k) continue;
            EXPECT_FALSE(set.At(i)->MinWidth() >= set.At(k)->MinWidth() && set.At(i)->MinHeight() >= set.At(k)->MinHeight());
        }
    }
    EXPECT_EQ(leaves.mCandidates[11]->mMinWidthAsked, 1 << 12);
}

}  // namespace
}  // namespace velmora::arrange::testing
