// velmora/arrange/BinaryArrangeableGroup.h — groups that offer the candidates of two kinds:
// Flipping (row or column) and AutoLayout (every wrapping of either direction).
#pragma once

#include "velmora/arrange/AbstractArrangeableGroup.h"
#include "velmora/arrange/ArrangementSearch.h"
#include "velmora/arrange/BasicArrangeableGroup.h"
#include "velmora/arrange/WrappingArrangeableGroup.h"

#include <vector>

namespace velmora::arrange {
namespace impl {

/// A's candidates, then B's, for each combination; A and B share one group and one node part.
template <class A, class B>
class BinaryArrangeableGroup : public A, public B {
public:
    explicit BinaryArrangeableGroup(IArrangeable* inParent = nullptr)
        : IArrangeable(inParent), A(inParent), B(inParent) {}

    void BuildArrangements(ArrangementSet& ioSet, const std::vector<ArrangementPtr>& inCombination,
                           const std::vector<ISeparator*>& inSeparators) override {
        A::BuildArrangements(ioSet, inCombination, inSeparators);
        B::BuildArrangements(ioSet, inCombination, inSeparators);
    }

    static constexpr search::Shapes kSearchShapes = A::kSearchShapes + B::kSearchShapes;

protected:
    void CombineArrangements(ArrangementSet& ioSet, const std::vector<const ArrangementSet*>& inChildSets,
                             const std::vector<ISeparator*>& inSeparators) override {
        SearchArrangements(*this, ioSet, inChildSets, inSeparators, kSearchShapes);
    }
};

}  // namespace impl

/// The row and the column of the children; the choice picks one for the size on offer.
class Flipping : public impl::BinaryArrangeableGroup<Row, Column> {
public:
    explicit Flipping(IArrangeable* inParent = nullptr) : IArrangeable(inParent), BinaryArrangeableGroup(inParent) {}
};

/// Every horizontal and every vertical wrapping of the children: 2^n candidates per combination
/// of n child candidates, of which only those that survive are built.
class AutoLayout : public impl::BinaryArrangeableGroup<HorizontalWrapping, VerticalWrapping> {
public:
    explicit AutoLayout(IArrangeable* inParent = nullptr)
        : IArrangeable(inParent), BinaryArrangeableGroup(inParent) {}
};

}  // namespace velmora::arrange
