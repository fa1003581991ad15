// The layout engine beside the flexbox engine yoga-layout (measured by yoga-bench.mjs in the
// same bench/run): rows, columns and wrapping lines of 10, 100 and 1000 leaves, laid out again
// at a new width, and built and laid out from nothing; and, built and laid out, groups of
// wrapping groups and one wrapping group of 20 leaves. Counters give the time per leaf.
#include "velmora/arrange/BasicArrangeableGroup.h"
#include "velmora/arrange/Single.h"
#include "velmora/arrange/WrappingArrangeableGroup.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace velmora;
using namespace velmora::arrange;

// Sizes repeat with period 7 and 5; every third leaf grows along the line. yoga-bench.mjs
// builds the same leaves.
class BenchLeaf : public Single {
public:
    explicit BenchLeaf(int inIndex)
        : mWidth(static_cast<float>(10 + (inIndex * 13) % 7 * 6)),
          mHeight(static_cast<float>(10 + (inIndex * 7) % 5 * 5)),
          mGrowsB(inIndex % 3 == 0) {}
    float NaturalWidth() const override { return mWidth; }
    float NaturalHeight() const override { return mHeight; }
    bool HorizontallyExpandable() const override { return mGrowsB; }
    geom::PointT<float> ArrangeSelf(const geom::RectT<float>& inRect) override {
        mPlaced = inRect;
        return {inRect.width, inRect.height};
    }

private:
    float mWidth, mHeight;
    bool mGrowsB;
    geom::RectT<float> mPlaced;
};

template <class K>
class BenchGroup : public K {
public:
    bool VisitChildren(boost::function<bool(const IArrangeable&)> inVisit) const override {
        for (IArrangeable* child : mChildren) inVisit(*child);
        return true;
    }
    bool VisitChildren(boost::function<bool(IArrangeable&)> inVisit) override {
        for (IArrangeable* child : mChildren) inVisit(*child);
        return true;
    }
    float HorizontalSpacing() const override { return 4; }
    float VerticalSpacing() const override { return 4; }
    std::vector<IArrangeable*> mChildren;
};

enum Shape { kRow, kColumn, kWraps, kColumnOfWraps, kNested, kWrap };

// A row or a column of n leaves; n / 10 wrapping groups of 10 leaves, each a root of its own
// (Wraps) or all in one column (ColumnOfWraps); a row of n / 100 such columns (Nested); or one
// wrapping group of n leaves (Wrap). A wrapping group has 2^(n - 1) candidate splits, and a
// group over k wrapping groups as many combinations as the product of their sets' sizes; only
// those that survive in the sets are built.
struct Tree {
    Tree(Shape inShape, int inLeaves) {
        for (int i = 0; i < inLeaves; ++i) mLeaves.push_back(std::make_unique<BenchLeaf>(i));
        if (inShape == kRow) {
            mRoots.push_back(Adopt(std::make_unique<BenchGroup<Row>>(), 0, inLeaves));
        } else if (inShape == kColumn) {
            mRoots.push_back(Adopt(std::make_unique<BenchGroup<Column>>(), 0, inLeaves));
        } else if (inShape == kWraps) {
            for (int first = 0; first < inLeaves; first += 10) mRoots.push_back(Wrapping(first, first + 10));
        } else if (inShape == kColumnOfWraps) {
            mRoots.push_back(ColumnOfWraps(0, inLeaves));
        } else if (inShape == kNested) {
            auto row = std::make_unique<BenchGroup<Row>>();
            for (int first = 0; first < inLeaves; first += 100) row->mChildren.push_back(ColumnOfWraps(first, first + 100));
            mRoots.push_back(Own(std::move(row)));
        } else {
            mRoots.push_back(Wrapping(0, inLeaves));
        }
    }

    IArrangeable* Wrapping(int inFirst, int inEnd) {
        return Adopt(std::make_unique<BenchGroup<HorizontalWrapping>>(), inFirst, inEnd);
    }

    IArrangeable* ColumnOfWraps(int inFirst, int inEnd) {
        auto column = std::make_unique<BenchGroup<Column>>();
        for (int first = inFirst; first < inEnd; first += 10) column->mChildren.push_back(Wrapping(first, first + 10));
        return Own(std::move(column));
    }

    float Arrange(const geom::RectT<float>& inRect) {
        float used = 0;
        for (IArrangeable* root : mRoots) used += root->Arrange(inRect).y;
        return used;
    }

    template <class G>
    IArrangeable* Adopt(std::unique_ptr<G> inGroup, int inFirst, int inEnd) {
        for (int i = inFirst; i < inEnd; ++i) inGroup->mChildren.push_back(mLeaves[static_cast<std::size_t>(i)].get());
        return Own(std::move(inGroup));
    }

    template <class G>
    IArrangeable* Own(std::unique_ptr<G> inGroup) {
        IArrangeable* node = inGroup.get();
        mGroups.push_back(std::move(inGroup));
        return node;
    }

    std::vector<std::unique_ptr<BenchLeaf>> mLeaves;
    std::vector<std::unique_ptr<IArrangeable>> mGroups;
    std::vector<IArrangeable*> mRoots;
};

// Room to grow along the line; a wrapping group of 10 gets room for about two lines, each in a
// column 200 high, and one of 20 about four. Every other step is 8 wider, so each layout starts
// from a new size.
geom::RectT<float> Container(Shape inShape, int inLeaves, int inStep) {
    const float grow = static_cast<float>(inStep % 2) * 8;
    if (inShape == kRow) return {0, 0, 40.0f * inLeaves + grow, 60};
    if (inShape == kColumn) return {0, 0, 60 + grow, 40.0f * inLeaves};
    if (inShape == kColumnOfWraps) return {0, 0, 200 + grow, 20.0f * inLeaves};
    if (inShape == kNested) return {0, 0, 2.0f * inLeaves + grow, 2000};
    if (inShape == kWrap) return {0, 0, 200 + grow, 400};
    return {0, 0, 200 + grow, 200};
}

void Relayout(benchmark::State& ioState, Shape inShape) {
    const int leaves = static_cast<int>(ioState.range(0));
    Tree tree(inShape, leaves);
    tree.Arrange(Container(inShape, leaves, 0));
    int step = 1;
    for (auto _ : ioState) benchmark::DoNotOptimize(tree.Arrange(Container(inShape, leaves, step++)));
    ioState.counters["per_leaf"] = benchmark::Counter(
        static_cast<double>(leaves), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BuildAndLayout(benchmark::State& ioState, Shape inShape) {
    const int leaves = static_cast<int>(ioState.range(0));
    for (auto _ : ioState) {
        Tree tree(inShape, leaves);
        benchmark::DoNotOptimize(tree.Arrange(Container(inShape, leaves, 0)));
    }
    ioState.counters["per_leaf"] = benchmark::Counter(
        static_cast<double>(leaves), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(Relayout, Row, kRow)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(Relayout, Column, kColumn)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(Relayout, Wraps, kWraps)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(BuildAndLayout, Row, kRow)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(BuildAndLayout, Column, kColumn)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(BuildAndLayout, Wraps, kWraps)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(BuildAndLayout, ColumnOfWraps, kColumnOfWraps)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BuildAndLayout, Nested, kNested)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BuildAndLayout, Wrap, kWrap)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
