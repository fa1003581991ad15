// velmora/arrange/IArrangement.h — one candidate layout of a node, with its measures.
#pragma once

#include "velmora/geom/PointT.h"
#include "velmora/geom/RectT.h"
#include "velmora/utility/RefCountedObject.h"

#include <boost/intrusive_ptr.hpp>

namespace velmora::arrange::impl {

/// One way of laying out a node: its minimum, natural and expanded sizes, how badly it fits a
/// size, and the placement of the node's content. Created on the heap with a count of 0 and held
/// only through boost::intrusive_ptr; shared by the node's set and every enclosing candidate.
/// Sizes are in the units of the rectangles. Not thread-safe.
///
/// The whole layer is inline so that host classes deriving from the group kinds can be built
/// against it; compile it with -ffp-contract=off, as the library is, for identical results.
class IArrangement : public utility::RefCountedObject {
public:
    ~IArrangement() override = default;

    /// Places the content inside inRect and returns the size it used.
    virtual geom::PointT<float> Arrange(const geom::RectT<float>& inRect) = 0;
    virtual bool HorizontallyExpandable() = 0;
    virtual bool VerticallyExpandable() = 0;
    virtual float MinWidth() = 0;
    virtual float MinHeight() = 0;
    virtual float NaturalWidth() = 0;
    virtual float NaturalHeight() = 0;
    /// The width the content takes when inOffered is on offer.
    virtual float ExpandedWidth(float inOffered) = 0;
    virtual float ExpandedHeight(float inOffered) = 0;

    /// How badly the content overflows inSize: each overflowing dimension times the other
    /// minimum dimension; 0 when it fits.
    virtual float Penalty(const geom::PointT<float>& inSize) {
        const float dw = static_cast<float>(static_cast<double>(MinWidth()) - inSize.x);
        const float dh = static_cast<float>(static_cast<double>(MinHeight()) - inSize.y);
        // Written as d < 0 ? 0 : d rather than std::max so that a NaN passes through.
        const double penalty = static_cast<double>(MinHeight()) * (dw < 0 ? 0.0 : dw) +
                               static_cast<double>(MinWidth()) * (dh < 0 ? 0.0 : dh);
        return static_cast<float>(penalty);
    }

    /// The area of inSize that the content leaves empty.
    virtual float Waste(const geom::PointT<float>& inSize) {
        const double expandedHeight = ExpandedHeight(inSize.y);
        const double expandedWidth = ExpandedWidth(inSize.x);
        return static_cast<float>(static_cast<double>(inSize.x) * inSize.y -
                                  expandedWidth * expandedHeight);
    }

    /// One-time work after the enclosing rebuild, before the natural sizes are first used.
    virtual void Prepare() {}

    /// Whether the candidate stands for a whole node (applies its margins and reports to it).
    virtual bool IsOutermost() { return true; }
};

using ArrangementPtr = boost::intrusive_ptr<IArrangement>;

}  // namespace velmora::arrange::impl
