// arrange/src/HostedGroup.h — a group of one kind that forwards its questions and reports to
// the DynamicGroup that owns it.
#pragma once

#include "velmora/arrange/DynamicGroup.h"

namespace velmora::arrange {

/// Everything but the building of candidates goes to the host, which outlives this group.
template <class K>
class HostedGroup final : public K {
public:
    HostedGroup(DynamicGroup* inHost, IArrangeable* inParent)
        : IArrangeable(inParent), impl::AbstractArrangeableGroup(inParent), K(inParent), mHost(inHost) {}

    bool VisitChildren(boost::function<bool(const IArrangeable&)> inVisit) const override {
        return static_cast<const DynamicGroup*>(mHost)->VisitChildren(inVisit);
    }
    bool VisitChildren(boost::function<bool(IArrangeable&)> inVisit) override { return mHost->VisitChildren(inVisit); }
    float HorizontalSpacing() const override { return mHost->HorizontalSpacing(); }
    float VerticalSpacing() const override { return mHost->VerticalSpacing(); }
    AlignmentHorizontal HorizontalAlignment() const override { return mHost->HorizontalAlignment(); }
    AlignmentVertical VerticalAlignment() const override { return mHost->VerticalAlignment(); }
    ISeparator* BuildSeparator() override { return mHost->BuildSeparator(); }
    void ClearSeparators() override { mHost->ClearSeparators(); }
    float LeftMargin() const override { return mHost->LeftMargin(); }
    float RightMargin() const override { return mHost->RightMargin(); }
    float TopMargin() const override { return mHost->TopMargin(); }
    float BottomMargin() const override { return mHost->BottomMargin(); }
    void Position(const geom::PointT<float>& inOrigin) override { mHost->Position(inOrigin); }
    void SetDimensions(const geom::PointT<float>& inSize) override { mHost->SetDimensions(inSize); }

private:
    DynamicGroup* mHost;
};

}  // namespace velmora::arrange
