// velmora/arrange/GroupArrangement.h — the candidates of rows and columns: their sizes, the
// sharing of surplus space, and the placement of children and separators.
#pragma once

#include "velmora/arrange/AbstractArrangeableGroup.h"
#include "velmora/arrange/IArrangement.h"
#include "velmora/geom/PointT.h"
#include "velmora/geom/RectT.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace velmora::arrange::impl {

/// Two inner sizes closer than this distribute alike.
inline constexpr double kSizeTolerance = 0.0001;

/// One candidate per child placed side by side (a row) or stacked (a column). Sizes are computed
/// in double and stored as float at every assignment. The group supplies spacing, alignment and
/// margins, asked at each use; margins count only for an outermost candidate, which also reports
/// Position and SetDimensions. Arrange returns the outer size, margins included, so that an
/// enclosing row or column advances past them.
class GroupArrangement : public IArrangement {
public:
    /// A child's slot in the current distribution.
    struct Extent {
        float mWidth = 0;
        float mHeight = 0;
        bool mExpandableB = false;
    };

    bool HorizontallyExpandable() override { return mHorizontallyExpandableB; }
    bool VerticallyExpandable() override { return mVerticallyExpandableB; }
    float MinWidth() override { return mMinWidth; }
    float MinHeight() override { return mMinHeight; }
    float NaturalWidth() override { return mNaturalWidth; }
    float NaturalHeight() override { return mNaturalHeight; }
    bool IsOutermost() override { return mOutermostB; }

    /// Prepares the children, then computes the natural sizes and expandabilities; once.
    void Prepare() override {
        if (!mExtents.empty()) return;
        for (const ArrangementPtr& child : mChildren) child->Prepare();
        mExtents.assign(mChildren.size(), Extent{});
        mNaturalWidth = ComputeNaturalWidth();
        mNaturalHeight = ComputeNaturalHeight();
        mHorizontallyExpandableB = std::any_of(mChildren.begin(), mChildren.end(),
                                               [](const ArrangementPtr& c) { return c->HorizontallyExpandable(); });
        mVerticallyExpandableB = std::any_of(mChildren.begin(), mChildren.end(),
                                             [](const ArrangementPtr& c) { return c->VerticallyExpandable(); });
    }

    virtual float ComputeNaturalWidth() = 0;
    virtual float ComputeNaturalHeight() = 0;

    /// The slots of the last distribution, one per child (empty before Prepare).
    const std::vector<Extent>& Extents() const { return mExtents; }
    /// The content size of the last distribution.
    const geom::PointT<float>& ContentSize() const { return mContent; }
    /// The child candidates, in order, and the separators standing before children 1 on.
    const std::vector<ArrangementPtr>& Children() const { return mChildren; }
    const std::vector<ISeparator*>& Separators() const { return mSeparators; }

protected:
    // The vectors are the candidate's own copies: passed as temporaries, they are moved in.
    GroupArrangement(AbstractArrangeableGroup& inGroup, std::vector<ArrangementPtr> inChildren,
                     std::vector<ISeparator*> inSeparators, bool inOutermost)
        : mGroup(&inGroup),
          mChildren(std::move(inChildren)),
          mSeparators(std::move(inSeparators)),
          mOutermostB(inOutermost) {}

    float HorizontalMargins() const {
        return mOutermostB ? static_cast<float>(static_cast<double>(mGroup->RightMargin()) + mGroup->LeftMargin())
                           : 0.0f;
    }
    float VerticalMargins() const {
        return mOutermostB ? static_cast<float>(static_cast<double>(mGroup->BottomMargin()) + mGroup->TopMargin())
                           : 0.0f;
    }

    float mMinWidth = 0;
    float mMinHeight = 0;
    float mNaturalWidth = -1;
    float mNaturalHeight = -1;
    AbstractArrangeableGroup* mGroup;
    std::vector<Extent> mExtents;
    geom::PointT<float> mContent{0, 0};
    geom::PointT<float> mDistributed{0, 0};
    std::vector<ArrangementPtr> mChildren;
    std::vector<ISeparator*> mSeparators;  // entry i - 1 stands before child i
    bool mOutermostB;
    bool mHorizontallyExpandableB = false;
    bool mVerticallyExpandableB = false;
};

/// The row and the column are one algorithm along an axis: x for a row, y for a column.
/// "Along" is the axis, "across" the other one.
template <bool kColumnB>
class LinearArrangement : public GroupArrangement {
public:
    float ComputeNaturalWidth() override { return kColumnB ? NaturalAcross() : NaturalAlong(); }
    float ComputeNaturalHeight() override { return kColumnB ? NaturalAlong() : NaturalAcross(); }

    float ExpandedWidth(float inOffered) override {
        return kColumnB ? ExpandedAcross(inOffered) : ExpandedAlong(inOffered);
    }
    float ExpandedHeight(float inOffered) override {
        return kColumnB ? ExpandedAlong(inOffered) : ExpandedAcross(inOffered);
    }

    float Penalty(const geom::PointT<float>& inSize) override {
        const float innerAlong = ToFloat(double(Along(inSize)) - MarginsAlong());
        const float innerAcross = ToFloat(double(Across(inSize)) - MarginsAcross());
        float penalty = 0;
        float position = 0;
        for (std::size_t i = 0; i < mChildren.size(); ++i) {
            IArrangement& child = *mChildren[i];
            const double minAlong = MinAlong(child);
            const double minAcross = MinAcross(child);
            if (position + minAlong > innerAlong) {
                penalty = ToFloat(penalty + minAcross * (minAlong - Positive(double(innerAlong) - position)));
            }
            penalty = ToFloat(penalty + minAlong * Positive(minAcross - innerAcross));
            // The gap before child i counts after child i's test.
            position = ToFloat(position + minAlong + (i > 0 ? double(SpacingAlong()) : 0.0));
        }
        return penalty;
    }

    float Waste(const geom::PointT<float>& inSize) override {
        const float innerWidth = ToFloat(double(inSize.x) - HorizontalMargins());
        const float innerHeight = ToFloat(double(inSize.y) - VerticalMargins());
        DistributeSpace(innerWidth, innerHeight);
        const float innerAlong = kColumnB ? innerHeight : innerWidth;
        const float innerAcross = kColumnB ? innerWidth : innerHeight;
        float used = 0;
        float innerWaste = 0;
        for (std::size_t i = 0; i < mChildren.size(); ++i) {
            const double spacing = i > 0 ? double(SpacingAlong()) : 0.0;
            used = ToFloat(used + (double(ExtentAlong(mExtents[i])) + spacing));
            const float childWaste = mChildren[i]->Waste(Point(ExtentAlong(mExtents[i]), innerAcross));
            innerWaste = ToFloat(innerWaste + (double(childWaste) + spacing * innerAcross));
        }
        const double margins = double(VerticalMargins()) * inSize.x + double(HorizontalMargins()) * inSize.y;
        return ToFloat(margins + ((double(innerAlong) - used) * innerAcross + innerWaste));
    }

    geom::PointT<float> Arrange(const geom::RectT<float>& inRect) override {
        const float innerWidth = ToFloat(double(inRect.width) - HorizontalMargins());
        const float innerHeight = ToFloat(double(inRect.height) - VerticalMargins());
        DistributeSpace(innerWidth, innerHeight);
        const float innerAlong = kColumnB ? innerHeight : innerWidth;
        const float innerAcross = kColumnB ? innerWidth : innerHeight;
        const float originX = ToFloat(double(inRect.x) + (mOutermostB ? mGroup->LeftMargin() : 0.0f));
        const float originY = ToFloat(double(inRect.y) + (mOutermostB ? mGroup->TopMargin() : 0.0f));
        const float originAlong = kColumnB ? originY : originX;
        const float originAcross = kColumnB ? originX : originY;

        float along = ToFloat(originAlong + Offset(AlignAlong(), double(innerAlong) - Along(mContent)));
        if (IsOutermost()) {
            const float contentAcross =
                ToFloat(originAcross + Offset(AlignAcross(), double(innerAcross) - Across(mContent)));
            mGroup->Position(Point(along, contentAcross));
        }
        float previousAcross = 0;  // what the previous child returned across, and where it sat
        float previousPosition = 0;
        float largest = 0;
        for (std::size_t i = 0; i < mChildren.size(); ++i) {
            if (i > 0) along = ToFloat(along + double(SpacingAlong()));
            const Extent& extent = mExtents[i];
            const float across =
                ToFloat(originAcross + Offset(AlignAcross(), double(innerAcross) - ExtentAcross(extent)));
            const geom::PointT<float> used =
                mChildren[i]->Arrange(Rect(along, across, ExtentAlong(extent), ExtentAcross(extent)));
            if (i > 0 && i - 1 < mSeparators.size() && mSeparators[i - 1] != nullptr) {
                // As long across as the shorter neighbour, and where it sits; child i's on a tie.
                const bool previousShorter = Across(used) > previousAcross;
                const float spacing = SpacingAlong();
                mSeparators[i - 1]->Arrange(
                    kColumnB, Rect(ToFloat(double(along) - spacing), previousShorter ? previousPosition : across,
                                   spacing, previousShorter ? previousAcross : Across(used)));
            }
            along = ToFloat(along + double(Along(used)));
            previousAcross = Across(used);
            previousPosition = across;
            if (Across(used) > largest) largest = Across(used);
        }
        const float usedAlong = ToFloat(double(along) - originAlong);
        const geom::PointT<float> result =
            Point(usedAlong > innerAlong ? usedAlong : innerAlong, largest > innerAcross ? largest : innerAcross);
        if (IsOutermost()) mGroup->SetDimensions(result);
        return {ToFloat(double(result.x) + HorizontalMargins()), ToFloat(double(result.y) + VerticalMargins())};
    }

    /// Shares the surplus along among the expandable children, in proportion to their current
    /// sizes, for an inner size (inWidth, inHeight); nothing when it is within kSizeTolerance of
    /// the last one. Children start at their natural sizes, so the extents, the spacing and the
    /// surplus left over always add up to the inner size. Ends after a pass that changes no
    /// extent, and after at most one pass more than there are children.
    void DistributeSpace(float inWidth, float inHeight) {
        if (std::fabs(double(inWidth) - mDistributed.x) < kSizeTolerance &&
            std::fabs(double(inHeight) - mDistributed.y) < kSizeTolerance) {
            return;
        }
        mDistributed = {inWidth, inHeight};
        mContent = {0, 0};
        const float innerAlong = kColumnB ? inHeight : inWidth;
        const float innerAcross = kColumnB ? inWidth : inHeight;
        float surplus = ToFloat(double(innerAlong) - SpacingTerm());
        float total = 0;
        float contentAcross = 0;
        for (std::size_t i = 0; i < mChildren.size(); ++i) {
            IArrangement& child = *mChildren[i];
            Extent& extent = mExtents[i];
            ExtentAcross(extent) = ExpandedAcross(child, innerAcross);
            ExtentAlong(extent) = NaturalAlong(child);
            if (ExtentAcross(extent) > contentAcross) contentAcross = ExtentAcross(extent);
            extent.mExpandableB = AlongExpandable(child);
            if (extent.mExpandableB) total = ToFloat(double(total) + ExtentAlong(extent));
            surplus = ToFloat(double(surplus) - ExtentAlong(extent));
        }
        for (std::size_t pass = 0; pass <= mChildren.size(); ++pass) {
            if (std::fabs(double(surplus)) < kSizeTolerance || !(total > 0)) break;
            float pool = total;
            bool changed = false;
            for (std::size_t i = 0; i < mChildren.size(); ++i) {
                Extent& extent = mExtents[i];
                if (!extent.mExpandableB) continue;
                IArrangement& child = *mChildren[i];
                const float ratio = ToFloat((double(surplus) + pool) / pool);
                const float old = ExtentAlong(extent);
                const float target = ToFloat(double(old) * ratio);
                const float least = MinAlong(child);
                // std::max keeps the minimum when the expanded size is a NaN.
                const float got = std::max(least, ExpandedAlong(child, target));
                if (got == target) {
                    total = ToFloat(double(total) + (double(got) - old));
                } else {
                    extent.mExpandableB = false;
                    total = ToFloat(double(total) - old);
                }
                surplus = ToFloat(double(surplus) - (double(got) - old));
                changed = changed || got != old;
                ExtentAlong(extent) = got;
                pool = ToFloat(double(pool) - old);
            }
            if (!changed) break;
        }
        Along(mContent) = ToFloat(double(innerAlong) - surplus);
        Across(mContent) = contentAcross;
    }

protected:
    LinearArrangement(AbstractArrangeableGroup& inGroup, std::vector<ArrangementPtr> inChildren,
                      std::vector<ISeparator*> inSeparators, bool inOutermost)
        : GroupArrangement(inGroup, std::move(inChildren), std::move(inSeparators), inOutermost) {
        if (kColumnB) {
            mMinWidth = MinAcross();
            mMinHeight = MinAlongTotal();
        } else {
            mMinWidth = MinAlongTotal();
            mMinHeight = MinAcross();
        }
    }

private:
    static float ToFloat(double inValue) { return static_cast<float>(inValue); }
    // max(0, d) that lets a NaN through.
    static double Positive(double inValue) { return inValue < 0 ? 0.0 : inValue; }
    static double Offset(int inAlignment, double inSlack) {
        if (inAlignment == 1) return inSlack * 0.5;
        if (inAlignment == 2) return inSlack;
        return 0;
    }

    static float Along(const geom::PointT<float>& inPoint) { return kColumnB ? inPoint.y : inPoint.x; }
    static float Across(const geom::PointT<float>& inPoint) { return kColumnB ? inPoint.x : inPoint.y; }
    static float& Along(geom::PointT<float>& inPoint) { return kColumnB ? inPoint.y : inPoint.x; }
    static float& Across(geom::PointT<float>& inPoint) { return kColumnB ? inPoint.x : inPoint.y; }
    static float& ExtentAlong(Extent& inExtent) { return kColumnB ? inExtent.mHeight : inExtent.mWidth; }
    static float& ExtentAcross(Extent& inExtent) { return kColumnB ? inExtent.mWidth : inExtent.mHeight; }
    static float ExtentAlong(const Extent& inExtent) { return kColumnB ? inExtent.mHeight : inExtent.mWidth; }
    static float ExtentAcross(const Extent& inExtent) { return kColumnB ? inExtent.mWidth : inExtent.mHeight; }
    static geom::PointT<float> Point(float inAlong, float inAcross) {
        return kColumnB ? geom::PointT<float>(inAcross, inAlong) : geom::PointT<float>(inAlong, inAcross);
    }
    static geom::RectT<float> Rect(float inAlong, float inAcross, float inAlongSize, float inAcrossSize) {
        if (kColumnB) return {inAcross, inAlong, inAcrossSize, inAlongSize};
        return {inAlong, inAcross, inAlongSize, inAcrossSize};
    }

    static float MinAlong(IArrangement& inChild) { return kColumnB ? inChild.MinHeight() : inChild.MinWidth(); }
    static float MinAcross(IArrangement& inChild) { return kColumnB ? inChild.MinWidth() : inChild.MinHeight(); }
    static float NaturalAlong(IArrangement& inChild) {
        return kColumnB ? inChild.NaturalHeight() : inChild.NaturalWidth();
    }
    static float NaturalAcross(IArrangement& inChild) {
        return kColumnB ? inChild.NaturalWidth() : inChild.NaturalHeight();
    }
    static float ExpandedAlong(IArrangement& inChild, float inOffered) {
        return kColumnB ? inChild.ExpandedHeight(inOffered) : inChild.ExpandedWidth(inOffered);
    }
    static float ExpandedAcross(IArrangement& inChild, float inOffered) {
        return kColumnB ? inChild.ExpandedWidth(inOffered) : inChild.ExpandedHeight(inOffered);
    }
    static bool AlongExpandable(IArrangement& inChild) {
        return kColumnB ? inChild.VerticallyExpandable() : inChild.HorizontallyExpandable();
    }

    float MarginsAlong() const { return kColumnB ? VerticalMargins() : HorizontalMargins(); }
    float MarginsAcross() const { return kColumnB ? HorizontalMargins() : VerticalMargins(); }
    float SpacingAlong() const { return kColumnB ? mGroup->VerticalSpacing() : mGroup->HorizontalSpacing(); }
    int AlignAlong() const {
        return kColumnB ? int(mGroup->VerticalAlignment()) : int(mGroup->HorizontalAlignment());
    }
    int AlignAcross() const {
        return kColumnB ? int(mGroup->HorizontalAlignment()) : int(mGroup->VerticalAlignment());
    }
    float SpacingTerm() const {
        if (mChildren.empty()) return 0;
        return ToFloat(double(SpacingAlong()) * double(mChildren.size() - 1));
    }

    // The largest of the children's values, from 0; a NaN or a negative value never wins.
    template <class Measure>
    float LargestOf(Measure inMeasure) const {
        float largest = 0;
        for (const ArrangementPtr& child : mChildren) {
            const float value = inMeasure(*child);
            if (value > largest) largest = value;
        }
        return largest;
    }

    float MinAlongTotal() const {
        float sum = ToFloat(double(MarginsAlong()) + SpacingTerm());
        for (const ArrangementPtr& child : mChildren) sum = ToFloat(double(sum) + MinAlong(*child));
        return sum;
    }
    float MinAcross() const {
        return ToFloat(double(LargestOf([](IArrangement& c) { return MinAcross(c); })) + MarginsAcross());
    }
    float NaturalAlong() const {
        float sum = 0;
        for (const ArrangementPtr& child : mChildren) sum = ToFloat(double(sum) + NaturalAlong(*child));
        sum = ToFloat(double(sum) + MarginsAlong());
        return ToFloat(double(sum) + SpacingTerm());
    }
    float NaturalAcross() const {
        return ToFloat(double(LargestOf([](IArrangement& c) { return NaturalAcross(c); })) + MarginsAcross());
    }

    // Greedy: each child in turn takes from what is left, until the inner size is used up.
    float ExpandedAlong(float inOffered) {
        const float margins = MarginsAlong();
        const float inner = ToFloat(double(inOffered) - margins);
        float used = 0;
        for (const ArrangementPtr& child : mChildren) {
            if (!(used < inner)) break;
            used = ToFloat(double(used) + ExpandedAlong(*child, ToFloat(double(inner) - used)));
        }
        used = ToFloat(double(used) + SpacingTerm());
        return ToFloat(double(margins) + (used < inner ? used : inner));
    }
    float ExpandedAcross(float inOffered) {
        const float margins = MarginsAcross();
        const float inner = ToFloat(double(inOffered) - margins);
        float best = 0;
        for (const ArrangementPtr& child : mChildren) {
            if (!(best < inner)) break;
            const float value = ExpandedAcross(*child, inner);
            if (value > best) best = value;
        }
        return ToFloat(double(margins) + best);
    }
};

/// Children side by side from left to right.
class RowArrangement final : public LinearArrangement<false> {
public:
    RowArrangement(AbstractArrangeableGroup& inGroup, std::vector<ArrangementPtr> inChildren,
                   std::vector<ISeparator*> inSeparators, bool inOutermost)
        : LinearArrangement(inGroup, std::move(inChildren), std::move(inSeparators), inOutermost) {}
};

/// Children stacked from top to bottom.
class ColumnArrangement final : public LinearArrangement<true> {
public:
    ColumnArrangement(AbstractArrangeableGroup& inGroup, std::vector<ArrangementPtr> inChildren,
                      std::vector<ISeparator*> inSeparators, bool inOutermost)
        : LinearArrangement(inGroup, std::move(inChildren), std::move(inSeparators), inOutermost) {}
};

}  // namespace velmora::arrange::impl
