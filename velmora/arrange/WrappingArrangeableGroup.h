// velmora/arrange/WrappingArrangeableGroup.h — groups that break their children into lines:
// HorizontalWrapping and VerticalWrapping.
#pragma once

#include "velmora/arrange/AbstractArrangeableGroup.h"
#include "velmora/arrange/ArrangementSearch.h"
#include "velmora/arrange/GroupArrangement.h"

#include <cstddef>
#include <type_traits>
#include <vector>

namespace velmora::arrange {
namespace impl {

/// Offers every split of its children, in order, into consecutive lines (Line candidates)
/// stacked in a Stack candidate: 2^(n - 1) candidates per combination of n child candidates.
/// The rows and columns of the library are searched: only the splits that survive in the set
/// are built, in time polynomial in n.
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

    /// What BuildArrangements makes of each combination, for the search; none for other classes.
    static constexpr search::Shapes kSearchShapes =
        std::is_same_v<Line, RowArrangement> && std::is_same_v<Stack, ColumnArrangement>
            ? search::Shapes{{search::Shape::kHorizontalWrapping}, 1}
        : std::is_same_v<Line, ColumnArrangement> && std::is_same_v<Stack, RowArrangement>
            ? search::Shapes{{search::Shape::kVerticalWrapping}, 1}
            : search::Shapes{};

protected:
    void CombineArrangements(ArrangementSet& ioSet, const std::vector<const ArrangementSet*>& inChildSets,
                             const std::vector<ISeparator*>& inSeparators) override {
        SearchArrangements(*this, ioSet, inChildSets, inSeparators, kSearchShapes);
    }

private:
    // Builds every split of the last inLeft candidates into inLines lines after inDone, the next
    // line longest first. Only the stack is outermost, also for one line.
    void BuildLines(ArrangementSet& ioSet, const std::vector<ArrangementPtr>& inCombination,
                    const std::vector<ArrangementPtr>& inDone, std::size_t inLeft, std::size_t inLines,
                    const std::vector<ISeparator*>& inSeparators) {
        const std::size_t start = inCombination.size() - inLeft;
        for (std::size_t length = inLeft - inLines + 1; length >= 1; --length) {
            std::vector<ISeparator*> separators = inSeparators;
            std::vector<ArrangementPtr> lines = inDone;
            lines.push_back(MakeLine<Line>(*this, inCombination, start, length, separators));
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
