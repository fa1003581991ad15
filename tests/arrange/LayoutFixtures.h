// tests/arrange/LayoutFixtures.h — instrumented leaves and candidates for the layout tests.
#pragma once

#include "velmora/arrange/ArrangementSet.h"
#include "velmora/arrange/IArrangement.h"
#include "velmora/arrange/Single.h"

#include <functional>
#include <ostream>
#include <vector>

namespace velmora::arrange::testing {

using geom::PointT;
using geom::RectT;

/// Sizes and margins of a leaf; min sizes of -1 mean "the natural size".
struct LeafSpec {
    float mWidth = 10;
    float mHeight = 10;
    float mMinWidth = -1;
    float mMinHeight = -1;
    bool mHorizontalB = false;
    bool mVerticalB = false;
    float mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
};

/// A leaf that answers from a LeafSpec, counts its rebuilds and records every rectangle it is
/// placed in. It returns the size of that rectangle, and may run a callback when placed.
class RecordingLeaf : public Single {
public:
    explicit RecordingLeaf(LeafSpec inSpec = {}, IArrangeable* inParent = nullptr)
        : IArrangeable(inParent), Single(inParent), mSpec(inSpec) {}

    float NaturalWidth() const override { return mSpec.mWidth; }
    float NaturalHeight() const override { return mSpec.mHeight; }
    float MinWidth() const override { return mSpec.mMinWidth < 0 ? mSpec.mWidth : mSpec.mMinWidth; }
    float MinHeight() const override {
        return mSpec.mMinHeight < 0 ? mSpec.mHeight : mSpec.mMinHeight;
    }
    bool HorizontallyExpandable() const override { return mSpec.mHorizontalB; }
    bool VerticallyExpandable() const override { return mSpec.mVerticalB; }
    float LeftMargin() const override { return mSpec.mLeft; }
    float TopMargin() const override { return mSpec.mTop; }
    float RightMargin() const override { return mSpec.mRight; }
    float BottomMargin() const override { return mSpec.mBottom; }

    PointT<float> ArrangeSelf(const RectT<float>& inRect) override {
        mPlaced.push_back(inRect);
        if (mOnArrange) mOnArrange(*this);
        return {inRect.width, inRect.height};
    }

    void RebuildSelf() override {
        ++mRebuilds;
        Single::RebuildSelf();
    }

    LeafSpec mSpec;
    int mRebuilds = 0;
    std::vector<RectT<float>> mPlaced;
    std::function<void(RecordingLeaf&)> mOnArrange;
};

/// A candidate with fixed sizes; Penalty and Waste are the defaults unless overridden.
class FixedArrangement : public impl::IArrangement {
public:
    FixedArrangement(float inMinWidth, float inMinHeight)
        : mMinWidth(inMinWidth), mMinHeight(inMinHeight), mNaturalWidth(inMinWidth),
          mNaturalHeight(inMinHeight) {}

    PointT<float> Arrange(const RectT<float>& inRect) override {
        ++mArranged;
        return {inRect.width, inRect.height};
    }
    bool HorizontallyExpandable() override { return mExpandableB; }
    bool VerticallyExpandable() override { return mExpandableB; }
    float MinWidth() override { return mMinWidth; }
    float MinHeight() override { return mMinHeight; }
    float NaturalWidth() override { return mNaturalWidth; }
    float NaturalHeight() override { return mNaturalHeight; }
    float ExpandedWidth(float inOffered) override { return mExpandableB ? inOffered : mNaturalWidth; }
    float ExpandedHeight(float inOffered) override {
        return mExpandableB ? inOffered : mNaturalHeight;
    }

    float mMinWidth, mMinHeight, mNaturalWidth, mNaturalHeight;
    bool mExpandableB = false;
    int mArranged = 0;
};

inline boost::intrusive_ptr<FixedArrangement> Fixed(float inMinWidth, float inMinHeight) {
    return new FixedArrangement(inMinWidth, inMinHeight);
}

}  // namespace velmora::arrange::testing

namespace velmora::geom {

// Readable failures for rectangle and point comparisons.
inline bool operator==(const RectT<float>& inA, const RectT<float>& inB) {
    return inA.x == inB.x && inA.y == inB.y && inA.width == inB.width && inA.height == inB.height;
}
inline std::ostream& operator<<(std::ostream& inOut, const RectT<float>& inRect) {
    return inOut << "(" << inRect.x << ", " << inRect.y << ", " << inRect.width << ", "
                 << inRect.height << ")";
}
inline bool operator==(const PointT<float>& inA, const PointT<float>& inB) {
    return inA.x == inB.x && inA.y == inB.y;
}
inline std::ostream& operator<<(std::ostream& inOut, const PointT<float>& inPoint) {
    return inOut << "(" << inPoint.x << ", " << inPoint.y << ")";
}

}  // namespace velmora::geom
