// velmora/arrange/WrappingArrangeableGroup.h — groups that break their children into lines:
// HorizontalWrapping and VerticalWrapping.
#pragma once

#include "velmora/arrange/AbstractArrangeableGroup.h"
#include "velmora/arrange/GroupArrangement.h"

#include <cstddef>
#include <vector>

namespace velmora::arrange {
namespace impl {

/// Offers every split of its children, in order, into consecutive lines (Line candidates)
/// stacked in a Stack candidate: 2^(n - 1) candidates per combination of n child candidates,
/// before pruning. That growth sets the practical limit: about 16 children (32768 candidates
/// per combination), and less under an AutoLayout, which doubles it.
template <class Line, class Stack>
class WrappingArrangeableGroup : public virtual AbstractArrangeableGroup {
public:
    explicit WrappingArrangeableGroup(IArrangeable* inParent = nullptr) : IArrangeable(inParent) {
        if (inParent != nullptr) SetParent(inParent);
    }

    void BuildArrangements(ArrangementSet& ioSet, const std::vector<ArrangementPtr>& inCombination,
                           const std::vector<ISeparator*>& inSeparators) override {
        const std::size_t n = inCombination.size();
        for (std::size_t lines = 1; lines <= n; ++lines) BuildLines(ioSet, inCombination, {}, n, lines, inSeparators);
    }

private:
    // Builds every split of the last inLeft candidates into inLines lines after inDone, the next
    // line longest first. Lines take their separators from the end of what is left, the last one
    // first; the stack gets the rest, in order. Only the stack is outermost, also for one line.
    void BuildLines(ArrangementSet& ioSet, const std::vector<ArrangementPtr>& inCombination,
                    const std::vector<ArrangementPtr>& inDone, std::size_t inLeft, std::size_t inLines,
                    const std::vector<ISeparator*>& inSeparators) {
        const std::size_t start = inCombination.size() - inLeft;
        for (std::size_t length = inLeft - inLines + 1; length >= 1; --length) {
            std::vector<ISeparator*> separators = inSeparators;
            std::vector<ArrangementPtr> lines = inDone;
            if (length >= 2) {
                std::vector<ISeparator*> lineSeparators;
                for (std::size_t k = 0; k + 1 < length && !separators.empty(); ++k) {
                    lineSeparators.push_back(separators.back());
                    separators.pop_back();
                }
                const std::vector<ArrangementPtr> children(inCombination.begin() + start,
                                                           inCombination.begin() + start + length);
                lines.push_back(ArrangementPtr(new Line(*this, children, lineSeparators, false)));
            } else {
                lines.push_back(inCombination[start]);
            }
            if (inLines == 1) {
                ioSet.AddArrangement(ArrangementPtr(new Stack(*this, lines, separators, true)));
                return;
            }
            BuildLines(ioSet, inCombination, lines, inLeft - length, inLines - 1, separators);
        }
    }
};

}  // namespace impl

/// Rows stacked in a column: every way of wrapping the children into lines.
class HorizontalWrapping : public impl::WrappingArrangeableGroup<impl::RowArrangement, impl::ColumnArrangement> {
public:
    explicit HorizontalWrapping(IArrangeable* inParent = nullptr)
        : IArrangeable(inParent), WrappingArrangeableGroup(inParent) {}
};

/// Columns side by side in a row.
class VerticalWrapping : public impl::WrappingArrangeableGroup<impl::ColumnArrangement, impl::RowArrangement> {
public:
    explicit VerticalWrapping(IArrangeable* inParent = nullptr)
        : IArrangeable(inParent), WrappingArrangeableGroup(inParent) {}
};

}  // namespace velmora::arrange
