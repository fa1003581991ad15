// velmora/arrange/DynamicGroup.h — a group whose kind can change while the program runs.
#pragma once

#include "velmora/Export.h"
#include "velmora/arrange/AbstractArrangeableGroup.h"
#include "velmora/arrange/IArrangeable.h"
#include "velmora/geom/PointT.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <vector>

namespace velmora::arrange {

/// The kinds a DynamicGroup can take. Fixed to int, since other values can be stored too.
enum GroupArrangementType : int {
    kGroupArrangement_Row = 0,
    kGroupArrangement_Column = 1,
    kGroupArrangement_Flipping = 2,
    kGroupArrangement_HorizontalWrapping = 3,
    kGroupArrangement_VerticalWrapping = 4,
    kGroupArrangement_AutoLayout = 5,
};

/// Not a node itself: it owns a hosted group of the chosen kind that asks this object for the
/// children, spacing, alignment, margins and separators and reports its placement here. The
/// host derives from it, reports the children through both VisitChildren forms, and puts
/// HostedNode() into the tree (as an enclosing group's child, or as the root it arranges). It
/// must outlive every use of the hosted group. Not thread-safe.
class VELMORA_API DynamicGroup {
public:
    /// An automatic layout without a parent.
    DynamicGroup();
    /// A hosted group of inType with inParent (not owned); none for a type outside 0 to 5.
    DynamicGroup(IArrangeable* inParent, GroupArrangementType inType);
    DynamicGroup(const DynamicGroup&) = delete;
    DynamicGroup& operator=(const DynamicGroup&) = delete;

    virtual bool VisitChildren(boost::function<bool(const IArrangeable&)> inVisit) const = 0;
    virtual bool VisitChildren(boost::function<bool(IArrangeable&)> inVisit) = 0;
    /// The group operations of the same names; the same defaults.
    virtual float HorizontalSpacing() const;
    virtual float VerticalSpacing() const;
    virtual AlignmentHorizontal HorizontalAlignment() const;
    virtual AlignmentVertical VerticalAlignment() const;
    virtual float LeftMargin() const;
    virtual float RightMargin() const;
    virtual float TopMargin() const;
    virtual float BottomMargin() const;
    virtual ISeparator* BuildSeparator();
    virtual void ClearSeparators();
    virtual void Position(const geom::PointT<float>& inOrigin);
    virtual void SetDimensions(const geom::PointT<float>& inSize);
    /// Releases the hosted group (deleted with its last owner).
    virtual ~DynamicGroup();

    /// The kind last asked for.
    GroupArrangementType ArrangementType() const { return mType; }

    /// Changes the kind. A new hosted group replaces the old one, with inParent, or the old one's
    /// parent when inParent is null; a root keeps its last rectangle and its enabled state. The
    /// enclosing tree is then invalidated and, when enabled, rearranged once. A type outside 0 to
    /// 5 keeps the old group (still invalidated when the type changes); the current type changes
    /// nothing. A host callback may call it while the tree is being arranged: the pass that is
    /// placing the old group finishes with it, and the root's next pass places the new one. A
    /// new root is arranged at once, inside the old root's pass, which then places the rest of
    /// the children over it; rearrange after that pass to see the new kind throughout.
    void SetArrangementType(GroupArrangementType inType, IArrangeable* inParent);

    /// The hosted group's node; null only after a construction with a type outside 0 to 5.
    IArrangeable* HostedNode();

    /// The node operations of the same names on the hosted group; nothing without one.
    void Invalidate();
    void InvalidateAll();
    void Rearrange();
    void EnableArrangement(bool inEnable);
    /// (0, 0) without a hosted group.
    geom::PointT<float> BestSize();
    /// False without a hosted group.
    bool ArrangementEnabled() const;

private:
    // Whether the root of inNode's tree is inside Arrange.
    static bool InArrange(const IArrangeable& inNode);

    boost::shared_ptr<impl::AbstractArrangeableGroup> mHosted;
    GroupArrangementType mType;
    // Groups replaced while a pass may still be placing them; released by the first change
    // made while none of their trees is being arranged, or with this object.
    std::vector<boost::shared_ptr<impl::AbstractArrangeableGroup>> mRetired;
};

}  // namespace velmora::arrange
