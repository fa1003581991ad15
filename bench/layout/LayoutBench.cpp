// The layout engine beside the flexbox engine yoga-layout (measured by yoga-bench.mjs in the
// same bench/run): rows, columns and wrapping lines of 10, 100 and 1000 leaves, laid out again
// at a new width, and built and laid out from nothing. Counters give the time per leaf.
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

enum Shape { kRow, kColumn, kWraps };

// A row or a column of n leaves, or n / 10 wrapping groups of 10 leaves, each a root of its
// own. A wrapping group offers 2^(n - 1) candidates, so one over 100 leaves cannot be built; and
// a group over k wrapping groups combines the product of their candidate sets.
struct Tree {
    Tree(Shape inShape, int inLeaves) {
        for (int i = 0; i < inLeaves; ++i) mLeaves.push_back(std::make_unique<BenchLeaf>(i));
        if (inShape == kRow) {
            mRoots.push_back(Adopt(std::make_unique<BenchGroup<Row>>(), 0, inLeaves));
        } else if (inShape == kColumn) {
            mRoots.push_back(Adopt(std::make_unique<BenchGroup<Column>>(), 0, inLeaves));
        } else {
            for (int first = 0; first < inLeaves; first += 10) {
                mRoots.push_back(Adopt(std::make_unique<BenchGroup<HorizontalWrapping>>(), first, first + 10));
            }
        }
    }

    float Arrange(const geom::RectT<float>& inRect) {
        float used = 0;
        for (IArrangeable* root : mRoots) used += root->Arrange(inRect).y;
        return used;
    }

    template <class G>
    IArrangeable* Adopt(std::unique_ptr<G> inGroup, int inFirst, int inEnd) {
        for (int i = inFirst; i < inEnd; ++i) inGroup->mChildren.push_back(mLeaves[static_cast<std::size_t>(i)].get());
        IArrangeable* node = inGroup.get();
        mGroups.push_back(std::move(inGroup));
        return node;
    }

    std::vector<std::unique_ptr<BenchLeaf>> mLeaves;
    std::vector<std::unique_ptr<IArrangeable>> mGroups;
    std::vector<IArrangeable*> mRoots;
};

// Room to grow along the line; a wrapping group gets room for about two lines. Every other
// step is 8 wider, so each layout starts from a new size.
geom::RectT<float> Container(Shape inShape, int inLeaves, int inStep) {
    const float grow = static_cast<float>(inStep % 2) * 8;
    if (inShape == kRow) return {0, 0, 40.0f * inLeaves + grow, 60};
    if (inShape == kColumn) return {0, 0, 60 + grow, 40.0f * inLeaves};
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

}  // namespace

BENCHMARK_MAIN();
