// velmora/arrange/ArrangementSet.h — a node's minimal set of candidate arrangements and the
// choice of one for a size.
#pragma once

#include "velmora/arrange/IArrangement.h"
#include "velmora/geom/PointT.h"
#include "velmora/geom/RectT.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace velmora::arrange::impl {

/// The proportion a candidate's natural size is best kept near; used widened to double.
inline constexpr float kGoldenRatio = 1.618034f;

/// The candidates of one node in insertion order. No two of them are comparable: none has a
/// minimum size at least that of another in both dimensions. Not thread-safe.
class ArrangementSet {
public:
    /// Adds inCandidate unless a candidate already held is smaller; removes the ones it is no
    /// larger than (equal sizes included, so a later candidate replaces an earlier twin). A null
    /// candidate is ignored.
    void AddArrangement(ArrangementPtr inCandidate) {
        if (!inCandidate) return;
        auto first = mCandidates.begin();
        while (first != mCandidates.end() && !Comparable(*inCandidate, **first)) ++first;
        if (first != mCandidates.end() && !NoLarger(*inCandidate, **first)) return;
        // Only the tail from the first comparable one can hold candidates the new one beats.
        auto kept = first;
        for (auto it = first; it != mCandidates.end(); ++it) {
            if (!NoLarger(*inCandidate, **it)) *kept++ = std::move(*it);
        }
        mCandidates.erase(kept, mCandidates.end());
        mCandidates.push_back(std::move(inCandidate));
    }

    /// Releases every candidate.
    void Clear() { mCandidates.clear(); }
    std::size_t Size() const { return mCandidates.size(); }
    const ArrangementPtr& At(std::size_t inIndex) const { return mCandidates[inIndex]; }

    /// The candidate that suits inSize best: one that fits beats one that does not; among fitting
    /// ones the least waste, then the smaller minimum area, then natural proportions nearest
    /// kGoldenRatio; among the others the least penalty. Ties and NaNs keep the earlier one.
    /// Measures are asked anew at each comparison. Null for an empty set.
    ArrangementPtr ChooseArrangement(const geom::PointT<float>& inSize) const {
        if (mCandidates.empty()) return nullptr;
        IArrangement* best = mCandidates.front().get();
        for (std::size_t i = 1; i < mCandidates.size(); ++i) {
            IArrangement* candidate = mCandidates[i].get();
            const bool candidateFits = Fits(*candidate, inSize);
            const bool bestFits = Fits(*best, inSize);
            if (candidateFits && !bestFits) {
                best = candidate;
            } else if (candidateFits && bestFits) {
                const float bestWaste = best->Waste(inSize);
                const float candidateWaste = candidate->Waste(inSize);
                if (bestWaste > candidateWaste) {
                    best = candidate;
                } else if (bestWaste == candidateWaste) {
                    const float bestArea = MinArea(*best);
                    const float candidateArea = MinArea(*candidate);
                    if (bestArea > candidateArea) {
                        best = candidate;
                    } else if (bestArea == candidateArea &&
                               AspectDistance(*best) > AspectDistance(*candidate)) {
                        best = candidate;
                    }
                }
            } else if (!candidateFits && !bestFits) {
                if (best->Penalty(inSize) > candidate->Penalty(inSize)) best = candidate;
            }
        }
        return ArrangementPtr(best);
    }

    /// Places the candidate chosen for inRect's size in inRect and returns the size it used;
    /// (0, 0) for an empty set.
    geom::PointT<float> Arrange(const geom::RectT<float>& inRect) const {
        // Held for the whole call: a host callback may rebuild the node and empty the set.
        const ArrangementPtr chosen = ChooseArrangement({inRect.width, inRect.height});
        if (!chosen) return {0, 0};
        return chosen->Arrange(inRect);
    }

    /// The minimum size of the candidate whose natural proportions are nearest kGoldenRatio (the
    /// earliest on a tie); (0, 0) for an empty set.
    geom::PointT<float> BestSize() const {
        if (mCandidates.empty()) return {0, 0};
        IArrangement* best = mCandidates.front().get();
        for (std::size_t i = 1; i < mCandidates.size(); ++i) {
            if (AspectDistance(*mCandidates[i]) < AspectDistance(*best)) best = mCandidates[i].get();
        }
        return {best->MinWidth(), best->MinHeight()};
    }

    /// Prepares every candidate, in order.
    void PrepareArrangements() {
        for (const ArrangementPtr& candidate : mCandidates) candidate->Prepare();
    }

private:
    // inSmall is no larger than inLarge; false with a NaN.
    static bool NoLarger(IArrangement& inSmall, IArrangement& inLarge) {
        return inLarge.MinWidth() >= inSmall.MinWidth() && inLarge.MinHeight() >= inSmall.MinHeight();
    }
    static bool Comparable(IArrangement& inA, IArrangement& inB) {
        return NoLarger(inA, inB) || NoLarger(inB, inA);
    }
    static bool Fits(IArrangement& inCandidate, const geom::PointT<float>& inSize) {
        return inSize.x >= inCandidate.MinWidth() && inSize.y >= inCandidate.MinHeight();
    }
    static float MinArea(IArrangement& inCandidate) {
        return static_cast<float>(static_cast<double>(inCandidate.MinWidth()) * inCandidate.MinHeight());
    }
    static float AspectDistance(IArrangement& inCandidate) {
        const float difference = static_cast<float>(
            static_cast<double>(inCandidate.NaturalWidth()) / inCandidate.NaturalHeight() -
            static_cast<double>(kGoldenRatio));
        return std::fabs(difference);
    }

    std::vector<ArrangementPtr> mCandidates;
};

}  // namespace velmora::arrange::impl
