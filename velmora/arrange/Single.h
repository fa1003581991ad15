// velmora/arrange/Single.h — a leaf of the layout tree: an element without children.
#pragma once

#include "velmora/Export.h"
#include "velmora/arrange/ArrangementSet.h"
#include "velmora/arrange/IArrangeable.h"
#include "velmora/geom/PointT.h"
#include "velmora/geom/RectT.h"

namespace velmora::arrange {

/// A leaf. The host derives from it for every element without children and supplies at least
/// the natural size and the placement; sizes exclude the margins. Its one candidate reads the
/// answers below once per rebuild, so the host calls Invalidate when they change. A leaf must
/// outlive every candidate that includes it (its group's, until that group's next rebuild).
class VELMORA_API Single : public virtual IArrangeable {
public:
    /// A leaf with inParent (not owned) and no candidate yet.
    explicit Single(IArrangeable* inParent = nullptr);
    ~Single() override;

    /// NaturalWidth() by default.
    virtual float MinWidth() const;
    /// NaturalHeight() by default.
    virtual float MinHeight() const;
    /// The width taken when inOffered is on offer: inOffered when horizontally expandable, else
    /// NaturalWidth().
    virtual float ExpandedWidth(float inOffered) const;
    virtual float ExpandedHeight(float inOffered) const;
    /// False by default.
    virtual bool HorizontallyExpandable() const;
    virtual bool VerticallyExpandable() const;
    /// 0 by default.
    virtual float LeftMargin() const;
    virtual float RightMargin() const;
    virtual float TopMargin() const;
    virtual float BottomMargin() const;
    virtual float NaturalWidth() const = 0;
    virtual float NaturalHeight() const = 0;
    /// Places the element in inRect, which excludes its margins (and may be smaller than them:
    /// the extents can be negative), and returns the size it occupies.
    virtual geom::PointT<float> ArrangeSelf(const geom::RectT<float>& inRect) = 0;

protected:
    /// Replaces the candidate set by one fresh candidate read from the leaf.
    void RebuildSelf() override;

private:
    impl::ArrangementSet& ArrangementsSelf() override;

    impl::ArrangementSet mArrangements;
};

}  // namespace velmora::arrange
