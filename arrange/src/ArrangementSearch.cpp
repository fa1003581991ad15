// The search for the candidates that survive in a group's set: dynamic programming over the
// children (and over the lines of a split), keeping only the partial results that no other one
// covers.
//
// A set keeps a candidate unless another one is no larger in both minimum sizes and strictly
// smaller in one, or has the same size and comes later. So of all candidates, those that survive
// are the ones no other candidate covers in that sense, in their order, whatever the order of
// the others. A partial result (a prefix of a combination, or the first lines of a split) can be
// dropped when another one covers every candidate it can lead to; the measures are running sums
// and largest values, both monotonic, so it is enough that the other is no larger now and will
// stay strictly smaller, or comes later. Rounding can make two different sums equal later on,
// and a larger value across can catch up with both largest values, so "strictly smaller" counts
// only where it provably lasts.
#include "velmora/arrange/ArrangementSearch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

namespace velmora::arrange::search {
namespace {

using Index = std::uint32_t;

constexpr double kNever = std::numeric_limits<double>::infinity();
// The bound on what can follow when nothing follows.
constexpr float kNothingLeft = -std::numeric_limits<float>::infinity();

// The candidates' own arithmetic: sums in double stored as float; a largest value starts from
// 0 and takes a value only when it is strictly greater.
float Sum(float inA, float inB) { return static_cast<float>(static_cast<double>(inA) + inB); }
float Larger(float inLargest, float inValue) { return inValue > inLargest ? inValue : inLargest; }
float SpacingTerm(float inSpacing, std::size_t inCount) {
    return inCount == 0
               ? 0.0f
               : static_cast<float>(static_cast<double>(inSpacing) * static_cast<double>(inCount - 1));
}

// How far below another a sum must be to stay strictly below it through inSteps more roundings
// of sums no larger than inBound in magnitude: each rounding moves each of the two by at most
// half a unit in the last place at inBound, so their gap shrinks by at most one unit per step.
double StableGap(double inBound, std::size_t inSteps) {
    if (!(inBound < 1e37)) return kNever;
    int exponent = 0;
    std::frexp(inBound, &exponent);
    const double unit = std::max(std::ldexp(1.0, exponent - 24), std::ldexp(1.0, -149));
    return static_cast<double>(inSteps) * unit * 1.001;
}

// A bound on magnitudes that also covers the growth of rounding over inSteps steps.
double Inflated(double inBound, std::size_t inSteps) {
    return inBound * (1.0 + 1e-6 * static_cast<double>(inSteps + 2)) + 1e-30;
}

// The smallest power of two, as its exponent e (2^-e), that inValue is a whole multiple of. An
// infinity (a stack's start can overflow) is a multiple of none.
int FinestStep(float inValue) {
    if (inValue == 0) return std::numeric_limits<int>::min();
    if (!std::isfinite(inValue)) return std::numeric_limits<int>::max();
    int exponent = 0;
    const double mantissa = std::frexp(static_cast<double>(inValue), &exponent);
    const auto whole = static_cast<std::int64_t>(std::ldexp(mantissa, 24));  // exact: 24 bits
    return 24 - exponent - std::countr_zero(static_cast<std::uint64_t>(whole < 0 ? -whole : whole));
}

// A partial result: the running sum along, the largest value across, and how it was reached
// (the state it extends and the candidate added, or where its key is kept).
struct State {
    float mSum;
    float mLargest;
    Index mFrom;
    Index mChoice;
};

// A partial split: the running sum of its lines across, their largest size along, and the key
// that orders it among the splits that reach the same child with as many lines.
struct WrapState {
    float mSum;
    float mLargest;
    std::uint64_t mKey;
};

// A float as an unsigned key in the same order (both zeros as one), for sorting by integers.
std::uint64_t OrderKey(float inValue) {
    const auto bits = std::bit_cast<std::uint32_t>(inValue == 0 ? 0.0f : inValue);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// A state's place in the order of increasing largest value, then sum, the later first on a tie.
struct Ordered {
    std::uint64_t mKey;
    Index mIndex;
};

// Up to this many states are compared pair by pair.
constexpr std::size_t kFewStates = 32;

struct PruneScratch {
    std::vector<Ordered> mSorted;
    std::vector<Index> mOrder;
    std::vector<std::uint64_t> mTree;
    std::vector<float> mPrefix;
    std::vector<char> mCovered;
};

// Drops every state that another covers and keeps the others in their order, which is the
// order of the candidates they lead to. Another state covers s when it is no larger in both
// measures and, whatever follows, its candidates stay strictly smaller in one or come later:
// it comes later, or its sum is more than inSumGap below, or s's largest value is above inBound
// (the most anything that follows can bring) and inApart holds for the two largest values.
template <class S, class Apart>
void Prune(std::vector<S>& ioStates, double inSumGap, float inBound, const Apart& inApart,
           PruneScratch& ioScratch) {
    const std::size_t count = ioStates.size();
    if (count < 2) return;
    const auto apart = [&](float inSmaller, float inLarger) {
        return inLarger > inBound && inApart(std::max(inSmaller, inBound), inLarger);
    };
    std::vector<char>& covered = ioScratch.mCovered;
    if (count <= kFewStates) {
        float sums[kFewStates];
        float largests[kFewStates];
        for (std::size_t i = 0; i < count; ++i)
            sums[i] = ioStates[i].mSum, largests[i] = ioStates[i].mLargest;
        std::uint64_t coveredMask = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const float sum = sums[i];
            const float largest = largests[i];
            for (std::size_t k = 0; k < count; ++k) {
                if (k == i || !(sums[k] <= sum && largests[k] <= largest)) continue;
                if (k > i || static_cast<double>(sum) - sums[k] > inSumGap || apart(largests[k], largest)) {
                    coveredMask |= std::uint64_t{1} << i;
                    break;
                }
            }
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if ((coveredMask >> i & 1) == 0) ioStates[kept++] = ioStates[i];
        }
        ioStates.resize(kept);
        return;
    }
    covered.assign(count, 0);
    {
        // A sweep in increasing largest values: the states seen before s are exactly those no
        // larger across that could cover it, and three queries find the best witness of each kind.
        std::vector<Ordered>& sorted = ioScratch.mSorted;
        sorted.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            sorted[i] = {OrderKey(ioStates[i].mLargest) << 32 | OrderKey(ioStates[i].mSum),
                         static_cast<Index>(i)};
        }
        std::sort(sorted.begin(), sorted.end(), [](const Ordered& inA, const Ordered& inB) {
            return inA.mKey != inB.mKey ? inA.mKey < inB.mKey : inA.mIndex > inB.mIndex;
        });
        std::vector<Index>& order = ioScratch.mOrder;
        order.resize(count);
        for (std::size_t t = 0; t < count; ++t) order[t] = sorted[t].mIndex;
        // The smallest sum among the later states seen, by a Fenwick tree over reversed positions.
        // It holds order keys, whose mark for none is above every sum, an infinite one too.
        constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
        std::vector<std::uint64_t>& tree = ioScratch.mTree;
        tree.assign(count + 1, kNone);
        std::vector<float>& prefix = ioScratch.mPrefix;  // smallest sum of the first t seen
        prefix.resize(count);
        for (std::size_t t = 0; t < count; ++t) {
            const Index i = order[t];
            const S& s = ioStates[i];
            const std::size_t reversed = count - 1 - i;
            if (t > 0) {
                std::uint64_t later = kNone;
                for (std::size_t node = reversed; node > 0; node -= node & (~node + 1))
                    later = std::min(later, tree[node]);
                if (static_cast<double>(s.mSum) - prefix[t - 1] > inSumGap || later <= OrderKey(s.mSum)) {
                    covered[i] = 1;
                } else if (s.mLargest > inBound) {
                    // The first one seen with a sum no larger is the smallest across among them.
                    const auto first =
                        std::partition_point(prefix.begin(), prefix.begin() + static_cast<std::ptrdiff_t>(t),
                                             [&](float inValue) { return inValue > s.mSum; });
                    if (first != prefix.begin() + static_cast<std::ptrdiff_t>(t)) {
                        covered[i] =
                            apart(ioStates[order[static_cast<std::size_t>(first - prefix.begin())]].mLargest,
                                  s.mLargest);
                    }
                }
            }
            for (std::size_t node = reversed + 1; node <= count; node += node & (~node + 1)) {
                tree[node] = std::min(tree[node], OrderKey(s.mSum));
            }
            prefix[t] = t == 0 ? s.mSum : std::min(prefix[t - 1], s.mSum);
        }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (covered[i] == 0) ioStates[kept++] = ioStates[i];
    }
    ioStates.resize(kept);
}

// One child's candidates seen along a line: their sizes along it and across it.
struct Child {
    const float* mAlong;
    const float* mAcross;
    Index mCount;
};

// One way of filling a line: its size along and across, and the candidates it takes.
struct Outcome {
    float mAlong;
    float mAcross;
    Index mChoices;  // offset of one choice per child of the line
};

class Search {
public:
    // Starts on another group; the space of earlier searches is kept for reuse.
    void Reset(const Sizes& inSizes) {
        mSizesP = &inSizes;
        mCount = inSizes.mCounts.size();
        mOffsets.clear();
        mCombinationsB = false;
        Index offset = 0;
        for (std::uint32_t count : inSizes.mCounts) {
            mOffsets.push_back(offset);
            offset += count;
            mCombinationsB = mCombinationsB || count > 1;
        }
        mEntries.clear();
        mEntryKeys.clear();
    }

    // Whether every size is finite: with infinities and NaNs the measures are not monotonic.
    bool Finite() const {
        const auto finite = [](float inValue) { return std::isfinite(inValue); };
        return finite(mSizesP->mHorizontalSpacing) && finite(mSizesP->mVerticalSpacing) &&
               finite(mSizesP->mHorizontalMargins) && finite(mSizesP->mVerticalMargins) &&
               std::all_of(mSizesP->mWidths.begin(), mSizesP->mWidths.end(), finite) &&
               std::all_of(mSizesP->mHeights.begin(), mSizesP->mHeights.end(), finite);
    }

    // An outermost row or column of one candidate per child.
    void Linear(bool inColumn, Index inShape) {
        const std::vector<Child>& children = Children(inColumn);
        const float marginsAlong = inColumn ? mSizesP->mVerticalMargins : mSizesP->mHorizontalMargins;
        const float marginsAcross = inColumn ? mSizesP->mHorizontalMargins : mSizesP->mVerticalMargins;
        const float spacing = inColumn ? mSizesP->mVerticalSpacing : mSizesP->mHorizontalSpacing;
        const float start = Sum(marginsAlong, SpacingTerm(spacing, mCount));
        const auto apart = [marginsAcross](float inSmaller, float inLarger) {
            return Sum(inSmaller, marginsAcross) < Sum(inLarger, marginsAcross);
        };
        RunLinear(children, 0, mCount, start, true, apart);
        std::vector<Index>& choices = mChoiceScratch;
        choices.resize(mCount);
        for (Index t = 0; t < mLayers[mCount].size(); ++t) {
            const State& s = mLayers[mCount][t];
            Walk(0, mCount, t, choices.data());
            const float across = Sum(s.mLargest, marginsAcross);
            AddEntry(inColumn ? across : s.mSum, inColumn ? s.mSum : across, choices.data(), inShape, {});
        }
    }

    // Every split into lines (rows, or columns for inColumnLines) stacked the other way, with
    // the stack outermost.
    void Wrapping(bool inColumnLines, Index inShape) {
        const std::size_t n = mCount;
        if (n == 0) return;
        const std::vector<Child>& children = Children(inColumnLines);
        const float lineSpacing = inColumnLines ? mSizesP->mVerticalSpacing : mSizesP->mHorizontalSpacing;
        const float stackSpacing = inColumnLines ? mSizesP->mHorizontalSpacing : mSizesP->mVerticalSpacing;
        // The stack sums the lines across and takes the largest along, margins counted once.
        const float stackMarginsAlong =
            inColumnLines ? mSizesP->mHorizontalMargins : mSizesP->mVerticalMargins;
        const float stackMarginsAcross =
            inColumnLines ? mSizesP->mVerticalMargins : mSizesP->mHorizontalMargins;

        double acrossBound = 0;
        double startBound = 0;
        for (std::size_t lines = 1; lines <= n; ++lines) {
            startBound = std::max(
                startBound, std::fabs(double(Sum(stackMarginsAlong, SpacingTerm(stackSpacing, lines)))));
        }
        for (const Child& child : children)
            acrossBound = std::max(acrossBound, LargestMagnitude(child.mAcross, child.mCount));
        const double stackSumBound = Inflated(startBound + double(n) * acrossBound, n);
        // A line's size across enters the stack's sum, which at most n more roundings follow.
        const double lineApartGap = StableGap(stackSumBound, n + 1);
        BuildOutcomes(children, lineSpacing, lineApartGap);

        // The most any line from position p on can measure along, for the stack's largest value.
        std::vector<float>& lineBound = mLineBound;
        lineBound.assign(n + 1, kNothingLeft);
        double spacingBound = 0;
        for (std::size_t length = 2; length <= n; ++length) {
            spacingBound = std::max(spacingBound, std::fabs(double(SpacingTerm(lineSpacing, length))));
        }
        double alongBound = spacingBound;
        for (std::size_t p = n; p-- > 0;) {
            alongBound += LargestMagnitude(children[p].mAlong, children[p].mCount);
            // A line whose sum can pass the largest float measures infinity, which no
            // largest value so far is strictly above.
            const double bound = Inflated(alongBound, n);
            lineBound[p] = bound > double(std::numeric_limits<float>::max())
                               ? std::numeric_limits<float>::infinity()
                               : static_cast<float>(bound);
        }
        // When every value the stack sums is a multiple of one power of two and no sum can outgrow
        // float's 24 bits at that step, no sum rounds: then the sum of the lines plus the start
        // that depends on the number of lines is that start plus their sum, and one search serves
        // every number of lines.
        int step = std::numeric_limits<int>::min();
        for (std::size_t lines = 1; lines <= n; ++lines) {
            step = std::max(step, FinestStep(Sum(stackMarginsAlong, SpacingTerm(stackSpacing, lines))));
        }
        for (const Child& child : children) {
            for (Index k = 0; k < child.mCount; ++k) step = std::max(step, FinestStep(child.mAcross[k]));
        }
        const bool exact =
            step == std::numeric_limits<int>::min() ||
            (step < 100 && std::ldexp(startBound + double(n) * acrossBound, step) < 16777216.0);

        const Splits splits{inColumnLines,      inShape,       stackSpacing,     stackMarginsAlong,
                            stackMarginsAcross, stackSumBound, lineBound.data(), exact};
        if (!mCombinationsB && n <= MaskKeys::kMost) {
            RunSplits(splits, MaskKeys{n});
        } else {
            RunSplits(splits, ArenaKeys{mKeys, mOutcomeChoices, n, mCombinationsB});
        }
    }

    // About how many bytes the space kept for reuse holds.
    std::size_t Retained() const {
        std::size_t bytes = mKeys.capacity() * sizeof(Index) + mEntryKeys.capacity() * sizeof(Index) +
                            mEntries.capacity() * sizeof(Entry) + mOutcomes.capacity() * sizeof(Outcome) +
                            mOutcomeChoices.capacity() * sizeof(Index) +
                            mPairs.capacity() * sizeof(std::uint64_t);
        for (const std::vector<State>& layer : mLayers) bytes += layer.capacity() * sizeof(State);
        for (const std::vector<WrapState>& cell : mCells) bytes += cell.capacity() * sizeof(WrapState);
        return bytes;
    }

    // Keeps of all entries what a set given them in their order would keep.
    void Finish(const Shapes& inShapes, Result& outResult) {
        std::vector<Index>& order = mOrder;
        order.resize(mEntries.size());
        std::iota(order.begin(), order.end(), Index{0});
        std::sort(order.begin(), order.end(), [&](Index inA, Index inB) {
            const Entry& a = mEntries[inA];
            const Entry& b = mEntries[inB];
            return std::lexicographical_compare(
                mEntryKeys.begin() + a.mKey, mEntryKeys.begin() + a.mKey + a.mKeyLength,
                mEntryKeys.begin() + b.mKey, mEntryKeys.begin() + b.mKey + b.mKeyLength);
        });
        const auto noLarger = [&](Index inSmall, Index inLarge) {
            return mEntries[inLarge].mWidth >= mEntries[inSmall].mWidth &&
                   mEntries[inLarge].mHeight >= mEntries[inSmall].mHeight;
        };
        std::vector<Index>& kept = mKept;
        kept.clear();
        for (Index candidate : order) {
            auto first = kept.begin();
            while (first != kept.end() && !noLarger(candidate, *first) && !noLarger(*first, candidate))
                ++first;
            if (first != kept.end() && !noLarger(candidate, *first)) continue;
            kept.erase(std::remove_if(first, kept.end(),
                                      [&](Index inOther) { return noLarger(candidate, inOther); }),
                       kept.end());
            kept.push_back(candidate);
        }
        outResult.Clear(mCount);
        std::vector<Index>& lengths = mLengthScratch;
        for (Index entry : kept) {
            const Index* key = mEntryKeys.data() + mEntries[entry].mKey;
            lengths.clear();
            for (Index line = 0; line < key[mCount + 1]; ++line)
                lengths.push_back(static_cast<Index>(mCount) - key[mCount + 2 + line]);
            outResult.Add(inShapes.mShapes[key[mCount]], {key, mCount}, lengths);
        }
    }

private:
    // What the splits of one wrapping shape share.
    struct Splits {
        bool mColumnLinesB;
        Index mShape;
        float mStackSpacing;
        float mStackMarginsAlong;   // counted in the stack's sum
        float mStackMarginsAcross;  // added to the largest line
        double mSumBound;           // bounds the stack's sum and every step towards it
        const float* mLineBound;    // at p, the most a line from child p on can measure along
        bool mExactB;               // no sum of the stack rounds
    };

    // Keys of splits when no child has a choice and a 64-bit mask can hold them: a bit for each
    // break between lines, the earliest break the highest bit, so that a longer first line (a
    // later first break) gives a smaller key, as it comes first.
    struct MaskKeys {
        static constexpr std::size_t kMost = 64;
        std::size_t mCount;
        std::uint64_t Start() const { return 0; }
        std::uint64_t Extend(const WrapState& inState, const Outcome&, std::size_t inPosition, std::size_t,
                             std::size_t) const {
            return inPosition == 0 ? inState.mKey : inState.mKey | (std::uint64_t{1} << (63 - inPosition));
        }
        bool Less(const WrapState& inA, const WrapState& inB, std::size_t, std::size_t) const {
            return inA.mKey < inB.mKey;
        }
        void Decode(const WrapState& inState, std::size_t inLines, Index* outChoices,
                    Index* outEncoded) const {
            std::fill(outChoices, outChoices + mCount, Index{0});
            std::uint64_t mask = inState.mKey;
            std::size_t previous = 0;
            for (std::size_t line = 0; line + 1 < inLines; ++line) {
                const std::size_t next = static_cast<std::size_t>(std::countl_zero(mask));
                mask &= ~(std::uint64_t{1} << (63 - next));
                outEncoded[line] = static_cast<Index>(mCount - (next - previous));
                previous = next;
            }
            outEncoded[inLines - 1] = static_cast<Index>(mCount - (mCount - previous));
        }
    };

    // Keys of splits in general, kept in an arena: the choices so far (when any child has a
    // choice), then n - the length of each line so far, so that comparing them follows the
    // order of the candidates: combination first, then longer lines first.
    struct ArenaKeys {
        std::vector<Index>& mKeys;
        const std::vector<Index>& mOutcomeChoices;
        std::size_t mCount;
        bool mChoicesB;

        std::uint64_t Start() const {
            mKeys.clear();
            return 0;
        }
        std::uint64_t Extend(const WrapState& inState, const Outcome& inLine, std::size_t inPosition,
                             std::size_t inLength, std::size_t inDone) const {
            const std::size_t key = mKeys.size();
            const std::size_t before = mChoicesB ? inPosition : 0;
            mKeys.resize(key + before + (mChoicesB ? inLength : 0) + inDone + 1);
            Index* out = mKeys.data() + key;
            const Index* from = mKeys.data() + inState.mKey;
            out = std::copy(from, from + before, out);
            if (mChoicesB) out = std::copy_n(mOutcomeChoices.data() + inLine.mChoices, inLength, out);
            out = std::copy(from + before, from + before + inDone, out);
            *out = static_cast<Index>(mCount - inLength);
            return key;
        }
        bool Less(const WrapState& inA, const WrapState& inB, std::size_t inPosition,
                  std::size_t inLines) const {
            const std::size_t length = (mChoicesB ? inPosition : 0) + inLines;
            const Index* a = mKeys.data() + inA.mKey;
            const Index* b = mKeys.data() + inB.mKey;
            return std::lexicographical_compare(a, a + length, b, b + length);
        }
        void Decode(const WrapState& inState, std::size_t inLines, Index* outChoices,
                    Index* outEncoded) const {
            const Index* key = mKeys.data() + inState.mKey;
            for (std::size_t i = 0; i < mCount; ++i) outChoices[i] = mChoicesB ? key[i] : 0;
            std::copy_n(key + (mChoicesB ? mCount : 0), inLines, outEncoded);
        }
    };

    // A search over (lines made, children placed): each state grows by one line of each length
    // and each way of filling it; the states that reach the same child with as many lines face
    // the same rest, so those another covers are dropped. The stack's sum starts from a value
    // that depends on the number of lines, so there is one search per number of lines, unless
    // the sums are exact: then one search from 0 adds the start when the last line is made.
    template <class Keys>
    void RunSplits(const Splits& inSplits, const Keys& inKeys) {
        const std::size_t n = mCount;
        mCells.resize(2 * (n + 1));
        std::vector<WrapState>* current = mCells.data();
        std::vector<WrapState>* next = mCells.data() + n + 1;
        const auto apart = [&inSplits](float inSmaller, float inLarger) {
            return Sum(inSmaller, inSplits.mStackMarginsAcross) < Sum(inLarger, inSplits.mStackMarginsAcross);
        };
        const auto start = [&inSplits](std::size_t inLines) {
            return Sum(inSplits.mStackMarginsAlong, SpacingTerm(inSplits.mStackSpacing, inLines));
        };
        const bool together = inSplits.mExactB;
        std::vector<Index>& choices = mChoiceScratch;
        std::vector<Index>& encoded = mLengthScratch;
        choices.resize(n);
        encoded.resize(n);
        const auto emit = [&](const std::vector<WrapState>& inCell, std::size_t inLines) {
            for (const WrapState& s : inCell) {
                inKeys.Decode(s, inLines, choices.data(), encoded.data());
                const float sum = together ? Sum(start(inLines), s.mSum) : s.mSum;
                const float across = Sum(s.mLargest, inSplits.mStackMarginsAcross);
                AddEntry(inSplits.mColumnLinesB ? sum : across, inSplits.mColumnLinesB ? across : sum,
                         choices.data(), inSplits.mShape, {encoded.data(), inLines});
            }
        };
        for (std::size_t lineCount = together ? n : 1; lineCount <= n; ++lineCount) {
            for (std::size_t p = 0; p <= n; ++p) current[p].clear();
            current[0].push_back({together ? 0.0f : start(lineCount), 0.0f, inKeys.Start()});
            for (std::size_t done = 0; done < lineCount; ++done) {
                const std::size_t left = lineCount - done;  // lines still to make at most, this one included
                const std::size_t reserved = together ? 0 : left - 1;  // children the lines after it need
                for (std::size_t p = 0; p <= n; ++p) next[p].clear();
                const double sumGap = together ? 0.0 : StableGap(inSplits.mSumBound, left - 1);
                // The states no larger along than a line all take its size: of them only those
                // whose sum comes within the gap (and one more rounding) of the smallest can lead
                // anywhere, the smallest one covering the rest.
                const double nearGap = sumGap + StableGap(inSplits.mSumBound, 1);
                for (std::size_t position = done; position + reserved < n; ++position) {
                    const std::size_t longest = n - position - reserved;
                    const std::size_t shortest = !together && left == 1 ? longest : 1;
                    const std::vector<WrapState>& cell = current[position];
                    for (std::size_t length = shortest; length <= longest; ++length) {
                        const std::size_t slot = OutcomeSlot(position, length);
                        for (Index o = mOutcomeStarts[slot]; o < mOutcomeStarts[slot + 1]; ++o) {
                            const Outcome& line = mOutcomes[o];
                            double smallest = kNever;
                            for (const WrapState& s : cell) {
                                if (!(s.mLargest > line.mAlong))
                                    smallest = std::min(smallest, static_cast<double>(s.mSum));
                            }
                            const double limit = smallest + nearGap;
                            for (const WrapState& s : cell) {
                                if (!(s.mLargest > line.mAlong) && s.mSum > limit) continue;
                                next[position + length].push_back(
                                    {Sum(s.mSum, line.mAcross), Larger(s.mLargest, line.mAlong),
                                     inKeys.Extend(s, line, position, length, done)});
                            }
                        }
                    }
                }
                for (std::size_t position = done + 1; position <= n; ++position) {
                    std::vector<WrapState>& cell = next[position];
                    if (cell.size() < 2) continue;
                    std::sort(cell.begin(), cell.end(), [&](const WrapState& inA, const WrapState& inB) {
                        return inKeys.Less(inA, inB, position, done + 1);
                    });
                    Prune(cell, sumGap, inSplits.mLineBound[position], apart, mScratch);
                }
                if (together) emit(next[n], done + 1);
                std::swap(current, next);
            }
            if (!together) emit(current[n], lineCount);
        }
    }

    struct Entry {
        float mWidth;
        float mHeight;
        Index mKey;  // in mEntryKeys: the choices, the shape, the number of lines, n - each length
        Index mKeyLength;
    };

    const std::vector<Child>& Children(bool inHeightsAlong) {
        std::vector<Child>& children = mChildren;
        children.clear();
        for (std::size_t i = 0; i < mCount; ++i) {
            const float* widths = mSizesP->mWidths.data() + mOffsets[i];
            const float* heights = mSizesP->mHeights.data() + mOffsets[i];
            children.push_back(
                {inHeightsAlong ? heights : widths, inHeightsAlong ? widths : heights, mSizesP->mCounts[i]});
        }
        return children;
    }

    static double LargestMagnitude(const float* inValues, Index inCount) {
        double largest = 0;
        for (Index k = 0; k < inCount; ++k) largest = std::max(largest, std::fabs(double(inValues[k])));
        return largest;
    }

    // Layers mLayers[inFirst .. inEnd] of the states of one candidate per child of
    // [inFirst, inEnd), summing along from inStart. A smaller sum counts for covering only when
    // inSumKeptB, where the sum is the candidate's own measure: a line's sum ends up in its
    // stack's largest value, where another line can outgrow both.
    template <class Apart>
    void RunLinear(const std::vector<Child>& inChildren, std::size_t inFirst, std::size_t inEnd,
                   float inStart, bool inSumKeptB, const Apart& inApart) {
        double bound = std::fabs(double(inStart));
        for (std::size_t i = inFirst; i < inEnd; ++i)
            bound += LargestMagnitude(inChildren[i].mAlong, inChildren[i].mCount);
        const double sumBound = Inflated(bound, inEnd - inFirst);
        std::vector<float>& acrossBound = mAcrossBound;  // the largest across from child i on
        acrossBound.assign(inEnd - inFirst + 1, kNothingLeft);
        for (std::size_t i = inEnd; i-- > inFirst;) {
            float largest = acrossBound[i + 1 - inFirst];
            for (Index k = 0; k < inChildren[i].mCount; ++k)
                largest = std::max(largest, inChildren[i].mAcross[k]);
            acrossBound[i - inFirst] = largest;
        }
        if (mLayers.size() < inEnd + 1) mLayers.resize(inEnd + 1);
        mLayers[inFirst].assign(1, State{inStart, 0.0f, 0, 0});
        for (std::size_t i = inFirst; i < inEnd; ++i) {
            const Child& child = inChildren[i];
            const std::vector<State>& layer = mLayers[i];
            std::vector<State>& next = mLayers[i + 1];
            next.clear();
            const double gap = inSumKeptB ? StableGap(sumBound, inEnd - i - 1) : kNever;
            if (gap == kNever) {
                for (Index from = 0; from < layer.size(); ++from) {
                    for (Index k = 0; k < child.mCount; ++k) next.push_back(Combine(layer, from, child, k));
                }
            } else {
                // Adding one more value can close a gap by one unit at the bound.
                CombineFew(layer, child, gap + StableGap(sumBound, 1), next);
            }
            Prune(next, gap, acrossBound[i + 1 - inFirst], inApart, mScratch);
        }
    }

    static State Combine(const std::vector<State>& inLayer, Index inFrom, const Child& inChild,
                         Index inCandidate) {
        const State& s = inLayer[inFrom];
        return {Sum(s.mSum, inChild.mAlong[inCandidate]), Larger(s.mLargest, inChild.mAcross[inCandidate]),
                inFrom, inCandidate};
    }

    // The states of inLayer combined with inChild's candidates, less those another combination
    // provably covers. A state with a candidate smaller across than it keeps its largest value,
    // so of those candidates only the ones whose size along comes within inGap of the smallest
    // can lead anywhere, the smallest one covering the rest; likewise a candidate with the
    // states smaller across than it. So each state and each candidate brings about one
    // combination instead of one per partner. The combinations come out in their order.
    void CombineFew(const std::vector<State>& inLayer, const Child& inChild, double inGap,
                    std::vector<State>& outNext) {
        // Both sides in increasing size across, with the smallest sum along of each prefix.
        std::vector<Index>& states = mStatesAcross;
        states.resize(inLayer.size());
        std::iota(states.begin(), states.end(), Index{0});
        std::sort(states.begin(), states.end(),
                  [&](Index inA, Index inB) { return inLayer[inA].mLargest < inLayer[inB].mLargest; });
        std::vector<float>& statesBest = mStatesBest;
        statesBest.resize(states.size());
        for (std::size_t t = 0; t < states.size(); ++t) {
            const float sum = inLayer[states[t]].mSum;
            statesBest[t] = t == 0 ? sum : std::min(statesBest[t - 1], sum);
        }
        std::vector<Index>& candidates = mCandidatesAcross;
        candidates.resize(inChild.mCount);
        std::iota(candidates.begin(), candidates.end(), Index{0});
        std::sort(candidates.begin(), candidates.end(),
                  [&](Index inA, Index inB) { return inChild.mAcross[inA] < inChild.mAcross[inB]; });
        std::vector<float>& candidatesBest = mCandidatesBest;
        candidatesBest.resize(candidates.size());
        for (std::size_t t = 0; t < candidates.size(); ++t) {
            const float along = inChild.mAlong[candidates[t]];
            candidatesBest[t] = t == 0 ? along : std::min(candidatesBest[t - 1], along);
        }
        // Those of the first inCount of inOrder whose value is within inGap of their best.
        const auto near = [inGap](const std::vector<Index>& inOrder, const std::vector<float>& inBest,
                                  std::size_t inCount, const auto& inValue, const auto& inTake) {
            if (inCount == 0) return;
            const double limit = static_cast<double>(inBest[inCount - 1]) + inGap;
            for (std::size_t t = inCount; t-- > 0 && !(inBest[t] > limit);) {
                if (inValue(inOrder[t]) <= limit) inTake(inOrder[t]);
            }
        };
        std::vector<std::uint64_t>& pairs = mPairs;
        pairs.clear();
        for (Index from = 0; from < inLayer.size(); ++from) {
            const float largest = inLayer[from].mLargest;
            const auto below = std::partition_point(candidates.begin(), candidates.end(), [&](Index inK) {
                return inChild.mAcross[inK] < largest;
            });
            near(
                candidates, candidatesBest, static_cast<std::size_t>(below - candidates.begin()),
                [&](Index inK) { return inChild.mAlong[inK]; },
                [&](Index inK) { pairs.push_back(std::uint64_t{from} << 32 | inK); });
        }
        for (Index k = 0; k < inChild.mCount; ++k) {
            const float across = inChild.mAcross[k];
            const auto upTo = std::partition_point(states.begin(), states.end(), [&](Index inState) {
                return inLayer[inState].mLargest <= across;
            });
            near(
                states, statesBest, static_cast<std::size_t>(upTo - states.begin()),
                [&](Index inState) { return inLayer[inState].mSum; },
                [&](Index inState) { pairs.push_back(std::uint64_t{inState} << 32 | k); });
        }
        std::sort(pairs.begin(), pairs.end());
        for (std::uint64_t pair : pairs) {
            outNext.push_back(
                Combine(inLayer, static_cast<Index>(pair >> 32), inChild, static_cast<Index>(pair)));
        }
    }

    // The choices that led to state inState of layer inEnd, from layer inFirst on, written to
    // outChoices[0 .. inEnd - inFirst).
    void Walk(std::size_t inFirst, std::size_t inEnd, Index inState, Index* outChoices) const {
        for (std::size_t layer = inEnd; layer > inFirst; --layer) {
            const State& s = mLayers[layer][inState];
            outChoices[layer - 1 - inFirst] = s.mChoice;
            inState = s.mFrom;
        }
    }

    // Outcomes slot (position, length) and the ways of filling every line.
    std::size_t OutcomeSlot(std::size_t inPosition, std::size_t inLength) const {
        return inPosition * mCount + inLength - 1;
    }

    void BuildOutcomes(const std::vector<Child>& inChildren, float inLineSpacing, double inApartGap) {
        const std::size_t n = mCount;
        mOutcomes.clear();
        mOutcomeChoices.clear();
        mOutcomeStarts.assign(n * n + 1, 0);
        const auto lineApart = [inApartGap](float inSmaller, float inLarger) {
            return static_cast<double>(inLarger) - inSmaller > inApartGap;
        };
        std::vector<Index>& choices = mChoiceScratch;
        choices.resize(n);
        for (std::size_t position = 0; position < n; ++position) {
            for (std::size_t length = 1; length <= n; ++length) {
                const std::size_t slot = OutcomeSlot(position, length);
                mOutcomeStarts[slot] = static_cast<Index>(mOutcomes.size());
                if (position + length > n) continue;
                const Child& first = inChildren[position];
                if (length == 1) {
                    // A lone child is its own line: its candidates as they are.
                    for (Index k = 0; k < first.mCount; ++k) {
                        mOutcomes.push_back(
                            {first.mAlong[k], first.mAcross[k], static_cast<Index>(mOutcomeChoices.size())});
                        mOutcomeChoices.push_back(k);
                    }
                    continue;
                }
                const float start = SpacingTerm(inLineSpacing, length);
                if (!mCombinationsB) {
                    float along = start;
                    float across = 0;
                    for (std::size_t i = position; i < position + length; ++i) {
                        along = Sum(along, inChildren[i].mAlong[0]);
                        across = Larger(across, inChildren[i].mAcross[0]);
                    }
                    mOutcomes.push_back({along, across, 0});
                    continue;
                }
                RunLinear(inChildren, position, position + length, start, false, lineApart);
                const std::vector<State>& last = mLayers[position + length];
                for (Index t = 0; t < last.size(); ++t) {
                    Walk(position, position + length, t, choices.data());
                    mOutcomes.push_back(
                        {last[t].mSum, last[t].mLargest, static_cast<Index>(mOutcomeChoices.size())});
                    mOutcomeChoices.insert(mOutcomeChoices.end(), choices.begin(),
                                           choices.begin() + static_cast<std::ptrdiff_t>(length));
                }
            }
        }
        mOutcomeStarts[n * n] = static_cast<Index>(mOutcomes.size());
    }

    void AddEntry(float inWidth, float inHeight, const Index* inChoices, Index inShape,
                  std::span<const Index> inLines) {
        const Index key = static_cast<Index>(mEntryKeys.size());
        mEntryKeys.insert(mEntryKeys.end(), inChoices, inChoices + mCount);
        mEntryKeys.push_back(inShape);
        mEntryKeys.push_back(static_cast<Index>(inLines.size()));
        mEntryKeys.insert(mEntryKeys.end(), inLines.begin(), inLines.end());
        mEntries.push_back({inWidth, inHeight, key, static_cast<Index>(mEntryKeys.size() - key)});
    }

    const Sizes* mSizesP = nullptr;
    std::size_t mCount = 0;
    std::vector<Index> mOffsets;
    std::vector<Child> mChildren;
    bool mCombinationsB = false;  // some child has more than one candidate

    std::vector<std::vector<State>> mLayers;
    std::vector<Index> mStatesAcross;
    std::vector<float> mStatesBest;
    std::vector<Index> mCandidatesAcross;
    std::vector<float> mCandidatesBest;
    std::vector<std::uint64_t> mPairs;
    std::vector<float> mAcrossBound;
    PruneScratch mScratch;
    std::vector<Outcome> mOutcomes;
    std::vector<Index> mOutcomeStarts;
    std::vector<Index> mOutcomeChoices;
    std::vector<Index> mKeys;
    std::vector<std::vector<WrapState>> mCells;
    std::vector<float> mLineBound;
    std::vector<Index> mChoiceScratch;
    std::vector<Index> mLengthScratch;
    std::vector<Entry> mEntries;
    std::vector<Index> mOrder;
    std::vector<Index> mKept;
    std::vector<Index> mEntryKeys;
};

}  // namespace

bool FindSurvivors(const Sizes& inSizes, const Shapes& inShapes, Result& outResult) {
    outResult.Clear(inSizes.mCounts.size());
    // Nothing inside calls out, so one search per thread serves every group it rebuilds. It is
    // reached through a pointer, so that its members are not each found through the thread's
    // storage again.
    thread_local std::unique_ptr<Search> workspace;
    if (!workspace) workspace = std::make_unique<Search>();
    Search& search = *workspace;
    search.Reset(inSizes);
    if (inShapes.mCount == 0 || !search.Finite()) return false;
    for (Index shape = 0; shape < inShapes.mCount; ++shape) {
        const Shape kind = inShapes.mShapes[shape];
        if (kind == Shape::kRow || kind == Shape::kColumn) {
            search.Linear(kind == Shape::kColumn, shape);
        } else {
            search.Wrapping(kind == Shape::kVerticalWrapping, shape);
        }
    }
    search.Finish(inShapes, outResult);
    // A rare large search should not keep its space for the rest of the thread's life.
    if (search.Retained() > (std::size_t{1} << 20)) workspace.reset();
    return true;
}

}  // namespace velmora::arrange::search
