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

    /// Collects the children, adopts them, and builds the candidates their candidates combine to.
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
        std::vector<const ArrangementSet*> sets;
        for (IArrangeable* child : mChildren) {
            // A null child ends every combination, before the children after it are asked.
            if (child == nullptr) return;
            const ArrangementSet& candidates = child->Arrangements();
            if (candidates.Size() > 0) sets.push_back(&candidates);
        }
        CombineArrangements(mArrangements, sets, mSeparators);
        mArrangements.PrepareArrangements();
    }

    ArrangementSet& ArrangementsSelf() override { return mArrangements; }

    /// Offers every combination of one candidate per set to BuildArrangements, the first set
    /// varying slowest; one empty combination when there is no set.
    void CombineEveryArrangement(ArrangementSet& ioSet, const std::vector<const ArrangementSet*>& inChildSets,
                                 const std::vector<ISeparator*>& inSeparators) {
        std::vector<std::size_t> choices(inChildSets.size(), 0);
        std::vector<ArrangementPtr> combination(inChildSets.size());
        for (;;) {
            for (std::size_t i = 0; i < inChildSets.size(); ++i)
                combination[i] = inChildSets[i]->At(choices[i]);
            BuildArrangements(ioSet, combination, inSeparators);
            std::size_t i = inChildSets.size();
            while (i > 0 && ++choices[i - 1] == inChildSets[i - 1]->Size()) choices[--i] = 0;
            if (i == 0) return;
        }
    }

protected:
    /// Builds into ioSet the candidates of every combination of one candidate from each of
    /// inChildSets (the children that have any, in order). By default every combination goes to
    /// BuildArrangements; the library's kinds find the candidates that survive in the set without
    /// building the others, so a kind derived from one of them that replaces BuildArrangements
    /// replaces this too (with CombineEveryArrangement, for one).
    virtual void CombineArrangements(ArrangementSet& ioSet,
                                     const std::vector<const ArrangementSet*>& inChildSets,
                                     const std::vector<ISeparator*>& inSeparators) {
        CombineEveryArrangement(ioSet, inChildSets, inSeparators);
    }

private:
    struct ChildrenToVector {
        std::vector<IArrangeable*>* mChildren;
        bool operator()(IArrangeable& inChild) const {
            mChildren->push_back(&inChild);
            return true;
        }
    };

    std::vector<IArrangeable*> mChildren;
    std::vector<ISeparator*> mSeparators;
    ArrangementSet mArrangements;
};

}  // namespace impl
}  // namespace velmora::arrange
