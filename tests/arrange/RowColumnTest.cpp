// Rows and columns: sizes, penalty, waste, the sharing of surplus space and placement. Every
// row case also runs transposed, as a column.
#include "velmora/arrange/BasicArrangeableGroup.h"

#include "tests/arrange/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>
#include <vector>

namespace velmora::arrange::testing {
namespace {

// Cases are written for a row; a column case swaps x and y everywhere.
template <bool kColumnB>
struct Orientation {
    using Kind = std::conditional_t<kColumnB, Column, Row>;
    static constexpr bool kColumn = kColumnB;

    // The spec comes in by value, so the swaps change only a copy. Every field that belongs to one
    // axis must have its swap here. One left out would keep its row meaning in the column run, and
    // a minimum width would then limit the wrong axis.
    static LeafSpec Leaf(LeafSpec inSpec) {
        if (!kColumnB) return inSpec;
        std::swap(inSpec.mWidth, inSpec.mHeight);
        std::swap(inSpec.mMinWidth, inSpec.mMinHeight);
        std::swap(inSpec.mHorizontalB, inSpec.mVerticalB);
        std::swap(inSpec.mLeft, inSpec.mTop);
        std::swap(inSpec.mRight, inSpec.mBottom);
        return inSpec;
    }
    static GroupSpec Group(GroupSpec inSpec) {
        if (!kColumnB) return inSpec;
        std::swap(inSpec.mHorizontalSpacing, inSpec.mVerticalSpacing);
        std::swap(inSpec.mLeft, inSpec.mTop);
        std::swap(inSpec.mRight, inSpec.mBottom);
        std::swap(inSpec.mHorizontalAlignment, inSpec.mVerticalAlignment);
        return inSpec;
    }
    // Swapping twice gives back the original, so this one function turns a row rectangle into the
    // arranged one and a recorded placement back into row terms. Arrange and Placed rely on that.
    static RectT<float> Rect(RectT<float> inRect) {
        return kColumnB ? RectT<float>{inRect.y, inRect.x, inRect.height, inRect.width} : inRect;
    }
    static PointT<float> Point(PointT<float> inPoint) {
        return kColumnB ? PointT<float>(inPoint.y, inPoint.x) : inPoint;
    }
};

// A leaf that grows along the row up to a cap.
class CappedLeaf : public RecordingLeaf {
public:
    // The spec must already be in the orientation being tested, because the constructor does not
    // transpose it. inColumn only selects which of the two Expanded methods applies the cap; the
    // other axis keeps the behaviour of RecordingLeaf.
    CappedLeaf(LeafSpec inSpec, float inCap, bool inColumn)
        : RecordingLeaf(inSpec), mCap(inCap), mColumnB(inColumn) {}
    float ExpandedWidth(float inOffered) const override {
        ++mExpandedAsked;
        return mColumnB ? RecordingLeaf::ExpandedWidth(inOffered) : std::min(inOffered, mCap);
    }
    float ExpandedHeight(float inOffered) const override {
        ++mExpandedAsked;
        return mColumnB ? std::min(inOffered, mCap) : RecordingLeaf::ExpandedHeight(inOffered);
    }
    float mCap;
    bool mColumnB;
    // Counts the questions on both axes. It is mutable because the Expanded methods are const, and
    // an unchanged count shows that a later Arrange did not distribute space again.
    mutable int mExpandedAsked = 0;
};

template <class O>
class RowColumnTest : public ::testing::Test {
protected:
    // A group of leaves of the (row-written) specs.
    void Build(std::vector<LeafSpec> inLeaves, GroupSpec inGroup = {}) {
        // Leaves are appended, and the group then receives every leaf in mLeaves, so a test that
        // builds several times clears the vector before each further call.
        for (const LeafSpec& spec : inLeaves) mLeaves.push_back(std::make_unique<RecordingLeaf>(O::Leaf(spec)));
        std::vector<IArrangeable*> children;
        for (const auto& leaf : mLeaves) children.push_back(leaf.get());
        mGroup = std::make_unique<TestGroup<typename O::Kind>>(children, O::Group(inGroup));
    }
    // The expectation pins that a plain row or column offers a single candidate, so index 0 is the
    // whole set. The reference is to the candidate held by the group's set, not to a copy.
    impl::IArrangement& Candidate() {
        impl::ArrangementSet& set = mGroup->Arrangements();
        EXPECT_EQ(set.Size(), 1u);
        return *set.At(0);
    }
    PointT<float> MinSize() {
        impl::IArrangement& candidate = Candidate();
        return O::Point({candidate.MinWidth(), candidate.MinHeight()});
    }
    PointT<float> NaturalSize() {
        impl::IArrangement& candidate = Candidate();
        return O::Point({candidate.NaturalWidth(), candidate.NaturalHeight()});
    }
    // The rectangle is transposed on the way in and the returned size on the way out, so tests
    // compare row numbers in both orientations.
    PointT<float> Arrange(RectT<float> inRect) { return O::Point(mGroup->Arrange(O::Rect(inRect))); }
    RectT<float> Placed(std::size_t inLeaf) {
        EXPECT_FALSE(mLeaves[inLeaf]->mPlaced.empty());
        return O::Rect(mLeaves[inLeaf]->mPlaced.back());
    }

    // Declared before mGroup, so the group, which holds raw pointers to these leaves, is destroyed
    // first.
    std::vector<std::unique_ptr<RecordingLeaf>> mLeaves;
    std::unique_ptr<TestGroup<typename O::Kind>> mGroup;
};

using Orientations = ::testing::Types<Orientation<false>, Orientation<true>>;
// Supplies the suite's readable type suffixes. The index argument is ignored because the
// orientation type itself tells which name applies.
class OrientationNames {
public:
    template <class O>
    static std::string GetName(int) {
        return O::kColumn ? "Column" : "Row";
    }
};
TYPED_TEST_SUITE(RowColumnTest, Orientations, OrientationNames);

// Only the spacing along the row is set; Orientation::Group moves it to the vertical field for a
// column. The margins are all 1, so they add 2 on each axis in both orientations.
const GroupSpec kSpacedAndMargined{.mHorizontalSpacing = 4, .mLeft = 1, .mTop = 1, .mRight = 1, .mBottom = 1,
                                   .mSeparatorsB = true};

// The bodies of typed tests are templates over a dependent base class, which is why inherited
// members are reached through this->.
TYPED_TEST(RowColumnTest, SizesCountSpacingAndMargins) {
    using O = TypeParam;
    // Along the row the sizes add up: 1 + 50 + 4 + 30 + 1 = 86. Across, only the tallest leaf
    // counts: 1 + 20 + 1 = 22.
    this->Build({{.mWidth = 50, .mHeight = 10}, {.mWidth = 30, .mHeight = 20}}, kSpacedAndMargined);
    EXPECT_EQ(this->MinSize(), (PointT<float>(86, 22)));
    EXPECT_EQ(this->NaturalSize(), (PointT<float>(86, 22)));
    impl::IArrangement& candidate = this->Candidate();
    EXPECT_TRUE(candidate.IsOutermost());
    EXPECT_FALSE(candidate.HorizontallyExpandable() || candidate.VerticallyExpandable());
    // Greedy along, capped at the inner size; the largest across, not capped.
    const auto expanded = [&candidate](float inAlong, float inAcross) {
        // The candidate knows only real widths and heights, so the offer is transposed before the
        // questions and the answers are transposed back. For a column the size along is thus asked
        // through ExpandedHeight.
        const PointT<float> offered = O::Point({inAlong, inAcross});
        return O::Point({candidate.ExpandedWidth(offered.x), candidate.ExpandedHeight(offered.y)});
    };
    // With 200 by 50 the inner offer is 198 by 48, more than the content's 84 by 20, so the answer
    // is the content plus 2 on each axis. With 40 by 8 the size along is cut to the inner 38,
    // giving 40, while the first leaf's 10 across stays whole and gives 12.
    EXPECT_EQ(expanded(200, 50), (PointT<float>(86, 22)));
    // Across, the first child already reaches the inner 6 and ends the search.
    EXPECT_EQ(expanded(40, 8), (PointT<float>(40, 12)));
}

TYPED_TEST(RowColumnTest, ArrangePlacesChildrenAndSeparators) {
    using O = TypeParam;
    this->Build({{.mWidth = 50, .mHeight = 10}, {.mWidth = 30, .mHeight = 20}}, kSpacedAndMargined);
    // The outer size: what the content used plus the group's margins.
    EXPECT_EQ(this->Arrange({0, 0, 200, 50}), (PointT<float>(200, 50)));
    EXPECT_EQ(this->Placed(0), (RectT<float>{1, 1, 50, 10}));
    // The second leaf starts after the left margin, the first leaf and the gap: 1 + 50 + 4 = 55.
    EXPECT_EQ(this->Placed(1), (RectT<float>{55, 1, 30, 20}));
    const GroupLog& log = this->mGroup->mLog;
    // The separator fills the gap from 51 to 55 and is 10 across, the extent of the shorter
    // neighbour. The flag beside the index is true for a column.
    EXPECT_EQ(log.mSeparators, (std::vector<SeparatorPlacement>{{0, O::kColumn, O::Rect({51, 1, 4, 10})}}));
    EXPECT_EQ(log.mPositions, (std::vector<PointT<float>>{O::Point({1, 1})}));
    // The group reports the inner rectangle, 200 - 2 by 50 - 2, and not the 84 by 20 that the
    // leaves cover.
    EXPECT_EQ(log.mDimensions, (std::vector<PointT<float>>{O::Point({198, 48})}));
}

// All rectangles are in row terms. mPlaced holds one entry per leaf in child order, and
// mLastSeparator is compared with the last separator logged.
struct PlacementCase {
    const char* mName;
    std::vector<LeafSpec> mLeaves;
    GroupSpec mGroup;
    RectT<float> mRect;
    std::vector<RectT<float>> mPlaced;
    RectT<float> mLastSeparator;
};

// For a column the two integers simply change places, so the expected rectangles hold only while
// the centre and far-edge constants of one axis have the same meaning on the other.
GroupSpec Aligned(int inHorizontal, int inVertical) {
    GroupSpec spec = kSpacedAndMargined;
    spec.mHorizontalAlignment = inHorizontal;
    spec.mVerticalAlignment = inVertical;
    return spec;
}

const LeafSpec kMargined2{.mWidth = 10, .mHeight = 10, .mLeft = 2, .mTop = 2, .mRight = 2, .mBottom = 2};

TYPED_TEST(RowColumnTest, Placement) {
    using O = TypeParam;
    // The leaves need 84 of the inner 198, which leaves 114. Shared by width, the first gets 50 +
    // 114 x 50 / 80 = 121.25 and the second 72.75. Right alignment puts all 114 in front, so the
    // first leaf starts at 115; centring across puts it at 1 + (48 - 10) / 2 = 20.
    const PlacementCase cases[] = {
        // Surplus 114 shared 50 : 30.
        {"ExpandableShareByWidth",
         {{.mWidth = 50, .mHeight = 10, .mHorizontalB = true}, {.mWidth = 30, .mHeight = 20, .mHorizontalB = true}},
         kSpacedAndMargined,
         {0, 0, 200, 50},
         {{1, 1, 121.25f, 10}, {126.25f, 1, 72.75f, 20}},
         {122.25f, 1, 4, 10}},
        // Half of 198 - 84 along; each child at the bottom of 48 across; the separator spans the
        // shorter neighbour, at its offset.
        {"CenteredAndBottom",
         {{.mWidth = 50, .mHeight = 10}, {.mWidth = 30, .mHeight = 20}},
         Aligned(kAlignmentHorizontal_Center, kAlignmentVertical_Bottom),
         {0, 0, 200, 50},
         {{58, 39, 50, 10}, {112, 29, 30, 20}},
         {108, 39, 4, 10}},
        {"RightAndCentered",
         {{.mWidth = 50, .mHeight = 10}, {.mWidth = 30, .mHeight = 20}},
         Aligned(kAlignmentHorizontal_Right, kAlignmentVertical_Center),
         {0, 0, 200, 50},
         {{115, 20, 50, 10}, {169, 15, 30, 20}},
         {165, 20, 4, 10}},
        {"OtherAlignmentsActAsTheFirst",
         {{.mWidth = 50, .mHeight = 10}, {.mWidth = 30, .mHeight = 20}},
         Aligned(7, -1),
         {0, 0, 200, 50},
         {{1, 1, 50, 10}, {55, 1, 30, 20}},
         {51, 1, 4, 10}},
        // After a's outer width 14 and the gap, b's margin box starts at 18.
        {"ChildMarginsKeptWhenAdvancing",
         {kMargined2, kMargined2},
         {.mHorizontalSpacing = 4, .mSeparatorsB = true},
         {0, 0, 100, 40},
         {{2, 2, 10, 10}, {20, 2, 10, 10}},
         {14, 0, 4, 14}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.mName);
        this->mLeaves.clear();
        this->Build(c.mLeaves, c.mGroup);
        this->Arrange(c.mRect);
        for (std::size_t i = 0; i < c.mPlaced.size(); ++i) EXPECT_EQ(this->Placed(i), c.mPlaced[i]);
        ASSERT_FALSE(this->mGroup->mLog.mSeparators.empty());
        EXPECT_EQ(this->mGroup->mLog.mSeparators.back().mRect, O::Rect(c.mLastSeparator));
    }
}

TYPED_TEST(RowColumnTest, PenaltyCountsTheGapAfterEachTest) {
    using O = TypeParam;
    // The second leaf is tested against 60 - 50 = 10, without the gap taken off. Counting the gap
    // first would leave 6 and give 20 x 24 + 150 = 630 instead of 550.
    this->Build({{.mWidth = 50, .mHeight = 10}, {.mWidth = 30, .mHeight = 20}}, {.mHorizontalSpacing = 4});
    // Second child: 20 x (30 - (60 - 50)) along, then 30 x (20 - 15) across.
    EXPECT_EQ(this->Candidate().Penalty(O::Point({60, 15})), 550);
    EXPECT_EQ(this->Candidate().Penalty(O::Point({84, 20})), 0);
}

TYPED_TEST(RowColumnTest, WasteCountsMarginsGapsAndChildren) {
    using O = TypeParam;
    // Each margin strip is charged over the full outer length, so the four 1 x 1 corners count
    // twice. The result is therefore 4 more than the area outside the leaves, 10000 - 1100 = 8900.
    this->Build({{.mWidth = 50, .mHeight = 10}, {.mWidth = 30, .mHeight = 20}}, kSpacedAndMargined);
    // 2 x 200 + 2 x 50 margins, (198 - 84) x 48 slack, 1900 + 840 in the children, 4 x 48 gap.
    EXPECT_EQ(this->Candidate().Waste(O::Point({200, 50})), 8904);
}

struct ShareCase {
    const char* mName;
    std::vector<LeafSpec> mLeaves;
    float mWidth;
    std::vector<float> mWidths;
};

TYPED_TEST(RowColumnTest, ChildrenThatCannotTakeTheirShareDropOut) {
    // In Grow the ratio is 100 / 40 = 2.5, giving 25 and 75. In MinStops an even shrink would give
    // 30 each, but the first leaf stops at 35, so the second takes 60 - 35 = 25.
    const ShareCase cases[] = {
        {"Grow", {{.mWidth = 10, .mHorizontalB = true}, {.mWidth = 30, .mHorizontalB = true}}, 100, {25, 75}},
        {"ShrinkToMin",
         {{.mWidth = 40, .mMinWidth = 30, .mHorizontalB = true}, {.mWidth = 40, .mMinWidth = 10, .mHorizontalB = true}},
         60,
         {30, 30}},
        // The first stops at its minimum; the rest of the shrinking goes to the second.
        {"MinStops",
         {{.mWidth = 40, .mMinWidth = 35, .mHorizontalB = true}, {.mWidth = 40, .mMinWidth = 10, .mHorizontalB = true}},
         60,
         {35, 25}},
        {"FixedChildrenKeepTheirWidth", {{.mWidth = 10}, {.mWidth = 30, .mHorizontalB = true}}, 100, {10, 90}},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.mName);
        this->mLeaves.clear();
        this->Build(c.mLeaves);
        this->Arrange({0, 0, c.mWidth, 10});
        for (std::size_t i = 0; i < c.mWidths.size(); ++i) EXPECT_EQ(this->Placed(i).width, c.mWidths[i]);
    }
}

TYPED_TEST(RowColumnTest, ACappedChildLeavesItsShareToTheLaterOnes) {
    using O = TypeParam;
    auto capped = std::make_unique<CappedLeaf>(O::Leaf({.mWidth = 10, .mHorizontalB = true}), 15.0f, O::kColumn);
    // Taken before the move, because mLeaves stores the leaf as a RecordingLeaf and the counter is
    // reachable only through the derived type.
    CappedLeaf& cap = *capped;
    this->mLeaves.push_back(std::move(capped));
    this->mLeaves.push_back(std::make_unique<RecordingLeaf>(O::Leaf({.mWidth = 10, .mHorizontalB = true})));
    this->mLeaves.push_back(std::make_unique<RecordingLeaf>(O::Leaf({.mWidth = 30, .mHorizontalB = true})));
    // The group is put together by hand because Build creates plain RecordingLeaf objects only.
    // The capped leaf must come first, since the space it refuses goes to the leaves after it.
    this->mGroup = std::make_unique<TestGroup<typename O::Kind>>(
        std::vector<IArrangeable*>{this->mLeaves[0].get(), this->mLeaves[1].get(), this->mLeaves[2].get()});
    impl::IArrangement& candidate = this->Candidate();
    candidate.Arrange(O::Rect({0, 0, 100, 10}));
    // The cap drops the first out at 15; ratio 85 / 40 for the other two, in the same pass.
    EXPECT_EQ(this->Placed(0).width, 15);
    // The first ratio is 100 / 50 = 2, which offers the capped leaf 20, and it takes 15. The ratio
    // for the rest is 85 / 40 = 2.125, so 10 becomes 21.25 and 30 becomes 63.75.
    EXPECT_EQ(this->Placed(1), (RectT<float>{15, 0, 21.25f, 10}));
    EXPECT_EQ(this->Placed(2), (RectT<float>{36.25f, 0, 63.75f, 10}));

    // Within the tolerance of the last inner size nothing is distributed again.
    const int asked = cap.mExpandedAsked;
    candidate.Arrange(O::Rect({0, 0, 100.00005f, 10}));
    EXPECT_EQ(cap.mExpandedAsked, asked);
    EXPECT_EQ(this->Placed(2).width, 63.75f);
}

TEST(RowColumnSizeTest, RowAndColumnOfTheSameLeaves) {
    RecordingLeaf a({.mWidth = 30, .mHeight = 10}), b({.mWidth = 20, .mHeight = 15});
    TestGroup<Row> row({&a, &b});
    EXPECT_EQ(row.BestSize(), (PointT<float>(50, 15)));
    TestGroup<Column> column({&a, &b});
    EXPECT_EQ(column.BestSize(), (PointT<float>(30, 25)));
}

TEST(RowColumnSizeTest, FirstDistributionNearZeroDoesNothing) {
    RecordingLeaf a({.mWidth = 30, .mHeight = 10});
    TestGroup<Row> row({&a});
    // DistributeSpace and Extents are called on the concrete class. static_cast does not check the
    // type, so this relies on a Row's candidate being a RowArrangement.
    auto& candidate = static_cast<impl::RowArrangement&>(*row.Arrangements().At(0));
    // A width this close to zero counts as unchanged for a candidate that has not distributed yet,
    // so the extents stay at 0. The later call with 40 does distribute, and the leaf, which cannot
    // expand, keeps 30.
    candidate.DistributeSpace(0.00005f, 0);
    EXPECT_EQ(candidate.Extents()[0].mWidth, 0);
    candidate.DistributeSpace(40, 10);
    EXPECT_EQ(candidate.Extents()[0].mWidth, 30);
    EXPECT_EQ(candidate.ContentSize(), (PointT<float>(30, 10)));
}

}  // namespace
}  // namespace velmora::arrange::testing
