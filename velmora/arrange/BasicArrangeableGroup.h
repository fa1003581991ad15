// velmora/arrange/BasicArrangeableGroup.h — the simple group kinds: Row and Column.
#pragma once

#include "velmora/arrange/AbstractArrangeableGroup.h"
#include "velmora/arrange/ArrangementSearch.h"
#include "velmora/arrange/GroupArrangement.h"

#include <type_traits>
#include <vector>

namespace velmora::arrange {
namespace impl {

/// A kind that offers one outermost A candidate per combination of its children's candidates.
template <class A>
class BasicArrangeableGroup : public virtual AbstractArrangeableGroup {
public:
    explicit BasicArrangeableGroup(IArrangeable* inParent = nullptr) : IArrangeable(inParent) {
        // The node part is built by the most derived class, which may not pass inParent on.
        if (inParent != nullptr) SetParent(inParent);
    }

    void BuildArrangements(ArrangementSet& ioSet, const std::vector<ArrangementPtr>& inCombination,
                           const std::vector<ISeparator*>& inSeparators) override {
        ioSet.AddArrangement(ArrangementPtr(new A(*this, inCombination, inSeparators, true)));
    }

    /// What BuildArrangements makes of each combination, for the search; none for another A.
    static constexpr search::Shapes kSearchShapes =
        std::is_same_v<A, RowArrangement>      ? search::Shapes{{search::Shape::kRow}, 1}
        : std::is_same_v<A, ColumnArrangement> ? search::Shapes{{search::Shape::kColumn}, 1}
                                               : search::Shapes{};

protected:
    void CombineArrangements(ArrangementSet& ioSet, const std::vector<const ArrangementSet*>& inChildSets,
                             const std::vector<ISeparator*>& inSeparators) override {
        SearchArrangements(*this, ioSet, inChildSets, inSeparators, kSearchShapes);
    }
};

}  // namespace impl

/// Children side by side, sharing surplus width. The host derives from it and reports the
/// children through both VisitChildren forms.
class Row : public impl::BasicArrangeableGroup<impl::RowArrangement> {
public:
    explicit Row(IArrangeable* inParent = nullptr) : IArrangeable(inParent), BasicArrangeableGroup(inParent) {}
};

/// Children stacked from top to bottom, sharing surplus height.
class Column : public impl::BasicArrangeableGroup<impl::ColumnArrangement> {
public:
    explicit Column(IArrangeable* inParent = nullptr)
        : IArrangeable(inParent), BasicArrangeableGroup(inParent) {}
};

}  // namespace velmora::arrange
