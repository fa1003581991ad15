// Groups whose kind changes at run time.
#include "velmora/arrange/DynamicGroup.h"

#include "arrange/src/HostedGroup.h"
#include "velmora/arrange/BasicArrangeableGroup.h"
#include "velmora/arrange/BinaryArrangeableGroup.h"
#include "velmora/arrange/WrappingArrangeableGroup.h"

#include <algorithm>

namespace velmora::arrange {
namespace {

boost::shared_ptr<impl::AbstractArrangeableGroup> MakeHostedGroup(GroupArrangementType inType, DynamicGroup* inHost,
                                                                  IArrangeable* inParent) {
    using Pointer = boost::shared_ptr<impl::AbstractArrangeableGroup>;
    switch (inType) {
        case kGroupArrangement_Row: return Pointer(new HostedGroup<Row>(inHost, inParent));
        case kGroupArrangement_Column: return Pointer(new HostedGroup<Column>(inHost, inParent));
        case kGroupArrangement_Flipping: return Pointer(new HostedGroup<Flipping>(inHost, inParent));
        case kGroupArrangement_HorizontalWrapping: return Pointer(new HostedGroup<HorizontalWrapping>(inHost, inParent));
        case kGroupArrangement_VerticalWrapping: return Pointer(new HostedGroup<VerticalWrapping>(inHost, inParent));
        case kGroupArrangement_AutoLayout: return Pointer(new HostedGroup<AutoLayout>(inHost, inParent));
    }
    return nullptr;
}

}  // namespace

DynamicGroup::DynamicGroup() : DynamicGroup(nullptr, kGroupArrangement_AutoLayout) {}

DynamicGroup::DynamicGroup(IArrangeable* inParent, GroupArrangementType inType) : mType(inType) {
    SetArrangementType(inType, inParent);
}

DynamicGroup::~DynamicGroup() = default;

float DynamicGroup::HorizontalSpacing() const { return 0; }
float DynamicGroup::VerticalSpacing() const { return 0; }
AlignmentHorizontal DynamicGroup::HorizontalAlignment() const { return kAlignmentHorizontal_Left; }
AlignmentVertical DynamicGroup::VerticalAlignment() const { return kAlignmentVertical_Top; }
float DynamicGroup::LeftMargin() const { return 0; }
float DynamicGroup::RightMargin() const { return 0; }
float DynamicGroup::TopMargin() const { return 0; }
float DynamicGroup::BottomMargin() const { return 0; }
ISeparator* DynamicGroup::BuildSeparator() { return nullptr; }
void DynamicGroup::ClearSeparators() {}
void DynamicGroup::Position(const geom::PointT<float>&) {}
void DynamicGroup::SetDimensions(const geom::PointT<float>&) {}

void DynamicGroup::SetArrangementType(GroupArrangementType inType, IArrangeable* inParent) {
    const bool typeChanged = inType != mType;
    // The enclosing group's candidates still point at the old group until it rebuilds.
    const boost::shared_ptr<impl::AbstractArrangeableGroup> old = mHosted;
    bool replaced = false;
    if (typeChanged || !mHosted) {
        if (inParent == nullptr && old) inParent = old->Parent();
        boost::shared_ptr<impl::AbstractArrangeableGroup> fresh = MakeHostedGroup(inType, this, inParent);
        if (fresh) {
            if (old && inParent == nullptr) {
                // Only a root's rectangle and flag count; a new root would start enabled at zero.
                IArrangeable& freshNode = *fresh;
                const IArrangeable& oldNode = *old;
                freshNode.mLastRect = oldNode.mLastRect;
                freshNode.mArrangementEnabledB = oldNode.mArrangementEnabledB;
            }
            mHosted = fresh;
            replaced = true;
        }
    }
    // Stored before the rearrange below, whose callbacks may ask for another kind: theirs is
    // the last request, and it must not be overwritten with this one when the rearrange returns.
    mType = inType;
    if (typeChanged && mHosted) {
        // A new group is invalid, so its own Invalidate would not reach the enclosing group.
        IArrangeable* enclosing = mHosted->Parent();
        if (replaced && enclosing != nullptr) {
            enclosing->Invalidate();
        } else {
            mHosted->Invalidate();
        }
    }
    // A host callback of a running pass may land here while that pass still places the old
    // group, so replaced groups live on until none of their trees is being arranged.
    if (replaced && old) mRetired.push_back(old);
    if (std::none_of(mRetired.begin(), mRetired.end(), [](const auto& inGroup) { return InArrange(*inGroup); }))
        mRetired.clear();
}

bool DynamicGroup::InArrange(const IArrangeable& inNode) {
    const IArrangeable* node = &inNode;
    while (node->Parent() != nullptr) node = node->Parent();
    return node->mArrangingB;
}

IArrangeable* DynamicGroup::HostedNode() { return mHosted.get(); }

void DynamicGroup::Invalidate() {
    if (mHosted) mHosted->Invalidate();
}

void DynamicGroup::InvalidateAll() {
    if (mHosted) mHosted->InvalidateAll();
}

void DynamicGroup::Rearrange() {
    if (mHosted) mHosted->Rearrange();
}

void DynamicGroup::EnableArrangement(bool inEnable) {
    if (mHosted) mHosted->EnableArrangement(inEnable);
}

geom::PointT<float> DynamicGroup::BestSize() {
    if (!mHosted) return {0, 0};
    return mHosted->BestSize();
}

bool DynamicGroup::ArrangementEnabled() const { return mHosted && mHosted->ArrangementEnabled(); }

}  // namespace velmora::arrange
