// velmora/arrange/ArrangementSearch.h — finding which candidates of a group survive in its set
// without building every combination of its children's candidates and every split into lines.
#pragma once

#include "velmora/Export.h"
#include "velmora/arrange/AbstractArrangeableGroup.h"
#include "velmora/arrange/ArrangementSet.h"
#include "velmora/arrange/GroupArrangement.h"
#include "velmora/arrange/IArrangement.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// The search is called by the group kinds' inline code, and so is exported; hosts have no
// use for it of their own.
namespace velmora::arrange::search {

/// One shape of candidate a group kind builds from each combination of child candidates: an
/// outermost row or column, or every split into lines (rows stacked in a column, or columns side
/// by side in a row) with the stack outermost.
enum class Shape : unsigned char { kRow, kColumn, kHorizontalWrapping, kVerticalWrapping };

/// The shapes a kind builds, in the order it adds them to its set; no shape (a count of 0)
/// stands for a kind the search does not know, which is offered every combination.
struct Shapes {
    static constexpr unsigned kMost = 4;
    Shape mShapes[kMost] = {};
    unsigned mCount = 0;

    /// The shapes of a kind that builds inFirst's and then inSecond's.
    friend constexpr Shapes operator+(const Shapes& inFirst, const Shapes& inSecond) {
        Shapes both;
        if (inFirst.mCount == 0 || inSecond.mCount == 0 || inFirst.mCount + inSecond.mCount > kMost)
            return both;
        for (unsigned i = 0; i < inFirst.mCount; ++i) both.mShapes[both.mCount++] = inFirst.mShapes[i];
        for (unsigned i = 0; i < inSecond.mCount; ++i) both.mShapes[both.mCount++] = inSecond.mShapes[i];
        return both;
    }
};

/// What decides a group's set: the minimum sizes of its children's candidates (children without
/// candidates left out) and the group's spacing and margins, each margin pair summed as the
/// candidates sum it.
struct Sizes {
    float mHorizontalSpacing = 0;
    float mVerticalSpacing = 0;
    float mHorizontalMargins = 0;
    float mVerticalMargins = 0;
    std::vector<std::uint32_t> mCounts;  ///< candidates of each child, in the children's order
    std::vector<float> mWidths;          ///< their minimum widths, child after child
    std::vector<float> mHeights;
};

/// The candidates that survive, in the order the group's set holds them: for each, the shape,
/// the candidate chosen of every child, and for a split into lines the length of each line.
class Result {
public:
    std::size_t Count() const { return mShapes.size(); }
    Shape ShapeOf(std::size_t inIndex) const { return mShapes[inIndex]; }
    std::span<const std::uint32_t> Choices(std::size_t inIndex) const {
        return {mChoices.data() + inIndex * mChildren, mChildren};
    }
    std::span<const std::uint32_t> Lines(std::size_t inIndex) const {
        return {mLengths.data() + mLineStarts[inIndex], mLineStarts[inIndex + 1] - mLineStarts[inIndex]};
    }

    void Clear(std::size_t inChildren) {
        mChildren = inChildren;
        mShapes.clear();
        mChoices.clear();
        mLineStarts.assign(1, 0);
        mLengths.clear();
    }
    void Add(Shape inShape, std::span<const std::uint32_t> inChoices,
             std::span<const std::uint32_t> inLines) {
        mShapes.push_back(inShape);
        mChoices.insert(mChoices.end(), inChoices.begin(), inChoices.end());
        mLengths.insert(mLengths.end(), inLines.begin(), inLines.end());
        mLineStarts.push_back(static_cast<std::uint32_t>(mLengths.size()));
    }

private:
    std::size_t mChildren = 0;
    std::vector<Shape> mShapes;
    std::vector<std::uint32_t> mChoices;
    std::vector<std::uint32_t> mLineStarts{0};
    std::vector<std::uint32_t> mLengths;
};

/// Fills outResult with exactly the candidates that building every combination of child
/// candidates in every shape, and adding each to an empty set in turn, would leave in that set
/// (of two with the same minimum size the later one), in their order. Keeps only the partial
/// combinations and splits that can still end in such a candidate, which for children of one
/// candidate each takes time polynomial in their number, where the full product grows as 2^n.
/// Returns false, with outResult empty, when a size is not finite or the shapes are unknown:
/// then only the full product gives the set. Threads may search at once.
VELMORA_API bool FindSurvivors(const Sizes& inSizes, const Shapes& inShapes, Result& outResult);

}  // namespace velmora::arrange::search

namespace velmora::arrange::impl {

/// The separators of a line of inLength candidates in a split: taken from the end of
/// ioSeparators, the last one first; the stack keeps what is left, in order.
inline std::vector<ISeparator*> TakeLineSeparators(std::vector<ISeparator*>& ioSeparators,
                                                   std::size_t inLength) {
    std::vector<ISeparator*> taken;
    for (std::size_t k = 0; k + 1 < inLength && !ioSeparators.empty(); ++k) {
        taken.push_back(ioSeparators.back());
        ioSeparators.pop_back();
    }
    return taken;
}

/// The line of inCombination[inStart, inStart + inLength) of a split, taking its separators
/// from ioSeparators: a lone candidate is its own line; a longer line is not outermost.
template <class Line>
ArrangementPtr MakeLine(AbstractArrangeableGroup& inGroup, const std::vector<ArrangementPtr>& inCombination,
                        std::size_t inStart, std::size_t inLength, std::vector<ISeparator*>& ioSeparators) {
    if (inLength < 2) return inCombination[inStart];
    const auto first = inCombination.begin() + static_cast<std::ptrdiff_t>(inStart);
    return ArrangementPtr(
        new Line(inGroup, std::vector<ArrangementPtr>(first, first + static_cast<std::ptrdiff_t>(inLength)),
                 TakeLineSeparators(ioSeparators, inLength), false));
}

/// Builds into ioSet, from inChildSets (the sets of the children that have candidates), the
/// candidates of inShapes that building every combination in every shape would leave there, and
/// only those, in the same order. Lines are shared as building them all shares them: by the
/// splits of one combination and shape that begin with the same lines. The group's spacing and
/// margins are asked once, so the host's answers must not change while it rebuilds. When the
/// search cannot decide (a size that is not finite), every combination goes to the kind instead.
inline void SearchArrangements(AbstractArrangeableGroup& inGroup, ArrangementSet& ioSet,
                               const std::vector<const ArrangementSet*>& inChildSets,
                               const std::vector<ISeparator*>& inSeparators, const search::Shapes& inShapes) {
    search::Sizes sizes;
    std::size_t candidates = 0;
    for (const ArrangementSet* set : inChildSets) candidates += set->Size();
    sizes.mCounts.reserve(inChildSets.size());
    sizes.mWidths.reserve(candidates);
    sizes.mHeights.reserve(candidates);
    sizes.mHorizontalSpacing = inGroup.HorizontalSpacing();
    sizes.mVerticalSpacing = inGroup.VerticalSpacing();
    sizes.mHorizontalMargins =
        static_cast<float>(static_cast<double>(inGroup.RightMargin()) + inGroup.LeftMargin());
    sizes.mVerticalMargins =
        static_cast<float>(static_cast<double>(inGroup.BottomMargin()) + inGroup.TopMargin());
    for (const ArrangementSet* set : inChildSets) {
        sizes.mCounts.push_back(static_cast<std::uint32_t>(set->Size()));
        for (std::size_t k = 0; k < set->Size(); ++k) {
            sizes.mWidths.push_back(set->At(k)->MinWidth());
            sizes.mHeights.push_back(set->At(k)->MinHeight());
        }
    }
    search::Result survivors;
    if (!search::FindSurvivors(sizes, inShapes, survivors)) {
        inGroup.CombineEveryArrangement(ioSet, inChildSets, inSeparators);
        return;
    }

    std::vector<ArrangementPtr> combination(inChildSets.size());
    std::vector<ArrangementPtr> lines;  // the last split's lines, for the next to share
    std::vector<ISeparator*> separators;
    for (std::size_t s = 0; s < survivors.Count(); ++s) {
        const search::Shape shape = survivors.ShapeOf(s);
        const std::span<const std::uint32_t> choices = survivors.Choices(s);
        const std::span<const std::uint32_t> lengths = survivors.Lines(s);
        // The lines this split has in common with the last one.
        std::size_t shared = 0;
        if (s > 0 && shape == survivors.ShapeOf(s - 1) &&
            std::ranges::equal(choices, survivors.Choices(s - 1)) &&
            lengths.size() == survivors.Lines(s - 1).size()) {
            const std::span<const std::uint32_t> last = survivors.Lines(s - 1);
            while (shared < lengths.size() && lengths[shared] == last[shared]) ++shared;
        }
        for (std::size_t i = 0; i < choices.size(); ++i) combination[i] = inChildSets[i]->At(choices[i]);
        const bool columnLines = shape == search::Shape::kVerticalWrapping;
        switch (shape) {
            case search::Shape::kRow:
                ioSet.AddArrangement(
                    ArrangementPtr(new RowArrangement(inGroup, combination, inSeparators, true)));
                break;
            case search::Shape::kColumn:
                ioSet.AddArrangement(
                    ArrangementPtr(new ColumnArrangement(inGroup, combination, inSeparators, true)));
                break;
            case search::Shape::kHorizontalWrapping:
            case search::Shape::kVerticalWrapping: {
                lines.resize(lengths.size());
                separators = inSeparators;
                std::size_t start = 0;
                for (std::size_t line = 0; line < lengths.size(); ++line) {
                    if (line < shared) {
                        TakeLineSeparators(separators, lengths[line]);
                    } else if (columnLines) {
                        lines[line] = MakeLine<ColumnArrangement>(inGroup, combination, start, lengths[line],
                                                                  separators);
                    } else {
                        lines[line] =
                            MakeLine<RowArrangement>(inGroup, combination, start, lengths[line], separators);
                    }
                    start += lengths[line];
                }
                // What the lines left is the stack's; the next split starts from a fresh copy.
                ArrangementPtr stack;
                if (columnLines) {
                    stack = new RowArrangement(inGroup, lines, std::move(separators), true);
                } else {
                    stack = new ColumnArrangement(inGroup, lines, std::move(separators), true);
                }
                ioSet.AddArrangement(stack);
                break;
            }
        }
    }
}

}  // namespace velmora::arrange::impl
