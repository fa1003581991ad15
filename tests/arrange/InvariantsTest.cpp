// Properties of seeded random trees: minimal sets, fitting choices, contents inside the
// rectangle, no overlaps (margins included), repeatable callbacks, and a distribution that
// always ends with its extents adding up.
#include "velmora/arrange/BinaryArrangeableGroup.h"
#include "velmora/arrange/WrappingArrangeableGroup.h"

#include "tests/arrange/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace velmora::arrange::testing {
namespace {

// Slack in layout units for the position checks, because nested offsets and shared space are
// summed in float; the checks for fit and for repeatability compare exactly.
constexpr float kSlack = 1e-3f;

// A random tree of leaves and groups of every kind, kept small enough for automatic layout.
class RandomTree {
public:
    // The tree follows from the seed alone, so a failing seed can be rebuilt by itself. A
    // different standard library may draw other trees, since the distributions are not specified
    // bit for bit.
    explicit RandomTree(unsigned inSeed) : mRandom(inSeed) { mRoot = MakeGroup(0); }

    IArrangeable& Root() { return *mRoot; }
    // Declared before mOwned, so the groups are destroyed before the leaves they point to.
    std::vector<std::unique_ptr<RecordingLeaf>> mLeaves;
    std::vector<IArrangeable*> mGroups;
    // Runs parallel to mGroups. A group is added after its children, so nested groups come before
    // their parent and the root is last.
    std::vector<GroupLog*> mLogs;

private:
    // Draws a multiple of 0.25, which float holds exactly: Quarter(1, 20) picks an integer from 4
    // to 80 and yields 1.0 to 20.0. Small sums of such values carry no rounding.
    float Quarter(int inLow, int inHigh) {
        return static_cast<float>(std::uniform_int_distribution<int>(inLow * 4, inHigh * 4)(mRandom)) / 4;
    }
    bool Chance(double inP) { return std::bernoulli_distribution(inP)(mRandom); }

    IArrangeable* MakeLeaf() {
        LeafSpec s{.mWidth = Quarter(1, 20), .mHeight = Quarter(1, 20)};
        s.mHorizontalB = Chance(0.3);
        s.mVerticalB = Chance(0.3);
        // Only a direction that grows may shrink below its natural size.
        if (s.mHorizontalB) s.mMinWidth = s.mWidth - Quarter(0, 1);
        // Cannot go below 0, as the size is at least 1 and at most 1 is taken off. That matters
        // because LeafSpec reads a negative minimum as "the natural size".
        if (s.mVerticalB) s.mMinHeight = s.mHeight - Quarter(0, 1);
        // The commas keep all four margins under the one condition and draw them in a fixed order.
        if (Chance(0.4)) s.mLeft = Quarter(0, 2), s.mTop = Quarter(0, 2), s.mRight = Quarter(0, 2), s.mBottom = Quarter(0, 2);
        mLeaves.push_back(std::make_unique<RecordingLeaf>(s));
        return mLeaves.back().get();
    }

    template <class K>
    IArrangeable* Group(std::vector<IArrangeable*> inChildren, const GroupSpec& inSpec) {
        auto group = std::make_unique<TestGroup<K>>(std::move(inChildren), inSpec);
        // Taken while the concrete type is still known. The group stays at the same heap address
        // when ownership moves to mOwned, so the pointer remains valid.
        mLogs.push_back(&group->mLog);
        mGroups.push_back(group.get());
        mOwned.push_back(std::move(group));
        return mGroups.back();
    }

    IArrangeable* MakeGroup(int inDepth) {
        const int kind = std::uniform_int_distribution<int>(0, 5)(mRandom);
        // Caps the root at 4 children for AutoLayout, 5 for the wrapping kinds and 6 for the rest;
        // nested groups get at most 3 whatever their kind.
        const int most = kind == 5 ? 4 : kind >= 3 ? 5 : 6;
        const int count = std::uniform_int_distribution<int>(1, inDepth == 0 ? most : 3)(mRandom);
        std::vector<IArrangeable*> children;
        for (int i = 0; i < count; ++i) {
            // The depth test comes first, so a group at depth 2 holds leaves only and the
            // recursion ends there. With count at least 1, no group is empty.
            children.push_back(inDepth < 2 && Chance(0.25) ? MakeGroup(inDepth + 1) : MakeLeaf());
        }
        GroupSpec spec{.mHorizontalSpacing = Quarter(0, 3), .mVerticalSpacing = Quarter(0, 3), .mSeparatorsB = true};
        if (Chance(0.5)) spec.mLeft = Quarter(0, 3), spec.mTop = Quarter(0, 3), spec.mRight = Quarter(0, 3), spec.mBottom = Quarter(0, 3);
        spec.mHorizontalAlignment = std::uniform_int_distribution<int>(0, 3)(mRandom);  // 3 acts as 0
        spec.mVerticalAlignment = std::uniform_int_distribution<int>(0, 3)(mRandom);
        switch (kind) {
            case 0: return Group<Row>(children, spec);
            case 1: return Group<Column>(children, spec);
            case 2: return Group<Flipping>(children, spec);
            case 3: return Group<HorizontalWrapping>(children, spec);
            case 4: return Group<VerticalWrapping>(children, spec);
            default: return Group<AutoLayout>(children, spec);
        }
    }

    std::mt19937 mRandom;
    std::vector<std::shared_ptr<IArrangeable>> mOwned;
    IArrangeable* mRoot = nullptr;
};

// Adds the leaf's margins back to its last placement, which must exist. Placed at (5, 7) with size
// 10 x 10 and margins left 1, top 2, right 3, bottom 0, it covers (4, 5) with size 14 x 12.
RectT<float> OuterRect(const RecordingLeaf& inLeaf) {
    const RectT<float>& r = inLeaf.mPlaced.back();
    const LeafSpec& s = inLeaf.mSpec;
    return {r.x - s.mLeft, r.y - s.mTop, r.width + s.mLeft + s.mRight, r.height + s.mTop + s.mBottom};
}

// Both extents of the intersection must exceed the slack. Rectangles that share an edge give 0 and
// disjoint ones a negative extent; a rectangle of zero thickness never overlaps.
bool Overlap(const RectT<float>& inA, const RectT<float>& inB) {
    const float w = std::min(inA.x + inA.width, inB.x + inB.width) - std::max(inA.x, inB.x);
    const float h = std::min(inA.y + inA.height, inB.y + inB.height) - std::max(inA.y, inB.y);
    return w > kSlack && h > kSlack;
}

bool Fits(impl::IArrangement& inCandidate, const PointT<float>& inSize) {
    return inSize.x >= inCandidate.MinWidth() && inSize.y >= inCandidate.MinHeight();
}

TEST(InvariantsTest, SeededTreesArrangeSoundly) {
    // Separate from the tree's generator, so drawing rectangle sizes does not change the trees.
    std::mt19937 sizes(7);
    for (unsigned seed = 1; seed <= 600; ++seed) {
        SCOPED_TRACE(seed);
        RandomTree tree(seed);
        const PointT<float> best = tree.Root().BestSize();
        for (IArrangeable* group : tree.mGroups) {
            impl::ArrangementSet& set = group->Arrangements();
            for (std::size_t i = 0; i < set.Size(); ++i) {
                for (std::size_t k = i + 1; k < set.Size(); ++k) {
                    // Candidate k is no larger than i in either direction, which makes i
                    // redundant. Sizes 10 x 4 and 8 x 6 may coexist, 10 x 6 and 8 x 6 may not, and
                    // two equal sizes fail both ways.
                    const bool smaller = set.At(i)->MinWidth() >= set.At(k)->MinWidth() &&
                                         set.At(i)->MinHeight() >= set.At(k)->MinHeight();
                    const bool larger = set.At(k)->MinWidth() >= set.At(i)->MinWidth() &&
                                        set.At(k)->MinHeight() >= set.At(i)->MinHeight();
                    ASSERT_FALSE(smaller || larger) << "comparable candidates " << i << " and " << k;
                }
            }
        }
        // From 0 to 20 in quarters, with half as much added to the height; 0 tests the best size
        // itself with nothing to spare.
        const float extra = static_cast<float>(std::uniform_int_distribution<int>(0, 80)(sizes)) / 4;
        const RectT<float> rect{3, 5, best.x + extra, best.y + extra / 2};
        impl::ArrangementSet& rootSet = tree.Root().Arrangements();
        const impl::ArrangementPtr chosen = rootSet.ChooseArrangement({rect.width, rect.height});
        ASSERT_TRUE(Fits(*chosen, {rect.width, rect.height}));  // the best size's candidate fits

        tree.Root().Arrange(rect);
        std::vector<RectT<float>> outer;
        for (const auto& leaf : tree.mLeaves) {
            // Must hold before OuterRect reads the last placement, hence an assertion that ends
            // the test.
            ASSERT_EQ(leaf->mPlaced.size(), 1u);
            outer.push_back(OuterRect(*leaf));
            const RectT<float>& o = outer.back();
            EXPECT_GE(o.x, rect.x - kSlack);
            EXPECT_GE(o.y, rect.y - kSlack);
            EXPECT_LE(o.x + o.width, rect.x + rect.width + kSlack);
            EXPECT_LE(o.y + o.height, rect.y + rect.height + kSlack);
        }
        for (std::size_t i = 0; i < outer.size(); ++i) {
            for (std::size_t k = i + 1; k < outer.size(); ++k) EXPECT_FALSE(Overlap(outer[i], outer[k])) << i << " " << k;
        }
        for (const GroupLog* log : tree.mLogs) {
            for (const SeparatorPlacement& separator : log->mSeparators) {
                for (const RectT<float>& o : outer) EXPECT_FALSE(Overlap(separator.mRect, o)) << separator;
            }
        }

        // Arranging again reports exactly the same.
        std::vector<GroupLog> first;
        // Copied because the logs only append: the second arrangement adds its entries behind
        // these.
        for (const GroupLog* log : tree.mLogs) first.push_back(*log);
        tree.Root().Rearrange();
        for (const auto& leaf : tree.mLeaves) EXPECT_EQ(leaf->mPlaced[1], leaf->mPlaced[0]);
        for (std::size_t g = 0; g < tree.mLogs.size(); ++g) {
            const GroupLog& log = *tree.mLogs[g];
            const std::size_t n = first[g].mSeparators.size();
            ASSERT_EQ(log.mSeparators.size(), 2 * n);
            // Entry n + i is the repeat of entry i. Index, direction and rectangle must all match
            // without slack.
            for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(log.mSeparators[n + i], log.mSeparators[i]);
            ASSERT_EQ(log.mPositions.size(), 2 * first[g].mPositions.size());
            ASSERT_EQ(log.mDimensions.size(), 2 * first[g].mDimensions.size());
        }
    }
}

// A candidate that grows up to a cap and shrinks down to a minimum, and counts its questions.
class ElasticArrangement : public FixedArrangement {
public:
    // The base constructor sets the natural width to the minimum, so it is replaced here. The
    // height stays 1.
    ElasticArrangement(float inMin, float inNatural, float inCap) : FixedArrangement(inMin, 1), mCap(inCap) {
        mNaturalWidth = inNatural;
        mExpandableB = true;
    }
    // Takes the whole offer up to the cap: with a cap of 500, an offer of 700 gives 500 and one of
    // 300 gives 300. An offer below the minimum is returned unchanged, so the caller has to
    // respect MinWidth.
    float ExpandedWidth(float inOffered) override {
        ++mAsked;
        return inOffered < mCap ? inOffered : mCap;
    }
    float mCap;
    int mAsked = 0;
};

TEST(InvariantsTest, TheDistributionEndsAndAddsUp) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> size(0.0f, 1000.0f);
    std::uniform_int_distribution<int> count(1, 8);
    const int rounds = 100000;
    // Supplies only the settings, chiefly the spacing; its own child list stays empty because the
    // candidates go straight to the row.
    TestGroup<Row> group;
    for (int round = 0; round < rounds; ++round) {
        group.mSpec.mHorizontalSpacing = size(random) / 100;
        std::vector<impl::ArrangementPtr> children;
        std::vector<ElasticArrangement*> elastic;
        const int n = count(random);
        for (int i = 0; i < n; ++i) {
            const float natural = size(random);
            // Keeps minimum <= natural <= cap. A natural width of 400 with draws of 500 for the
            // minimum and 250 for the cap gives 200 and 650.
            auto* child = new ElasticArrangement(natural * size(random) / 1000, natural, natural + size(random));
            children.emplace_back(child);
            // A plain pointer for reading mAsked later; the intrusive pointer in children keeps
            // the candidate alive.
            elastic.push_back(child);
        }
        // One null separator for each gap, so a single child gets an empty list.
        impl::RowArrangement row(group, children, std::vector<ISeparator*>(static_cast<std::size_t>(n - 1)), false);
        row.Prepare();
        // Up to 3000, while eight children may want nearly 8000 naturally and a single one caps
        // below 2000, so rows come out both cramped and with space left over.
        const float inner = size(random) * 3;
        row.DistributeSpace(inner, 10);
        // At most one pass more than there are children, each asking each child once.
        for (ElasticArrangement* child : elastic) ASSERT_LE(child->mAsked, n + 1);
        double sum = group.mSpec.mHorizontalSpacing * (n - 1);
        for (const auto& extent : row.Extents()) sum += extent.mWidth;
        // Relative tolerance with a floor: a sum of 2000 allows 2, and sums below 1 allow 0.001.
        ASSERT_NEAR(sum, row.ContentSize().x, 1e-3 * std::max(1.0, sum)) << round;
    }
}

}  // namespace
}  // namespace velmora::arrange::testing
