// The arrange cycle of a tree: passes, invalidation, enabling and visiting.
#include "velmora/arrange/IArrangeable.h"

#include "tests/arrange/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace velmora::arrange::testing {
namespace {

// A node that places every child in the whole of its rectangle; it stands in for a group.
class OverlayArrangement : public impl::IArrangement {
public:
    explicit OverlayArrangement(std::vector<impl::ArrangementPtr> inChildren)
        : mChildren(std::move(inChildren)) {}
    // The sizes the children return are ignored. The result is the whole offered size, which lets
    // a test tell from the return value which rectangle was used.
    PointT<float> Arrange(const RectT<float>& inRect) override {
        for (const impl::ArrangementPtr& child : mChildren) child->Arrange(inRect);
        return {inRect.width, inRect.height};
    }
    // Expandable both ways with minimum sizes of 0, so this candidate fits whatever rectangle is
    // offered and the content of the tree never affects the choice.
    bool HorizontallyExpandable() override { return true; }
    bool VerticallyExpandable() override { return true; }
    float MinWidth() override { return 0; }
    float MinHeight() override { return 0; }
    float NaturalWidth() override { return 0; }
    float NaturalHeight() override { return 0; }
    float ExpandedWidth(float inOffered) override { return inOffered; }
    float ExpandedHeight(float inOffered) override { return inOffered; }

private:
    std::vector<impl::ArrangementPtr> mChildren;
};

class OverlayNode : public virtual IArrangeable {
public:
    bool VisitChildren(boost::function<bool(const IArrangeable&)> inVisit) const override {
        return VisitAll(mChildren, inVisit);
    }
    bool VisitChildren(boost::function<bool(IArrangeable&)> inVisit) override { return VisitAll(mChildren, inVisit); }
    // Rebuilding pulls from the top down: asking a child for its arrangements rebuilds it first if
    // it is invalid, while a valid child hands over what it has. The parent is set here, and this
    // link is what later carries Invalidate, Arrange and EnableArrangement from a child up to the
    // root.
    void RebuildSelf() override {
        ++mRebuilds;
        mSet.Clear();
        std::vector<impl::ArrangementPtr> chosen;
        for (IArrangeable* child : mChildren) {
            child->SetParent(this);
            // Each child must offer at least one candidate, because index 0 is read without
            // checking the size.
            chosen.push_back(child->Arrangements().At(0));
        }
        mSet.AddArrangement(new OverlayArrangement(std::move(chosen)));
    }
    impl::ArrangementSet& ArrangementsSelf() override { return mSet; }

    std::vector<IArrangeable*> mChildren;
    int mRebuilds = 0;

private:
    impl::ArrangementSet mSet;
};

// root -> middle -> {a, b}
struct Tree {
    // Only the child lists are filled; the parents stay null until the first rebuild. The lists
    // point at members of this same object, so a Tree must not be copied or moved.
    Tree() {
        middle.mChildren = {&a, &b};
        root.mChildren = {&middle};
    }
    void Arrange(RectT<float> inRect = {0, 0, 100, 50}) { root.Arrange(inRect); }
    int Rebuilds() const { return root.mRebuilds + middle.mRebuilds + a.mRebuilds + b.mRebuilds; }
    // Counting a alone is enough: an overlay places all its children in each pass, so this is the
    // number of passes that reached the leaves.
    std::size_t Placements() const { return a.mPlaced.size(); }

    OverlayNode root, middle;
    RecordingLeaf a, b;
};

TEST(IArrangeableTest, ArrangeNeedsAPositiveRectangle) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Zero, negative and NaN sides are covered. A NaN compares false with everything, so a check
    // written as "side <= 0" would let it through.
    const RectT<float> refused[] = {{0, 0, 0, 50}, {0, 0, 50, 0}, {0, 0, -1, 50}, {0, 0, nan, 50},
                                    {0, 0, 50, nan}};
    for (const RectT<float>& rect : refused) {
        SCOPED_TRACE(::testing::PrintToString(rect));
        Tree tree;
        EXPECT_EQ(tree.root.Arrange(rect), (PointT<float>(0, 0)));
        tree.root.Rearrange();  // the last rectangle is still zero
        EXPECT_EQ(tree.Placements(), 0u);
        // The refusal comes before any rebuild, so a bad rectangle costs no work.
        EXPECT_EQ(tree.Rebuilds(), 0);
    }
}

TEST(IArrangeableTest, ArrangingAChildArrangesTheRoot) {
    Tree tree;
    tree.Arrange();  // sets the parents
    const RectT<float> rect{3, 4, 60, 70};
    // The call climbs to the root, which takes the rectangle as its own and arranges the whole
    // tree. That is why the sibling b is placed in it too, and why the result is the root's size.
    EXPECT_EQ(tree.a.Arrange(rect), (PointT<float>(60, 70)));
    ASSERT_EQ(tree.Placements(), 2u);
    EXPECT_EQ(tree.b.mPlaced.back(), rect);
    tree.root.Rearrange();
    EXPECT_EQ(tree.b.mPlaced.back(), rect);  // the root kept it as its last rectangle
}

TEST(IArrangeableTest, InvalidateRebuildsTheAncestorsAndRearrangesOnce) {
    Tree tree;
    tree.Arrange();
    ASSERT_EQ(tree.Rebuilds(), 4);
    tree.a.Invalidate();
    EXPECT_EQ(tree.Placements(), 2u);
    // a, middle and root were rebuilt; b stayed valid.
    EXPECT_EQ(tree.a.mRebuilds, 2);
    EXPECT_EQ(tree.middle.mRebuilds, 2);
    EXPECT_EQ(tree.root.mRebuilds, 2);
    EXPECT_EQ(tree.b.mRebuilds, 1);

    // An invalid node does not propagate, but still rearranges once.
    tree.root.EnableArrangement(false);
    // While disabled, Invalidate still marks a, middle and root, but no pass runs. Enabling runs
    // the third placement and the third rebuild of the root.
    tree.a.Invalidate();
    tree.root.EnableArrangement(true);
    tree.root.EnableArrangement(false);
    tree.b.Invalidate();
    // Here b has already marked middle and root, so the walk up from a stops at middle. Enabling
    // again adds one pass, which makes 4 placements and 4 root rebuilds.
    tree.a.Invalidate();
    tree.root.EnableArrangement(true);
    EXPECT_EQ(tree.Placements(), 4u);
    EXPECT_EQ(tree.root.mRebuilds, 4);
}

TEST(IArrangeableTest, ADisabledTreeRearrangesOnceWhenEnabled) {
    Tree tree;
    tree.Arrange();
    // The flag is read and written at the root, so any node of the tree can switch it and all
    // nodes report the same state.
    tree.a.EnableArrangement(false);  // acts on the root
    EXPECT_FALSE(tree.root.ArrangementEnabled());
    EXPECT_FALSE(tree.b.ArrangementEnabled());
    tree.a.Invalidate();
    tree.b.Invalidate();
    tree.root.Arrange({0, 0, 10, 10});  // refused while disabled
    EXPECT_EQ(tree.Placements(), 1u);
    EXPECT_EQ(tree.Rebuilds(), 4);

    tree.b.EnableArrangement(true);
    EXPECT_EQ(tree.Placements(), 2u);
    // The first pass rebuilt 4 nodes. The two invalidations touched all four between them, and
    // each is rebuilt once more: 4 + 4 = 8.
    EXPECT_EQ(tree.Rebuilds(), 8);
    // The refused 10 x 10 rectangle was not remembered; enabling uses the last accepted one.
    EXPECT_EQ(tree.a.mPlaced.back(), (RectT<float>{0, 0, 100, 50}));
    tree.root.EnableArrangement(true);  // already enabled: nothing
    EXPECT_EQ(tree.Placements(), 2u);
}

TEST(IArrangeableTest, InvalidateAllInvalidatesEveryNodeAndRearrangesForEach) {
    Tree tree;
    tree.Arrange();
    tree.root.InvalidateAll();
    // One rearrange per node: a, b, middle, root.
    EXPECT_EQ(tree.Placements(), 5u);
    // Four rearranges rebuild a leaf only once, since invalidation travels to ancestors and never
    // down to children or across to siblings.
    EXPECT_EQ(tree.a.mRebuilds, 2);
    EXPECT_EQ(tree.b.mRebuilds, 2);

    tree.root.EnableArrangement(false);
    tree.root.InvalidateAll();
    // Unlike Invalidate, InvalidateAll marks nothing while arrangement is off. Enabling still runs
    // its one pass, 5 + 1 = 6, with the existing candidates.
    tree.root.EnableArrangement(true);  // nothing was invalidated: no rebuild
    EXPECT_EQ(tree.a.mRebuilds, 2);
    EXPECT_EQ(tree.Placements(), 6u);
}

TEST(IArrangeableTest, BestSizeRebuildsANodeNeverArranged) {
    RecordingLeaf leaf({.mWidth = 30, .mHeight = 40});
    // Being disabled stops passes, not measuring: the size is still computed on demand.
    leaf.EnableArrangement(false);
    EXPECT_EQ(leaf.BestSize(), (PointT<float>(30, 40)));
    EXPECT_EQ(leaf.mRebuilds, 1);
}

TEST(IArrangeableTest, AnInvalidatingCallbackEndsAfterTheLastPass) {
    Tree tree;
    int calls = 0;
    tree.a.mOnArrange = [&calls](RecordingLeaf& inLeaf) {
        ++calls;
        inLeaf.Invalidate();
    };
    // Parents are set during the rebuild, before the first placement, so the callback's Invalidate
    // already reaches the root and asks for another pass. The limit on passes ends what would
    // otherwise loop forever.
    tree.Arrange();
    EXPECT_EQ(calls, kArrangeMaxPasses);
    // Each pass rebuilds a once before placing it. The invalidation from the last placement is not
    // followed by a rebuild, so a is left invalid when Arrange returns.
    EXPECT_EQ(tree.a.mRebuilds, kArrangeMaxPasses);
    EXPECT_EQ(tree.b.mRebuilds, 1);
    EXPECT_TRUE(tree.root.ArrangementEnabled());

    // A callback that invalidates once costs exactly one more pass.
    calls = 0;
    tree.a.mOnArrange = [&calls](RecordingLeaf& inLeaf) {
        if (++calls == 1) inLeaf.Invalidate();
    };
    tree.root.Rearrange();
    EXPECT_EQ(calls, 2);
}

TEST(IArrangeableTest, VisitingAndParents) {
    Tree tree;
    std::vector<const IArrangeable*> seen;
    EXPECT_TRUE(VisitChildren(static_cast<const IArrangeable&>(tree.middle),
                              [&seen](const IArrangeable& inChild) {
                                  seen.push_back(&inChild);
                                  return true;
                              }));
    EXPECT_EQ(seen, (std::vector<const IArrangeable*>{&tree.a, &tree.b}));
    // A leaf has no child to offer, so the visitor never runs and its false does not reach the
    // result.
    EXPECT_TRUE(VisitChildren(static_cast<IArrangeable&>(tree.a), [](IArrangeable&) { return false; }));

    EXPECT_EQ(Parent(tree.a), nullptr);
    tree.Arrange();
    EXPECT_EQ(Parent(tree.a), &tree.middle);
    EXPECT_EQ(Parent(static_cast<const IArrangeable&>(tree.middle)), &tree.root);
    // The parent link stands on its own: root does not list this leaf among its children.
    RecordingLeaf child({}, &tree.root);
    EXPECT_EQ(child.Parent(), &tree.root);
}

}  // namespace
}  // namespace velmora::arrange::testing
