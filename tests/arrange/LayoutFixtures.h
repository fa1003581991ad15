// tests/arrange/LayoutFixtures.h — instrumented leaves and candidates for the layout tests.
#pragma once

#include "velmora/arrange/AbstractArrangeableGroup.h"
#include "velmora/arrange/ArrangementSet.h"
#include "velmora/arrange/IArrangement.h"
#include "velmora/arrange/Single.h"

#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace velmora::geom {

// Comparisons and readable failures for rectangle and point comparisons.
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

namespace velmora::arrange::testing {

using geom::PointT;
using geom::RectT;

/// Calls inVisit on each child in order, as a host's VisitChildren does.
template <class Visit>
bool VisitAll(const std::vector<IArrangeable*>& inChildren, const Visit& inVisit) {
    for (IArrangeable* child : inChildren) inVisit(*child);
    return true;
}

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

/// A candidate with fixed sizes; Penalty and Waste are the defaults. It counts how often its
/// MinWidth is asked: once by each enclosing candidate built over it.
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
    float MinWidth() override {
        ++mMinWidthAsked;
        return mMinWidth;
    }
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
    int mMinWidthAsked = 0;
};

inline boost::intrusive_ptr<FixedArrangement> Fixed(float inMinWidth, float inMinHeight) {
    return new FixedArrangement(inMinWidth, inMinHeight);
}

/// A node whose candidates are given, for groups to combine.
class CandidateNode : public virtual IArrangeable {
public:
    explicit CandidateNode(std::vector<impl::ArrangementPtr> inCandidates = {}) : mCandidates(std::move(inCandidates)) {}
    void RebuildSelf() override {
        mSet.Clear();
        for (const impl::ArrangementPtr& candidate : mCandidates) mSet.AddArrangement(candidate);
    }
    impl::ArrangementSet& ArrangementsSelf() override { return mSet; }

    std::vector<impl::ArrangementPtr> mCandidates;

private:
    impl::ArrangementSet mSet;
};

/// One placement of a separator.
struct SeparatorPlacement {
    int mIndex;
    bool mInColumnB;
    RectT<float> mRect;
    bool operator==(const SeparatorPlacement&) const = default;
};

inline std::ostream& operator<<(std::ostream& inOut, const SeparatorPlacement& inPlacement) {
    return inOut << "s" << inPlacement.mIndex << (inPlacement.mInColumnB ? " column " : " row ") << inPlacement.mRect;
}

/// Everything a group reports while it is arranged, in order.
struct GroupLog {
    std::vector<SeparatorPlacement> mSeparators;
    std::vector<PointT<float>> mPositions;
    std::vector<PointT<float>> mDimensions;
    int mBuilt = 0;    // BuildSeparator calls
    int mCleared = 0;  // ClearSeparators calls
};

class RecordingSeparator : public ISeparator {
public:
    RecordingSeparator(GroupLog& inLog, int inIndex) : mLog(&inLog), mIndex(inIndex) {}
    void Arrange(bool inColumn, const RectT<float>& inRect) override {
        mLog->mSeparators.push_back({mIndex, inColumn, inRect});
    }

private:
    GroupLog* mLog;
    int mIndex;
};

/// Spacing, margins and alignment of a test group.
struct GroupSpec {
    float mHorizontalSpacing = 0, mVerticalSpacing = 0;
    float mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
    int mHorizontalAlignment = 0, mVerticalAlignment = 0;
    bool mSeparatorsB = false;  // make recording separators
};

/// A host group of kind K: children from a vector, settings from a GroupSpec, and a log of what
/// it reports. Its separators are numbered in the order they were made.
template <class K>
class TestGroup : public K {
public:
    explicit TestGroup(std::vector<IArrangeable*> inChildren = {}, GroupSpec inSpec = {})
        : mChildren(std::move(inChildren)), mSpec(inSpec) {}

    bool VisitChildren(boost::function<bool(const IArrangeable&)> inVisit) const override {
        return VisitAll(mChildren, inVisit);
    }
    bool VisitChildren(boost::function<bool(IArrangeable&)> inVisit) override { return VisitAll(mChildren, inVisit); }
    float HorizontalSpacing() const override { return mSpec.mHorizontalSpacing; }
    float VerticalSpacing() const override { return mSpec.mVerticalSpacing; }
    AlignmentHorizontal HorizontalAlignment() const override {
        return static_cast<AlignmentHorizontal>(mSpec.mHorizontalAlignment);
    }
    AlignmentVertical VerticalAlignment() const override {
        return static_cast<AlignmentVertical>(mSpec.mVerticalAlignment);
    }
    float LeftMargin() const override { return mSpec.mLeft; }
    float RightMargin() const override { return mSpec.mRight; }
    float TopMargin() const override { return mSpec.mTop; }
    float BottomMargin() const override { return mSpec.mBottom; }
    ISeparator* BuildSeparator() override {
        ++mLog.mBuilt;
        if (!mSpec.mSeparatorsB) return nullptr;
        mSeparators.push_back(std::make_unique<RecordingSeparator>(mLog, static_cast<int>(mSeparators.size())));
        return mSeparators.back().get();
    }
    void ClearSeparators() override {
        ++mLog.mCleared;
        mSeparators.clear();
    }
    void Position(const PointT<float>& inOrigin) override { mLog.mPositions.push_back(inOrigin); }
    void SetDimensions(const PointT<float>& inSize) override { mLog.mDimensions.push_back(inSize); }

    std::vector<IArrangeable*> mChildren;
    GroupSpec mSpec;
    GroupLog mLog;
    std::vector<std::unique_ptr<RecordingSeparator>> mSeparators;
};

/// Nodes of one fixed candidate each, which counts how often a candidate built over it asks its
/// minimum width. By default the widths grow and the heights shrink, which keeps many splits of
/// them incomparable; inSize gives other sizes by index.
struct CountedLeaves {
    explicit CountedLeaves(int inCount, std::function<std::pair<float, float>(int)> inSize = {}) {
        for (int i = 0; i < inCount; ++i) {
            const auto [width, height] =
                inSize ? inSize(i) : std::pair{static_cast<float>(1 + i), static_cast<float>(inCount - i)};
            mCandidates.push_back(Fixed(width, height));
            mNodes.push_back(std::make_unique<CandidateNode>(std::vector<impl::ArrangementPtr>{mCandidates.back()}));
            mChildren.push_back(mNodes.back().get());
        }
    }
    std::vector<boost::intrusive_ptr<FixedArrangement>> mCandidates;
    std::vector<std::unique_ptr<CandidateNode>> mNodes;
    std::vector<IArrangeable*> mChildren;
};

/// A TestGroup whose kind is offered every combination of its children's candidates, each
/// turned into all of the kind's candidates: the full product the search must agree with.
template <class K>
class ExhaustiveGroup : public TestGroup<K> {
public:
    using TestGroup<K>::TestGroup;

protected:
    void CombineArrangements(impl::ArrangementSet& ioSet, const std::vector<const impl::ArrangementSet*>& inChildSets,
                             const std::vector<ISeparator*>& inSeparators) override {
        this->CombineEveryArrangement(ioSet, inChildSets, inSeparators);
    }
};

}  // namespace velmora::arrange::testing
