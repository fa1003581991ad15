// velmora/arrange/AbstractArrangeableGroup.h — what every group shares: its children, the
// separators between them, alignment, and the combination of the children's candidates.
#pragma once

#include "velmora/arrange/ArrangementSet.h"
#include "velmora/arrange/IArrangeable.h"
#include "velmora/arrange/IArrangement.h"
#include "velmora/geom/PointT.h"
#include "velmora/geom/RectT.h"

#include <utility>
#include <vector>

namespace velmora::arrange {

/// Where a group's content sits across its inner width; any other value acts as Left (the type
/// is fixed to int so that one can be held).
enum AlignmentHorizontal : int {
    kAlignmentHorizontal_Left = 0,
    kAlignmentHorizontal_Center = 1,  ///< offset by half the slack
    kAlignmentHorizontal_Right = 2,   ///< offset by all of it
};

/// Where a group's content sits across its inner height; any other value acts as Top.
enum AlignmentVertical : int {
    kAlignmentVertical_Top = 0,
    kAlignmentVertical_Center = 1,
    kAlignmentVertical_Bottom = 2,
};

/// A visual separator between two neighbours, made and released by the host (BuildSeparator,
/// ClearSeparators); the engine only stores the pointer and places it.
class ISeparator {
public:
    /// Places the separator in inRect; inColumn is true between neighbours of a column.
    virtual void Arrange(bool inColumn, const geom::RectT<float>& inRect) = 0;
    virtual ~ISeparator() = default;
};

namespace impl {

/// The part every group kind shares (always a virtual base). The host derives from a kind,
/// reports the children through both VisitChildren forms and may override the spacing,
/// alignment, margins, separators and the two placement callbacks. Children and separators are
/// borrowed: a host that destroys one invalidates the group before the tree is arranged again,
/// since the group's candidates refer to them until its next rebuild. Not thread-safe.
class AbstractArrangeableGroup : public virtual IArrangeable {
public:
    explicit AbstractArrangeableGroup(IArrangeable* inParent = nullptr) : IArrangeable(inParent) {}
    // Calls no virtual: the host's part is gone by now.
    ~AbstractArrangeableGroup() override = default;

    bool VisitChildren(boost::function<bool(const IArrangeable&)> inVisit) const override = 0;
    bool VisitChildren(boost::function<bool(IArrangeable&)> inVisit) override = 0;

    /// Gap between neighbours of a row; 0.
    virtual float HorizontalSpacing() const { return 0; }
    /// Gap between neighbours of a column; 0.
    virtual float VerticalSpacing() const { return 0; }
    virtual AlignmentHorizontal HorizontalAlignment() const { return kAlignmentHorizontal_Left; }
    virtual AlignmentVertical VerticalAlignment() const { return kAlignmentVertical_Top; }
    /// Makes one separator, owned by the host; null (no separator) by default.
    virtual ISeparator* BuildSeparator() { return nullptr; }
    /// Releases every separator made before; called before a new set is made.
    virtual void ClearSeparators() {}
    virtual float LeftMargin() const { return 0; }
    virtual float RightMargin() const { return 0; }
    virtual float TopMargin() const { return 0; }
    virtual float BottomMargin() const { return 0; }
    /// Receives the origin of the group's content when it is placed.
    virtual void Position(const geom::PointT<float>& /*inOrigin*/) {}
    /// Receives the size the group's content used.
    virtual void SetDimensions(const geom::PointT<float>& /*inSize*/) {}
    /// Turns one combination of child candidates into the kind's candidates, added to ioSet.
    virtual void BuildArrangements(ArrangementSet& ioSet, const std::vector<ArrangementPtr>& inCombination,
                                   const std::vector<ISeparator*>& inSeparators) = 0;

    /// Replaces the children; the next rebuild collects them anew.
    void SetChildren(std::vector<IArrangeable*>& inChildren) { mChildren = inChildren; }

    /// Clears the separators and makes one per gap between the children.
    void BuildSeparators() {
        ClearSeparators();
        if (mChildren.empty()) return;
        mSeparators.resize(mChildren.size() - 1);
        for (ISeparator*& separator : mSeparators) separator = BuildSeparator();
    }

    /// Collects the children, adopts them, and offers every combination of their candidates.
    void RebuildSelf() override {
        mArrangements.Clear();
        std::vector<IArrangeable*> children;
        VisitChildren(boost::function<bool(IArrangeable&)>(ChildrenToVector{&children}));
        for (IArrangeable* child : children) {
            if (child != nullptr) child->SetParent(this);
        }
        mChildren.swap(children);
        if (mChildren.empty()) return;
        // Compared this way round: children - 1 would wrap for no children.
        if (mSeparators.size() + 1 != mChildren.size()) BuildSeparators();
        CombineChildArrangements({}, 0);
        mArrangements.PrepareArrangements();
    }

    ArrangementSet& ArrangementsSelf() override { return mArrangements; }

private:
    struct ChildrenToVector {
        std::vector<IArrangeable*>* mChildren;
        bool operator()(IArrangeable& inChild) const {
            mChildren->push_back(&inChild);
            return true;
        }
    };

    // Every combination of one candidate per child, the first child varying slowest. A child
    // without candidates is left out; a null child ends the branch.
    void CombineChildArrangements(std::vector<ArrangementPtr> inPartial, unsigned inIndex) {
        if (inIndex == mChildren.size()) {
            BuildArrangements(mArrangements, inPartial, mSeparators);
            return;
        }
        IArrangeable* child = mChildren[inIndex];
        if (child == nullptr) return;
        ArrangementSet& candidates = child->Arrangements();
        const std::size_t count = candidates.Size();
        if (count == 0) {
            CombineChildArrangements(std::move(inPartial), inIndex + 1);
            return;
        }
        for (std::size_t i = 0; i < count; ++i) {
            // The last branch may have the partial vector itself; the others need their copy.
            std::vector<ArrangementPtr> branch = i + 1 == count ? std::move(inPartial) : inPartial;
            branch.push_back(candidates.At(i));
            CombineChildArrangements(std::move(branch), inIndex + 1);
        }
    }

    std::vector<IArrangeable*> mChildren;
    std::vector<ISeparator*> mSeparators;
    ArrangementSet mArrangements;
};

}  // namespace impl
}  // namespace velmora::arrange
