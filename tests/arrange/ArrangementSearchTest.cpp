// The search for a group's surviving candidates against the full product of combinations and
// splits: seeded trees small enough to enumerate, in several regimes of sizes, must give the same
// sets (the same candidates, shared the same way, in the same order) and the same placements.
#include "velmora/arrange/ArrangementSearch.h"
#include "velmora/arrange/BinaryArrangeableGroup.h"
#include "velmora/arrange/WrappingArrangeableGroup.h"

#include "tests/arrange/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace velmora::arrange::testing {
namespace {

// A tree to build twice: a leaf (kind -1) or a group of one of the six kinds.
struct NodeSpec {
    int mKind = -1;
    LeafSpec mLeaf;
    GroupSpec mGroup;
    std::vector<NodeSpec> mChildren;
};

enum class Regime {
    kQuarters,   // small multiples of 1/4: every sum exact
    kFractions,  // any float: sums round
    kLarge,      // near 1e7 beside small ones: sums round by whole units and catch up
    kFew,        // 0, 5 and 10 only, spacing down to -1: many equal sizes
    kNotFinite,  // one size infinite or NaN: the full product decides
    kWide,       // a row, column or flipping of wrapping groups: many partial combinations
    kNearLimit,  // near the largest float beside small ones: sums and lines overflow to infinity
};

class SpecMaker {
public:
    SpecMaker(unsigned inSeed, Regime inRegime) : mRandom(inSeed), mRegime(inRegime) {}

    NodeSpec Root() {
        if (mRegime == Regime::kWide) return Wide();
        NodeSpec root = Group(0);
        if (mRegime == Regime::kNotFinite) Spoil(root);
        return root;
    }

private:
    float Quarter(int inLow, int inHigh) {
        return static_cast<float>(std::uniform_int_distribution<int>(inLow * 4, inHigh * 4)(mRandom)) / 4;
    }
    bool Chance(double inP) { return std::bernoulli_distribution(inP)(mRandom); }
    int Between(int inLow, int inHigh) { return std::uniform_int_distribution<int>(inLow, inHigh)(mRandom); }

    float Size() {
        switch (mRegime) {
            case Regime::kFractions:
                return std::uniform_real_distribution<float>(0.1f, 30.0f)(mRandom);
            case Regime::kLarge:
                return Chance(0.5) ? 1e7f + Quarter(0, 8) : Quarter(0, 4);
            case Regime::kFew:
                return static_cast<float>(5 * Between(0, 2));
            case Regime::kNearLimit:
                return Chance(0.5) ? Quarter(0, 4) : 1e38f * static_cast<float>(Between(1, 3));
            default:
                return Quarter(1, 20);
        }
    }
    float Gap() {
        switch (mRegime) {
            case Regime::kFractions:
                return std::uniform_real_distribution<float>(0.0f, 3.0f)(mRandom);
            case Regime::kLarge:
                return Chance(0.3) ? 1e7f : Quarter(0, 3);
            case Regime::kFew:
                return static_cast<float>(Between(-1, 2));
            case Regime::kNearLimit:
                return Chance(0.2) ? 1e38f : Quarter(0, 2);
            default:
                return Quarter(0, 3);
        }
    }

    NodeSpec Leaf() {
        NodeSpec leaf;
        LeafSpec& s = leaf.mLeaf;
        s.mWidth = Size();
        s.mHeight = Size();
        s.mHorizontalB = Chance(0.3);
        s.mVerticalB = Chance(0.3);
        if (s.mHorizontalB) s.mMinWidth = std::max(0.0f, s.mWidth - Quarter(0, 1));
        if (s.mVerticalB) s.mMinHeight = std::max(0.0f, s.mHeight - Quarter(0, 1));
        if (Chance(0.3)) s.mLeft = Gap(), s.mTop = Gap(), s.mRight = Gap(), s.mBottom = Gap();
        return leaf;
    }

    NodeSpec Wide() {
        NodeSpec root = Group(2);
        root.mKind = Between(0, 2);
        root.mChildren.clear();
        for (int i = Between(2, 4); i > 0; --i) {
            NodeSpec wrapping = Group(2);
            wrapping.mKind = Between(3, 5);
            wrapping.mChildren.clear();
            for (int k = Between(4, 6); k > 0; --k) wrapping.mChildren.push_back(Leaf());
            root.mChildren.push_back(wrapping);
        }
        return root;
    }

    NodeSpec Group(int inDepth) {
        NodeSpec group;
        group.mKind = Between(0, 5);
        const int most = inDepth == 0 ? 7 : 4;
        const int count = Between(1, most);
        for (int i = 0; i < count; ++i)
            group.mChildren.push_back(inDepth < 2 && Chance(0.35) ? Group(inDepth + 1) : Leaf());
        // Keep the full product small enough to build: fewer children, or leaves for groups.
        while (Work(group) > 6000) {
            NodeSpec& last = group.mChildren.back();
            if (last.mKind >= 0) {
                last = Leaf();
            } else {
                group.mChildren.pop_back();
            }
        }
        GroupSpec& g = group.mGroup;
        g.mHorizontalSpacing = Gap();
        g.mVerticalSpacing = Gap();
        if (Chance(0.5)) g.mLeft = Gap(), g.mTop = Gap(), g.mRight = Gap(), g.mBottom = Gap();
        g.mHorizontalAlignment = Between(0, 2);
        g.mVerticalAlignment = Between(0, 2);
        g.mSeparatorsB = true;
        return group;
    }

    // Candidates the full product builds for a node, with its children's sets taken at most 12.
    static double Work(const NodeSpec& inNode) {
        if (inNode.mKind < 0) return 1;
        double product = 1;
        for (const NodeSpec& child : inNode.mChildren) product *= std::min(12.0, Work(child));
        const double n = static_cast<double>(inNode.mChildren.size());
        const double splits = inNode.mKind >= 3 ? std::pow(2.0, n - 1) : 1;
        return product * splits * (inNode.mKind == 2 || inNode.mKind == 5 ? 2 : 1);
    }

    void Spoil(NodeSpec& ioNode) {
        if (ioNode.mKind >= 0) {
            Spoil(ioNode.mChildren[static_cast<std::size_t>(
                Between(0, static_cast<int>(ioNode.mChildren.size()) - 1))]);
            return;
        }
        float& size = Chance(0.5) ? ioNode.mLeaf.mWidth : ioNode.mLeaf.mHeight;
        size = Chance(0.5) ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
    }

    std::mt19937 mRandom;
    Regime mRegime;
};

// A tree built from a spec with the group wrapper G (the search's TestGroup, or the full
// product's ExhaustiveGroup); groups and leaves are numbered in pre-order.
template <template <class> class G>
class Tree {
public:
    explicit Tree(const NodeSpec& inSpec) { mRoot = Build(inSpec); }

    struct Group {
        IArrangeable* mNode;
        GroupLog* mLog;
        const std::vector<std::unique_ptr<RecordingSeparator>>* mSeparators;
    };

    IArrangeable& Root() { return *mRoot; }
    std::vector<std::unique_ptr<RecordingLeaf>> mLeaves;
    std::vector<Group> mGroups;

private:
    template <class K>
    IArrangeable* Make(const NodeSpec& inSpec) {
        auto group = std::make_unique<G<K>>(std::vector<IArrangeable*>{}, inSpec.mGroup);
        mGroups.push_back({group.get(), &group->mLog, &group->mSeparators});
        G<K>* built = group.get();
        mOwned.push_back(std::move(group));
        for (const NodeSpec& child : inSpec.mChildren) built->mChildren.push_back(Build(child));
        return built;
    }

    IArrangeable* Build(const NodeSpec& inSpec) {
        switch (inSpec.mKind) {
            case 0:
                return Make<Row>(inSpec);
            case 1:
                return Make<Column>(inSpec);
            case 2:
                return Make<Flipping>(inSpec);
            case 3:
                return Make<HorizontalWrapping>(inSpec);
            case 4:
                return Make<VerticalWrapping>(inSpec);
            case 5:
                return Make<AutoLayout>(inSpec);
            default:
                mLeaves.push_back(std::make_unique<RecordingLeaf>(inSpec.mLeaf));
                return mLeaves.back().get();
        }
    }

    std::vector<std::unique_ptr<IArrangeable>> mOwned;
    IArrangeable* mRoot = nullptr;
};

std::string Bits(float inValue) { return std::to_string(std::bit_cast<std::uint32_t>(inValue)); }

// Describes every candidate of every group: its kind, sizes and separators, bit for bit, and its
// children, naming each candidate of another node and numbering each line of the group itself
// at its first appearance, so that two sets compare equal only when they share lines alike.
template <class T>
class Describer {
public:
    explicit Describer(T& ioTree) : mTree(ioTree) {
        for (std::size_t i = 0; i < ioTree.mLeaves.size(); ++i) {
            mNames[ioTree.mLeaves[i]->Arrangements().At(0).get()] = "L" + std::to_string(i);
        }
        for (std::size_t g = 0; g < ioTree.mGroups.size(); ++g) {
            impl::ArrangementSet& set = ioTree.mGroups[g].mNode->Arrangements();
            for (std::size_t k = 0; k < set.Size(); ++k) {
                mNames[set.At(k).get()] = "G" + std::to_string(g) + "." + std::to_string(k);
            }
        }
    }

    std::vector<std::string> Group(std::size_t inGroup) {
        mLines.clear();
        mGroup = inGroup;
        std::vector<std::string> described;
        impl::ArrangementSet& set = mTree.mGroups[inGroup].mNode->Arrangements();
        for (std::size_t k = 0; k < set.Size(); ++k) described.push_back(Describe(*set.At(k), true));
        return described;
    }

private:
    std::string Describe(impl::IArrangement& inCandidate, bool inOwn) {
        const auto named = mNames.find(&inCandidate);
        if (!inOwn && named != mNames.end()) return named->second;
        const auto seen = mLines.find(&inCandidate);
        if (seen != mLines.end()) return "#" + std::to_string(seen->second);
        const int id = static_cast<int>(mLines.size());
        mLines[&inCandidate] = id;
        auto* group = dynamic_cast<impl::GroupArrangement*>(&inCandidate);
        if (group == nullptr) return "?";
        std::string text = dynamic_cast<impl::ColumnArrangement*>(group) != nullptr ? "C" : "R";
        text += group->IsOutermost() ? "o" : "";
        for (float size :
             {group->MinWidth(), group->MinHeight(), group->NaturalWidth(), group->NaturalHeight()}) {
            text += " " + Bits(size);
        }
        text += group->HorizontallyExpandable() ? "h" : "-";
        text += group->VerticallyExpandable() ? "v" : "-";
        text += "[";
        for (ISeparator* separator : group->Separators()) text += SeparatorIndex(separator) + ",";
        text += "](";
        for (const impl::ArrangementPtr& child : group->Children()) text += Describe(*child, false) + " ";
        return text + ")";
    }

    std::string SeparatorIndex(ISeparator* inSeparator) const {
        const auto& separators = *mTree.mGroups[mGroup].mSeparators;
        for (std::size_t i = 0; i < separators.size(); ++i) {
            if (separators[i].get() == inSeparator) return std::to_string(i);
        }
        return inSeparator == nullptr ? "-" : "?";
    }

    T& mTree;
    std::size_t mGroup = 0;
    std::map<const impl::IArrangement*, std::string> mNames;
    std::map<const impl::IArrangement*, int> mLines;
};

bool SameBits(const RectT<float>& inA, const RectT<float>& inB) {
    return Bits(inA.x) == Bits(inB.x) && Bits(inA.y) == Bits(inB.y) && Bits(inA.width) == Bits(inB.width) &&
           Bits(inA.height) == Bits(inB.height);
}

bool SameBits(const std::vector<PointT<float>>& inA, const std::vector<PointT<float>>& inB) {
    if (inA.size() != inB.size()) return false;
    for (std::size_t i = 0; i < inA.size(); ++i) {
        if (!SameBits({inA[i].x, inA[i].y, 0, 0}, {inB[i].x, inB[i].y, 0, 0})) return false;
    }
    return true;
}

void ExpectSameLayouts(const NodeSpec& inSpec) {
    Tree<TestGroup> searched(inSpec);
    Tree<ExhaustiveGroup> full(inSpec);
    const PointT<float> best = searched.Root().BestSize();
    const PointT<float> fullBest = full.Root().BestSize();
    ASSERT_TRUE(SameBits({best.x, best.y, 0, 0}, {fullBest.x, fullBest.y, 0, 0}));

    Describer describedSearch(searched);
    Describer describedFull(full);
    for (std::size_t g = 0; g < searched.mGroups.size(); ++g) {
        ASSERT_EQ(describedSearch.Group(g), describedFull.Group(g)) << "group " << g;
    }

    // Roomy, tight in one direction, and too small: each chooses and places alike.
    const float width = std::isfinite(best.x) && best.x >= 1 ? best.x : 40;
    const float height = std::isfinite(best.y) && best.y >= 1 ? best.y : 40;
    const RectT<float> rects[] = {{3, 5, width + 7.25f, height + 3.5f},
                                  {0, 0, width * 1.75f, height * 0.75f},
                                  {1, 1, width * 0.5f, height * 0.5f}};
    for (const RectT<float>& rect : rects) {
        impl::ArrangementSet& searchedSet = searched.Root().Arrangements();
        impl::ArrangementSet& fullSet = full.Root().Arrangements();
        const impl::ArrangementPtr chosen = searchedSet.ChooseArrangement({rect.width, rect.height});
        const impl::ArrangementPtr fullChosen = fullSet.ChooseArrangement({rect.width, rect.height});
        std::size_t index = 0, fullIndex = 0;
        while (index < searchedSet.Size() && searchedSet.At(index) != chosen) ++index;
        while (fullIndex < fullSet.Size() && fullSet.At(fullIndex) != fullChosen) ++fullIndex;
        EXPECT_EQ(index, fullIndex);
        searched.Root().Arrange(rect);
        full.Root().Arrange(rect);
    }
    for (std::size_t i = 0; i < searched.mLeaves.size(); ++i) {
        const std::vector<RectT<float>>& placed = searched.mLeaves[i]->mPlaced;
        const std::vector<RectT<float>>& fullPlaced = full.mLeaves[i]->mPlaced;
        ASSERT_EQ(placed.size(), fullPlaced.size()) << "leaf " << i;
        for (std::size_t k = 0; k < placed.size(); ++k)
            EXPECT_TRUE(SameBits(placed[k], fullPlaced[k])) << "leaf " << i;
    }
    for (std::size_t g = 0; g < searched.mGroups.size(); ++g) {
        const GroupLog& log = *searched.mGroups[g].mLog;
        const GroupLog& fullLog = *full.mGroups[g].mLog;
        ASSERT_EQ(log.mSeparators.size(), fullLog.mSeparators.size()) << "group " << g;
        for (std::size_t k = 0; k < log.mSeparators.size(); ++k) {
            EXPECT_EQ(log.mSeparators[k].mIndex, fullLog.mSeparators[k].mIndex);
            EXPECT_EQ(log.mSeparators[k].mInColumnB, fullLog.mSeparators[k].mInColumnB);
            EXPECT_TRUE(SameBits(log.mSeparators[k].mRect, fullLog.mSeparators[k].mRect));
        }
        EXPECT_TRUE(SameBits(log.mPositions, fullLog.mPositions)) << "group " << g;
        EXPECT_TRUE(SameBits(log.mDimensions, fullLog.mDimensions)) << "group " << g;
    }
}

TEST(ArrangementSearchTest, SeededTreesMatchTheFullProduct) {
    const struct {
        const char* mName;
        Regime mRegime;
    } kRegimes[] = {
        {"quarters", Regime::kQuarters},
        {"fractions", Regime::kFractions},
        {"large", Regime::kLarge},
        {"few", Regime::kFew},
        {"not finite", Regime::kNotFinite},
        {"wide", Regime::kWide},
        {"near the limit", Regime::kNearLimit},
    };
    for (const auto& regime : kRegimes) {
        SCOPED_TRACE(regime.mName);
        for (unsigned seed = 1; seed <= (regime.mRegime == Regime::kWide ? 150u : 700u); ++seed) {
            SCOPED_TRACE(seed);
            SpecMaker maker(seed, regime.mRegime);
            ExpectSameLayouts(maker.Root());
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// Three children of a column: after the first two, (a1 b0) is strictly below (a1 b1), but
// the third is so tall that rounding makes every sum equal, and then the last candidate of
// that size is the one the set keeps.
TEST(ArrangementSearchTest, ASumThatRoundingCatchesUpLeavesTheLaterCandidate) {
    const float tall = 33554432;  // 2^25, where floats are 4 apart
    CandidateNode a({Fixed(1, 1), Fixed(3, 0.5f)});
    CandidateNode b({Fixed(3, 0.25f), Fixed(1, 1.25f)});
    CandidateNode c({Fixed(3, tall)});
    TestGroup<Column> searched({&a, &b, &c});
    ExhaustiveGroup<Column> full({&a, &b, &c});
    impl::ArrangementSet& set = searched.Arrangements();
    ASSERT_EQ(set.Size(), 1u);
    ASSERT_EQ(full.Arrangements().Size(), 1u);
    const auto& children = dynamic_cast<impl::GroupArrangement&>(*set.At(0)).Children();
    EXPECT_EQ(children,
              (std::vector<impl::ArrangementPtr>{a.mCandidates[1], b.mCandidates[1], c.mCandidates[0]}));
    EXPECT_EQ(children, dynamic_cast<impl::GroupArrangement&>(*full.Arrangements().At(0)).Children());
    EXPECT_EQ(set.At(0)->MinHeight(), tall);
}

// A row of two children of six candidates each: every combination overflows to an infinite
// width, and past the margins every height rounds to the same, so all 36 candidates are equal
// and the set keeps the last. So many partial results take the pruning's sweep.
TEST(ArrangementSearchTest, EqualCandidatesOfInfiniteWidthLeaveTheLast) {
    std::vector<impl::ArrangementPtr> candidates;
    for (int k = 0; k < 6; ++k) candidates.push_back(Fixed(3e38f - 2e37f * static_cast<float>(k), 1.0f + k));
    CandidateNode a(candidates);
    CandidateNode b(candidates);
    const GroupSpec spec{.mTop = 5e29f, .mBottom = 5e29f};
    TestGroup<Row> searched({&a, &b}, spec);
    ExhaustiveGroup<Row> full({&a, &b}, spec);
    ASSERT_EQ(full.Arrangements().Size(), 1u);
    ASSERT_EQ(searched.Arrangements().Size(), 1u);
    const auto& children = dynamic_cast<impl::GroupArrangement&>(*searched.Arrangements().At(0)).Children();
    EXPECT_EQ(children, (std::vector<impl::ArrangementPtr>{candidates[5], candidates[5]}));
    EXPECT_EQ(children, dynamic_cast<impl::GroupArrangement&>(*full.Arrangements().At(0)).Children());
}

// Widths 4 to 22 and heights 4 to 12 repeating with periods 7 and 5, from leaf inFirst on.
std::pair<float, float> Repeating(int inFirst, int inIndex) {
    const int k = inFirst + inIndex;
    return {static_cast<float>(4 + (k * 13) % 7 * 3), static_cast<float>(4 + (k * 7) % 5 * 2)};
}

// The full product asks each of these leaves once for every candidate built over it: 2^15 times
// in the wrapping group of sixteen, 2^9 times in each wrapping group under the column.
TEST(ArrangementSearchTest, OnlySurvivorsAreBuilt) {
    CountedLeaves wrapped(16, [](int inIndex) { return Repeating(0, inIndex); });
    TestGroup<HorizontalWrapping> wrapping(wrapped.mChildren,
                                           {.mHorizontalSpacing = 4, .mVerticalSpacing = 4});
    const std::size_t survivors = wrapping.Arrangements().Size();
    EXPECT_LE(wrapped.mCandidates.back()->mMinWidthAsked, static_cast<int>(2 * survivors + 1));

    std::vector<CountedLeaves> rows;
    std::vector<std::unique_ptr<TestGroup<HorizontalWrapping>>> wraps;
    std::vector<IArrangeable*> children;
    for (int i = 0; i < 4; ++i) {
        rows.emplace_back(10, [i](int inIndex) { return Repeating(10 * i, inIndex); });
        wraps.push_back(std::make_unique<TestGroup<HorizontalWrapping>>(rows.back().mChildren,
                                                                        GroupSpec{.mHorizontalSpacing = 4}));
        children.push_back(wraps.back().get());
    }
    TestGroup<Column> column(children);
    column.Arrange({0, 0, 200, 400});
    int asked = 0;
    for (const CountedLeaves& row : rows) asked = std::max(asked, row.mCandidates.back()->mMinWidthAsked);
    EXPECT_LE(asked, static_cast<int>(2 * wraps[0]->Arrangements().Size() + 1));
}

}  // namespace
}  // namespace velmora::arrange::testing
