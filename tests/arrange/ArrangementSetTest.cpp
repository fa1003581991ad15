// Candidate measures, the minimal set and the choice of a candidate.
#include "velmora/arrange/ArrangementSet.h"

#include "tests/arrange/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace velmora::arrange::testing {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ArrangementTest, DefaultPenaltyAndWaste) {
    const auto fixed = Fixed(110, 30);
    EXPECT_EQ(fixed->Penalty({100, 20}), 1400.0f);
    EXPECT_EQ(fixed->Penalty({200, 50}), 0.0f);
    EXPECT_EQ(fixed->Waste({200, 50}), 6700.0f);
    // A NaN overflow is not clamped to 0 (std::max would drop it).
    EXPECT_TRUE(std::isnan(fixed->Penalty({kNaN, 50})));
    fixed->mExpandableB = true;
    EXPECT_EQ(fixed->Waste({200, 50}), 0.0f);
    EXPECT_EQ(fixed->Waste({7.5f, 1e6f}), 0.0f);
}

// Min sizes of a set, in order.
std::vector<std::pair<float, float>> Sizes(const impl::ArrangementSet& inSet) {
    std::vector<std::pair<float, float>> sizes;
    for (std::size_t i = 0; i < inSet.Size(); ++i) {
        sizes.emplace_back(inSet.At(i)->MinWidth(), inSet.At(i)->MinHeight());
    }
    return sizes;
}

TEST(ArrangementSetTest, AddKeepsOnlyIncomparableCandidates) {
    impl::ArrangementSet set;
    set.AddArrangement(Fixed(10, 10));
    set.AddArrangement(Fixed(5, 20));
    set.AddArrangement(Fixed(20, 5));
    EXPECT_EQ(Sizes(set), (std::vector<std::pair<float, float>>{{10, 10}, {5, 20}, {20, 5}}));

    set.AddArrangement(Fixed(5, 5));
    EXPECT_EQ(Sizes(set), (std::vector<std::pair<float, float>>{{5, 5}}));

    const auto twin = Fixed(5, 5);
    set.AddArrangement(twin);
    ASSERT_EQ(set.Size(), 1u);
    EXPECT_EQ(set.At(0).get(), twin.get());  // the later twin replaces the earlier one

    set.AddArrangement(nullptr);
    EXPECT_EQ(set.Size(), 1u);
}

TEST(ArrangementSetTest, AddDropsALargerCandidate) {
    impl::ArrangementSet set;
    const auto small = Fixed(8, 10);
    set.AddArrangement(small);
    set.AddArrangement(Fixed(10, 10));
    ASSERT_EQ(set.Size(), 1u);
    EXPECT_EQ(set.At(0).get(), small.get());
}

TEST(ArrangementSetTest, AddRemovesEveryCandidateItBeats) {
    // (4, 30) is first comparable with (5, 40); it also beats (9, 31) further on.
    impl::ArrangementSet set;
    set.AddArrangement(Fixed(40, 3));
    set.AddArrangement(Fixed(5, 40));
    set.AddArrangement(Fixed(9, 31));
    set.AddArrangement(Fixed(4, 30));
    EXPECT_EQ(Sizes(set), (std::vector<std::pair<float, float>>{{40, 3}, {4, 30}}));
}

TEST(ArrangementSetTest, NaNSizesAreIncomparable) {
    impl::ArrangementSet set;
    set.AddArrangement(Fixed(10, 10));
    set.AddArrangement(Fixed(kNaN, 1));
    set.AddArrangement(Fixed(1, kNaN));
    EXPECT_EQ(set.Size(), 3u);
}

struct ChoiceCase {
    const char* mName;
    std::vector<FixedArrangement> mCandidates;
    PointT<float> mSize;
    std::size_t mChosen;
};

// Expandable, so that its waste is 0 for every size and the later rules decide.
FixedArrangement Expandable(float inMinWidth, float inMinHeight, float inWidth, float inHeight) {
    FixedArrangement fixed(inMinWidth, inMinHeight);
    fixed.mNaturalWidth = inWidth;
    fixed.mNaturalHeight = inHeight;
    fixed.mExpandableB = true;
    return fixed;
}

TEST(ArrangementSetTest, ChooseArrangement) {
    // (10, 20) and (20, 10): incomparable, with equal min areas.
    const FixedArrangement golden = Expandable(10, 20, 16, 10);
    const FixedArrangement goldenTwin = Expandable(20, 10, 16, 10);
    const ChoiceCase cases[] = {
        {"OnlyOneFits", {FixedArrangement(10, 10), FixedArrangement(20, 5)}, {12, 12}, 0},
        {"FittingBeatsEarlier", {FixedArrangement(20, 5), FixedArrangement(10, 10)}, {12, 12}, 1},
        // Penalties 10 x 6 + 10 x 6 = 120 and 20 x 1 + 5 x 16 = 100.
        {"SmallerPenalty", {FixedArrangement(10, 10), FixedArrangement(5, 20)}, {4, 4}, 1},
        // Wastes 400 - 80 = 320 and 400 - 90 = 310: less waste beats a smaller area.
        {"LessWaste", {FixedArrangement(8, 10), FixedArrangement(10, 9)}, {20, 20}, 1},
        {"SmallerArea", {Expandable(10, 30, 10, 30), Expandable(20, 10, 20, 10)}, {40, 40}, 1},
        {"NearerTheGoldenRatio", {Expandable(10, 20, 20, 10), goldenTwin}, {30, 30}, 1},
        {"ExactTieKeepsTheEarlier", {golden, goldenTwin}, {30, 30}, 0},
        // Natural height 0 gives an infinite or NaN distance; the earlier one stays either way.
        {"InfiniteDistanceLoses", {golden, Expandable(20, 10, 1, 0)}, {30, 30}, 0},
        {"NaNDistanceKeepsTheEarlier", {Expandable(10, 20, 0, 0), goldenTwin}, {30, 30}, 0},
        {"NaNPenaltyKeepsTheEarlier", {FixedArrangement(10, 10), FixedArrangement(5, 20)},
         {kNaN, 4}, 0},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.mName);
        impl::ArrangementSet set;
        std::vector<boost::intrusive_ptr<FixedArrangement>> held;
        for (const FixedArrangement& candidate : c.mCandidates) {
            held.push_back(new FixedArrangement(candidate));
            set.AddArrangement(held.back());
        }
        // Direct insertion keeps them all only when they are incomparable; compare by index.
        ASSERT_EQ(set.Size(), held.size());
        EXPECT_EQ(set.ChooseArrangement(c.mSize).get(), held[c.mChosen].get());
    }
}

TEST(ArrangementSetTest, ArrangePlacesTheChosenCandidate) {
    impl::ArrangementSet set;
    const auto first = Fixed(10, 10);
    const auto second = Fixed(20, 5);
    set.AddArrangement(first);
    set.AddArrangement(second);
    EXPECT_EQ(set.Arrange({0, 0, 12, 12}), (PointT<float>(12, 12)));
    EXPECT_EQ(first->mArranged, 1);
    EXPECT_EQ(second->mArranged, 0);
    EXPECT_EQ(impl::ArrangementSet().Arrange({0, 0, 12, 12}), (PointT<float>(0, 0)));
}

TEST(ArrangementSetTest, BestSizeIsTheMinimumOfTheGoldenCandidate) {
    impl::ArrangementSet set;
    EXPECT_EQ(set.BestSize(), (PointT<float>(0, 0)));
    set.AddArrangement(Fixed(30, 40));
    EXPECT_EQ(set.BestSize(), (PointT<float>(30, 40)));

    impl::ArrangementSet two;
    auto square = Fixed(5, 30);
    auto golden = Fixed(30, 5);
    golden->mNaturalWidth = 161.8034f;
    golden->mNaturalHeight = 100;
    two.AddArrangement(square);
    two.AddArrangement(golden);
    EXPECT_EQ(two.BestSize(), (PointT<float>(30, 5)));  // the min size, not the natural one
}

}  // namespace
}  // namespace velmora::arrange::testing
