// The shared group part: collecting and adopting children, separators, and the combination of
// the children's candidates.
#include "velmora/arrange/AbstractArrangeableGroup.h"
#include "velmora/arrange/BasicArrangeableGroup.h"

#include "tests/arrange/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::arrange::testing {
namespace {

// A kind that records every combination it is offered and builds nothing.
class RecordingKind : public virtual impl::AbstractArrangeableGroup {
public:
    // The set parameter is unnamed because nothing is added to it, so a group of this kind has no
    // candidate to place. Tests read mCombinations and must not index into the set.
    void BuildArrangements(impl::ArrangementSet&, const std::vector<impl::ArrangementPtr>& inCombination,
                           const std::vector<ISeparator*>&) override {
        mCombinations.push_back(inCombination);
    }
    std::vector<std::vector<impl::ArrangementPtr>> mCombinations;
};

// A separate object is made for each pair. Comparing pointers later therefore identifies the exact
// candidate, even between two of equal size.
std::vector<impl::ArrangementPtr> Candidates(std::initializer_list<std::pair<float, float>> inSizes) {
    std::vector<impl::ArrangementPtr> candidates;
    for (const auto& [width, height] : inSizes) candidates.push_back(Fixed(width, height));
    return candidates;
}

TEST(GroupTest, EveryCombinationWithTheFirstChildVaryingSlowest) {
    // Within each node no size is at most another in both width and height, so none of them makes
    // another redundant.
    CandidateNode two(Candidates({{10, 1}, {1, 10}}));
    CandidateNode none;
    CandidateNode three(Candidates({{30, 1}, {2, 20}, {1, 30}}));
    TestGroup<RecordingKind> group({&two, &none, &three});
    group.Arrangements();
    std::vector<std::vector<impl::ArrangementPtr>> expected;
    // The 2 and 3 candidates give 2 x 3 = 6 combinations: (10, 1) with (30, 1), (2, 20) and (1,
    // 30), then (1, 10) with the same three. The order matters, since the vectors are compared
    // element by element.
    for (std::size_t i = 0; i < 2; ++i) {
        for (std::size_t k = 0; k < 3; ++k) expected.push_back({two.mCandidates[i], three.mCandidates[k]});
    }
    EXPECT_EQ(group.mCombinations, expected);  // the child without candidates is left out
}

TEST(GroupTest, AChildReportedTwiceTakesPartTwice) {
    CandidateNode one(Candidates({{10, 1}}));
    TestGroup<RecordingKind> twice({&one, &one});
    twice.Arrangements();
    // One candidate per mention gives 1 x 1 = 1 combination, holding the same pointer in both
    // places.
    ASSERT_EQ(twice.mCombinations.size(), 1u);
    EXPECT_EQ(twice.mCombinations[0], (std::vector<impl::ArrangementPtr>{one.mCandidates[0], one.mCandidates[0]}));
}

TEST(GroupTest, WithoutChildrenTheSetIsEmpty) {
    TestGroup<Row> group;
    EXPECT_EQ(group.BestSize(), (PointT<float>(0, 0)));
    EXPECT_EQ(group.Arrange({0, 0, 100, 100}), (PointT<float>(0, 0)));
    EXPECT_TRUE(group.mLog.mPositions.empty());
    // The number of children never moved away from zero, so there was no reason to clear
    // separators.
    EXPECT_EQ(group.mLog.mCleared, 0);
}

TEST(GroupTest, SeparatorsAreMadeOncePerNumberOfChildren) {
    RecordingLeaf a, b, c, d;
    TestGroup<Row> row({&a, &b, &c}, {.mSeparatorsB = true});
    // The group needs a real rectangle first: each later Invalidate then rearranges at once, and
    // the counts can be read straight after it.
    row.Arrange({0, 0, 100, 100});
    EXPECT_EQ(row.mLog.mCleared, 1);
    EXPECT_EQ(row.mLog.mBuilt, 2);

    row.Invalidate();  // same three children: the separators stay
    EXPECT_EQ(row.mLog.mCleared, 1);
    EXPECT_EQ(row.mLog.mBuilt, 2);

    row.mChildren.push_back(&d);
    row.Invalidate();
    EXPECT_EQ(row.mLog.mCleared, 2);
    // Four children need three separators, and all are made anew: 2 + 3 = 5.
    EXPECT_EQ(row.mLog.mBuilt, 5);

    row.mChildren = {&a};
    row.Invalidate();
    EXPECT_EQ(row.mLog.mCleared, 3);
    // A single child has no gap to fill, so the old separators are cleared and none is built.
    EXPECT_EQ(row.mLog.mBuilt, 5);
    EXPECT_TRUE(row.mSeparators.empty());
}

TEST(GroupTest, ARebuildAdoptsTheChildren) {
    RecordingLeaf elsewhere;
    RecordingLeaf a({}, &elsewhere);
    RecordingLeaf b;
    TestGroup<Row> row({&a, &b});
    ASSERT_EQ(a.Parent(), &elsewhere);
    // Asking for the size is enough to cause the rebuild that changes the parents; no Arrange is
    // needed.
    row.BestSize();
    EXPECT_EQ(a.Parent(), static_cast<IArrangeable*>(&row));
    EXPECT_EQ(b.Parent(), static_cast<IArrangeable*>(&row));

    // SetChildren only stores: the next rebuild asks VisitChildren again.
    std::vector<IArrangeable*> replaced{&b};
    row.SetChildren(replaced);
    row.Invalidate();
    // Both 10 wide leaves still count, 10 + 10 = 20. Using the stored list with b alone would give
    // 10.
    EXPECT_EQ(row.Arrangements().At(0)->MinWidth(), 20);
}

}  // namespace
}  // namespace velmora::arrange::testing
