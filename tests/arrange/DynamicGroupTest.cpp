// Groups whose kind changes at run time, alone and inside an enclosing row.
#include "velmora/arrange/DynamicGroup.h"

#include "velmora/arrange/BasicArrangeableGroup.h"
#include "velmora/arrange/BinaryArrangeableGroup.h"
#include "velmora/arrange/GroupArrangement.h"

#include "tests/arrange/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::arrange::testing {
namespace {

class HostGroup : public DynamicGroup {
public:
    HostGroup(std::vector<IArrangeable*> inChildren, GroupArrangementType inType, IArrangeable* inParent = nullptr)
        : DynamicGroup(inParent, inType), mChildren(std::move(inChildren)) {}

    bool VisitChildren(boost::function<bool(const IArrangeable&)> inVisit) const override {
        ++mVisits;
        return VisitAll(mChildren, inVisit);
    }
    bool VisitChildren(boost::function<bool(IArrangeable&)> inVisit) override {
        ++mVisits;
        return VisitAll(mChildren, inVisit);
    }
    float HorizontalSpacing() const override { return 2; }
    ISeparator* BuildSeparator() override { return &mSeparator; }
    void ClearSeparators() override { ++mCleared; }
    void Position(const PointT<float>& inOrigin) override { mPositions.push_back(inOrigin); }

    std::vector<IArrangeable*> mChildren;
    mutable int mVisits = 0;
    int mCleared = 0;
    GroupLog mLog;
    RecordingSeparator mSeparator{mLog, 0};
    std::vector<PointT<float>> mPositions;
};

// A row whose middle child is a dynamic group's current hosted node.
class EnclosingRow : public Row {
public:
    EnclosingRow(IArrangeable& inFirst, HostGroup& inDynamic, IArrangeable& inLast)
        : mFirst(&inFirst), mDynamic(&inDynamic), mLast(&inLast) {}
    bool VisitChildren(boost::function<bool(const IArrangeable&)> inVisit) const override {
        inVisit(*mFirst);
        inVisit(*mDynamic->HostedNode());
        inVisit(*mLast);
        return true;
    }
    bool VisitChildren(boost::function<bool(IArrangeable&)> inVisit) override {
        inVisit(*mFirst);
        inVisit(*mDynamic->HostedNode());
        inVisit(*mLast);
        return true;
    }

private:
    IArrangeable* mFirst;
    HostGroup* mDynamic;
    IArrangeable* mLast;
};

struct Nested {
    Nested() : dynamic({&a, &b, &c}, kGroupArrangement_Row), row(first, dynamic, last) {
        row.Arrange({0, 0, 200, 100});
    }
    RecordingLeaf first, last, a, b, c;
    HostGroup dynamic;
    EnclosingRow row;
};

TEST(DynamicGroupTest, ChangingTheKindInsideARowRearrangesOnce) {
    Nested tree;
    ASSERT_EQ(tree.first.mPlaced.size(), 1u);
    EXPECT_EQ(tree.c.mPlaced.back(), (RectT<float>{34, 0, 10, 10}));  // a row after first
    IArrangeable* old = tree.dynamic.HostedNode();

    tree.dynamic.SetArrangementType(kGroupArrangement_Column, nullptr);
    EXPECT_EQ(tree.dynamic.ArrangementType(), kGroupArrangement_Column);
    EXPECT_NE(tree.dynamic.HostedNode(), old);
    EXPECT_EQ(tree.dynamic.HostedNode()->Parent(), static_cast<IArrangeable*>(&tree.row));
    EXPECT_EQ(tree.first.mPlaced.size(), 2u);
    impl::ArrangementSet& set = tree.dynamic.HostedNode()->Arrangements();
    ASSERT_EQ(set.Size(), 1u);
    EXPECT_NE(dynamic_cast<impl::ColumnArrangement*>(set.At(0).get()), nullptr);
    EXPECT_EQ(tree.a.mPlaced.back(), (RectT<float>{10, 0, 10, 10}));
    EXPECT_EQ(tree.c.mPlaced.back(), (RectT<float>{10, 20, 10, 10}));
    EXPECT_EQ(tree.last.mPlaced.back(), (RectT<float>{20, 0, 10, 10}));
    // The new group made its own separators; the host released the old ones first.
    EXPECT_EQ(tree.dynamic.mCleared, 2);

    // And back, twice, with arrangement off: nothing runs until it is on again.
    tree.row.EnableArrangement(false);
    tree.dynamic.SetArrangementType(kGroupArrangement_Row, nullptr);
    tree.dynamic.SetArrangementType(kGroupArrangement_Flipping, nullptr);
    EXPECT_EQ(tree.first.mPlaced.size(), 2u);
    tree.row.EnableArrangement(true);
    EXPECT_EQ(tree.first.mPlaced.size(), 3u);
}

// A host may change the kind from a callback of the pass that is placing the old group.
TEST(DynamicGroupTest, ChangingTheKindWhileItsGroupIsPlacedFinishesThePass) {
    Nested tree;
    int changes = 0;
    tree.a.mOnArrange = [&](RecordingLeaf&) {
        if (changes++ == 0) tree.dynamic.SetArrangementType(kGroupArrangement_Column, nullptr);
    };
    tree.row.Rearrange();
    // The pass that changed the kind ran to its end as a row; the next one placed the column.
    EXPECT_EQ(tree.b.mPlaced.size(), 3u);
    EXPECT_EQ(tree.b.mPlaced[1], (RectT<float>{22, 0, 10, 10}));
    EXPECT_EQ(tree.c.mPlaced.back(), (RectT<float>{10, 20, 10, 10}));
    EXPECT_EQ(tree.last.mPlaced.back(), (RectT<float>{20, 0, 10, 10}));

    // The same when the change also names another parent, outside the tree being arranged.
    Nested moved;
    RecordingLeaf elsewhere;
    int moves = 0;
    moved.a.mOnArrange = [&](RecordingLeaf&) {
        if (moves++ == 0) moved.dynamic.SetArrangementType(kGroupArrangement_Column, &elsewhere);
    };
    moved.row.Rearrange();
    ASSERT_GE(moved.b.mPlaced.size(), 2u);
    EXPECT_EQ(moved.b.mPlaced[1], (RectT<float>{22, 0, 10, 10}));

    // The replaced group can be the root whose pass is running, twice within that pass.
    RecordingLeaf a, b;
    HostGroup root({&a, &b}, kGroupArrangement_Row);
    int rootChanges = 0;
    const auto change = [&](RecordingLeaf&) {
        if (rootChanges++ == 0) root.SetArrangementType(kGroupArrangement_Column, nullptr);
        else if (rootChanges == 2) root.SetArrangementType(kGroupArrangement_Flipping, nullptr);
    };
    a.mOnArrange = change;
    b.mOnArrange = change;
    root.HostedNode()->Arrange({0, 0, 15, 100});
    EXPECT_GE(rootChanges, 2);
    a.mOnArrange = nullptr;
    b.mOnArrange = nullptr;
    root.Rearrange();
    EXPECT_EQ(b.mPlaced.back(), (RectT<float>{0, 10, 10, 10}));  // the flipping group's column
}

// The kind of the group a dynamic group hosts, the most derived kind first.
GroupArrangementType HostedKind(DynamicGroup& inGroup) {
    IArrangeable* node = inGroup.HostedNode();
    if (dynamic_cast<AutoLayout*>(node) != nullptr) return kGroupArrangement_AutoLayout;
    if (dynamic_cast<Flipping*>(node) != nullptr) return kGroupArrangement_Flipping;
    if (dynamic_cast<HorizontalWrapping*>(node) != nullptr) return kGroupArrangement_HorizontalWrapping;
    if (dynamic_cast<VerticalWrapping*>(node) != nullptr) return kGroupArrangement_VerticalWrapping;
    if (dynamic_cast<Column*>(node) != nullptr) return kGroupArrangement_Column;
    return kGroupArrangement_Row;
}

// A root row whose one child is whatever group the dynamic group hosts now.
class HostingRow : public Row {
public:
    explicit HostingRow(HostGroup& inDynamic) : mDynamic(&inDynamic) {}
    bool VisitChildren(boost::function<bool(const IArrangeable&)> inVisit) const override {
        return inVisit(*mDynamic->HostedNode());
    }
    bool VisitChildren(boost::function<bool(IArrangeable&)> inVisit) override {
        return inVisit(*mDynamic->HostedNode());
    }

private:
    HostGroup* mDynamic;
};

// A change asked for by a callback of the rearrange that another change starts is the last one
// asked for, so it is the one kept, and a later request for the outer kind still takes effect.
TEST(DynamicGroupTest, AChangeFromInsideTheRearrangeOfAnotherIsKept) {
    RecordingLeaf a, b;
    HostGroup dynamic({&a, &b}, kGroupArrangement_Row);
    HostingRow root(dynamic);
    int calls = 0;
    a.mOnArrange = [&](RecordingLeaf&) {
        if (++calls == 2) dynamic.SetArrangementType(kGroupArrangement_Flipping, nullptr);
    };
    root.Arrange({0, 0, 50, 50});
    dynamic.SetArrangementType(kGroupArrangement_Column, nullptr);
    EXPECT_EQ(dynamic.ArrangementType(), kGroupArrangement_Flipping);
    EXPECT_EQ(HostedKind(dynamic), kGroupArrangement_Flipping);

    dynamic.SetArrangementType(kGroupArrangement_Column, nullptr);
    EXPECT_EQ(dynamic.ArrangementType(), kGroupArrangement_Column);
    EXPECT_EQ(HostedKind(dynamic), kGroupArrangement_Column);
    EXPECT_EQ(b.mPlaced.back(), (RectT<float>{0, 10, 10, 10}));

    // Every placement asks for the other kind; whichever pass is the last, the two agree.
    RecordingLeaf c, d;
    HostGroup toggled({&c, &d}, kGroupArrangement_Row);
    HostingRow outer(toggled);
    c.mOnArrange = [&](RecordingLeaf&) {
        const bool row = toggled.ArrangementType() == kGroupArrangement_Row;
        toggled.SetArrangementType(row ? kGroupArrangement_Column : kGroupArrangement_Row, nullptr);
    };
    outer.Arrange({0, 0, 50, 50});
    EXPECT_EQ(toggled.ArrangementType(), HostedKind(toggled));
    toggled.SetArrangementType(kGroupArrangement_Flipping, nullptr);
    EXPECT_EQ(toggled.ArrangementType(), HostedKind(toggled));
}

TEST(DynamicGroupTest, TheSameKindChangesNothing) {
    Nested tree;
    IArrangeable* hosted = tree.dynamic.HostedNode();
    tree.dynamic.SetArrangementType(kGroupArrangement_Row, nullptr);
    EXPECT_EQ(tree.dynamic.HostedNode(), hosted);
    EXPECT_EQ(tree.first.mPlaced.size(), 1u);
}

TEST(DynamicGroupTest, AKindOutsideTheRangeKeepsTheGroup) {
    Nested tree;
    IArrangeable* hosted = tree.dynamic.HostedNode();
    tree.dynamic.SetArrangementType(static_cast<GroupArrangementType>(9), nullptr);
    EXPECT_EQ(tree.dynamic.ArrangementType(), 9);
    EXPECT_EQ(tree.dynamic.HostedNode(), hosted);
    EXPECT_EQ(tree.first.mPlaced.size(), 2u);  // still invalidated, since the type changed

    RecordingLeaf leaf;
    HostGroup none({&leaf}, static_cast<GroupArrangementType>(6));
    EXPECT_EQ(none.HostedNode(), nullptr);
    EXPECT_EQ(none.BestSize(), (PointT<float>(0, 0)));
    EXPECT_FALSE(none.ArrangementEnabled());
    none.Invalidate();
    none.SetArrangementType(kGroupArrangement_Column, nullptr);
    ASSERT_NE(none.HostedNode(), nullptr);
    EXPECT_EQ(none.BestSize(), (PointT<float>(10, 10)));
}

TEST(DynamicGroupTest, ARootKeepsItsRectangleAndItsFlag) {
    RecordingLeaf a, b;
    HostGroup root({&a, &b}, kGroupArrangement_Row);
    root.HostedNode()->Arrange({5, 5, 100, 100});
    root.SetArrangementType(kGroupArrangement_Column, nullptr);
    EXPECT_EQ(b.mPlaced.back(), (RectT<float>{5, 15, 10, 10}));

    root.EnableArrangement(false);
    root.SetArrangementType(kGroupArrangement_Row, nullptr);
    EXPECT_FALSE(root.ArrangementEnabled());
    EXPECT_EQ(b.mPlaced.size(), 2u);
    root.EnableArrangement(true);
    EXPECT_EQ(b.mPlaced.back(), (RectT<float>{17, 5, 10, 10}));
}

TEST(DynamicGroupTest, DefaultsAndForwarding) {
    struct Bare : DynamicGroup {
        bool VisitChildren(boost::function<bool(const IArrangeable&)>) const override { return true; }
        bool VisitChildren(boost::function<bool(IArrangeable&)>) override { return true; }
    } bare;
    EXPECT_EQ(bare.ArrangementType(), kGroupArrangement_AutoLayout);
    EXPECT_TRUE(bare.ArrangementEnabled());

    RecordingLeaf a({.mWidth = 30, .mHeight = 10}), b({.mWidth = 20, .mHeight = 15});
    RecordingLeaf parent;
    HostGroup group({&a, &b}, kGroupArrangement_Row, &parent);
    EXPECT_EQ(group.HostedNode()->Parent(), &parent);
    EXPECT_EQ(group.mVisits, 0);
    EXPECT_EQ(group.BestSize(), (PointT<float>(52, 15)));  // the host's spacing counts
    EXPECT_EQ(group.mVisits, 1);
    group.SetArrangementType(kGroupArrangement_Column, nullptr);
    EXPECT_EQ(group.HostedNode()->Parent(), &parent);
}

}  // namespace
}  // namespace velmora::arrange::testing
