// Leaves and their one candidate.
#include "velmora/arrange/Single.h"

#include "tests/arrange/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::arrange::testing {
namespace {

// Margins of 5 on every side make the outer size 110 by 30, the base of the numbers below.
const LeafSpec kMargined{.mWidth = 100, .mHeight = 20, .mLeft = 5, .mTop = 5, .mRight = 5, .mBottom = 5};

TEST(SingleTest, SizesIncludeTheMargins) {
    RecordingLeaf leaf(kMargined);
    impl::ArrangementSet& set = leaf.Arrangements();
    ASSERT_EQ(set.Size(), 1u);
    impl::IArrangement& candidate = *set.At(0);
    EXPECT_EQ(candidate.MinWidth(), 110);
    EXPECT_EQ(candidate.MinHeight(), 30);
    EXPECT_EQ(candidate.NaturalWidth(), 110);
    EXPECT_EQ(candidate.NaturalHeight(), 30);
    EXPECT_EQ(candidate.ExpandedWidth(200), 110);
    // The offer is 10 short on each axis, and each shortage is multiplied by the outer size on the
    // other axis: 30 x 10 + 110 x 10 = 1400.
    EXPECT_EQ(candidate.Penalty({100, 20}), 1400);
    EXPECT_EQ(candidate.Penalty({200, 50}), 0);
    // A leaf's own margins are not waste: 200 x 50 less the outer 110 x 30 is 6700. A row, in
    // contrast, does charge its group margins.
    EXPECT_EQ(candidate.Waste({200, 50}), 6700);
    EXPECT_TRUE(candidate.IsOutermost());
    EXPECT_EQ(leaf.BestSize(), (PointT<float>(110, 30)));

    // The expanded sizes are asked anew at each call.
    leaf.mSpec.mHorizontalB = true;
    // The leaf may now take the whole inner 190, and the margins bring it back to 200. No
    // Invalidate was needed, unlike for the sizes and flags read at the rebuild.
    EXPECT_EQ(candidate.ExpandedWidth(200), 200);
    EXPECT_FALSE(candidate.HorizontallyExpandable());  // read once, at the rebuild
}

TEST(SingleTest, ArrangePlacesTheLeafInsideItsMargins) {
    RecordingLeaf leaf(kMargined);
    // What the leaf used, with its margins: the size an enclosing row advances by.
    EXPECT_EQ(leaf.Arrangements().At(0)->Arrange({0, 0, 200, 50}), (PointT<float>(200, 50)));
    ASSERT_EQ(leaf.mPlaced.size(), 1u);
    // The leaf is handed the full inner rectangle, 200 - 10 by 50 - 10, although it cannot expand
    // on either axis.
    EXPECT_EQ(leaf.mPlaced[0], (RectT<float>{5, 5, 190, 40}));

    // Smaller than the margins: the leaf receives negative extents as they are.
    leaf.Arrangements().At(0)->Arrange({0, 0, 6, 8});
    // 6 - 10 = -4 and 8 - 10 = -2 are passed on without clamping, so an ArrangeSelf must be
    // prepared for negative sizes.
    EXPECT_EQ(leaf.mPlaced[1], (RectT<float>{5, 5, -4, -2}));
}

// Records the order in which the candidate asks the leaf.
class SpyLeaf : public Single {
public:
    float MinWidth() const override { return Note("MinWidth"); }
    float MinHeight() const override { return Note("MinHeight"); }
    bool HorizontallyExpandable() const override { return Note("HorizontallyExpandable") != 0; }
    bool VerticallyExpandable() const override { return Note("VerticallyExpandable") != 0; }
    float LeftMargin() const override { return Note("LeftMargin"); }
    float RightMargin() const override { return Note("RightMargin"); }
    float TopMargin() const override { return Note("TopMargin"); }
    float BottomMargin() const override { return Note("BottomMargin"); }
    float NaturalWidth() const override { return Note("NaturalWidth"); }
    float NaturalHeight() const override { return Note("NaturalHeight"); }
    PointT<float> ArrangeSelf(const RectT<float>&) override { return {0, 0}; }

    // Mutable because the questions are const methods that still have to add their names.
    mutable std::vector<std::string> mAsked;

private:
    float Note(const char* inName) const {
        mAsked.emplace_back(inName);
        return 0;
    }
};

TEST(SingleTest, TheCandidateReadsTheLeafOnceInOrder) {
    SpyLeaf leaf;
    // This one call makes the candidate read everything. The comparison is with the complete list,
    // so a question asked twice or in another order fails the test.
    leaf.Arrangements();
    EXPECT_EQ(leaf.mAsked, (std::vector<std::string>{
                               "HorizontallyExpandable", "VerticallyExpandable", "LeftMargin",
                               "TopMargin", "RightMargin", "BottomMargin", "MinWidth", "MinHeight",
                               "NaturalWidth", "NaturalHeight"}));
}

TEST(SingleTest, EachRebuildMakesANewCandidate) {
    RecordingLeaf leaf({.mWidth = 10, .mHeight = 10});
    // Held by pointer so that the first candidate outlives the rebuild. Without it the memory
    // could be used again for the second one, and comparing the addresses would prove nothing.
    const impl::ArrangementPtr first = leaf.Arrangements().At(0);
    leaf.Invalidate();
    leaf.mSpec.mWidth = 30;
    const impl::ArrangementPtr second = leaf.Arrangements().At(0);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(leaf.Arrangements().Size(), 1u);
    // Two rebuilds for three calls of Arrangements: the first call and the one after Invalidate.
    // The size check just above used the stored set.
    EXPECT_EQ(leaf.mRebuilds, 2);
    // The released candidate is still whole while held, and keeps what it read.
    EXPECT_EQ(first->MinWidth(), 10);
    EXPECT_EQ(second->MinWidth(), 30);
}

TEST(SingleTest, AnswersStayUntilInvalidated) {
    RecordingLeaf leaf({.mWidth = 10, .mHeight = 10});
    EXPECT_EQ(leaf.BestSize(), (PointT<float>(10, 10)));
    // Changing the leaf's data alone does not reach the stored answer; BestSize sees 40 only after
    // Invalidate.
    leaf.mSpec.mWidth = 40;
    EXPECT_EQ(leaf.BestSize(), (PointT<float>(10, 10)));
    leaf.Invalidate();
    EXPECT_EQ(leaf.BestSize(), (PointT<float>(40, 10)));
}

}  // namespace
}  // namespace velmora::arrange::testing
