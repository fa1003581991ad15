// Rows and columns against an independent flexbox engine: the seeded cases and that engine's
// placements come from tests/arrange/yoga/cases.mjs, in the file VELMORA_YOGA_CASES names.
#include "velmora/arrange/BasicArrangeableGroup.h"

#include "tests/arrange/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::arrange::testing {
namespace {

// mExpected is the other engine's rectangle for this leaf, measured from the group's outer corner,
// since the group is arranged at 0, 0.
struct YogaLeaf {
    LeafSpec mSpec;
    RectT<float> mExpected;
};

struct YogaCase {
    int mId = 0;
    bool mColumnB = false;
    float mWidth = 0, mHeight = 0;
    GroupSpec mGroup;
    std::vector<YogaLeaf> mLeaves;
};

// A case line opens a new case, and the leaf lines after it belong to that case. Lines of another
// kind, and leaves before the first case, are skipped. A file that cannot be opened gives an empty
// result, which the count check in the test catches.
std::vector<YogaCase> ReadCases(const char* inPath) {
    std::ifstream in(inPath);
    std::vector<YogaCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "case") {
            YogaCase c;
            int column = 0, leaves = 0;
            float spacing = 0;
            GroupSpec& g = c.mGroup;
            // Fields are read by position, so this order must match the writer's exactly; the same
            // holds for the leaf line below.
            fields >> c.mId >> column >> c.mWidth >> c.mHeight >> spacing >> g.mLeft >> g.mTop >> g.mRight >>
                g.mBottom >> g.mHorizontalAlignment >> g.mVerticalAlignment >> leaves;
            c.mColumnB = column != 0;
            // The single spacing goes to both axes, so it applies whether the case becomes a row
            // or a column.
            g.mHorizontalSpacing = g.mVerticalSpacing = spacing;
            cases.push_back(c);
        } else if (kind == "leaf" && !cases.empty()) {
            YogaLeaf leaf;
            LeafSpec& s = leaf.mSpec;
            int horizontal = 0, vertical = 0;
            fields >> s.mWidth >> s.mHeight >> s.mMinWidth >> s.mMinHeight >> horizontal >> vertical >> s.mLeft >>
                s.mTop >> s.mRight >> s.mBottom >> leaf.mExpected.x >> leaf.mExpected.y >> leaf.mExpected.width >>
                leaf.mExpected.height;
            s.mHorizontalB = horizontal != 0;
            s.mVerticalB = vertical != 0;
            cases.back().mLeaves.push_back(leaf);
        }
    }
    return cases;
}

template <class K>
void ArrangeAndCompare(const YogaCase& inCase) {
    // Declared before the group, so the leaves outlive it. The raw pointers in children stay valid
    // while this vector grows, because each leaf has its own allocation.
    std::vector<std::unique_ptr<RecordingLeaf>> leaves;
    std::vector<IArrangeable*> children;
    for (const YogaLeaf& leaf : inCase.mLeaves) {
        leaves.push_back(std::make_unique<RecordingLeaf>(leaf.mSpec));
        children.push_back(leaves.back().get());
    }
    TestGroup<K> group(children, inCase.mGroup);
    group.Arrange({0, 0, inCase.mWidth, inCase.mHeight});
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        SCOPED_TRACE(i);
        // A failure here leaves only this function, so the remaining cases still run. It also pins
        // that one Arrange places each leaf exactly once.
        ASSERT_EQ(leaves[i]->mPlaced.size(), 1u);
        const RectT<float>& got = leaves[i]->mPlaced[0];
        const RectT<float>& expected = inCase.mLeaves[i].mExpected;
        // The two engines round their float arithmetic differently, so positions and sizes are
        // compared within 1e-3.
        EXPECT_NEAR(got.x, expected.x, 1e-3);
        EXPECT_NEAR(got.y, expected.y, 1e-3);
        EXPECT_NEAR(got.width, expected.width, 1e-3);
        EXPECT_NEAR(got.height, expected.height, 1e-3);
    }
}

TEST(YogaComparisonTest, RowsAndColumnsPlaceLeavesAsFlexbox) {
    const char* path = std::getenv("VELMORA_YOGA_CASES");
    ASSERT_NE(path, nullptr) << "VELMORA_YOGA_CASES names the file tests/arrange/yoga/yoga-cases writes";
    const std::vector<YogaCase> cases = ReadCases(path);
    // The exact count makes an empty or shortened file fail here, where the loop below would
    // otherwise pass after comparing little or nothing.
    ASSERT_EQ(cases.size(), 200u);
    for (const YogaCase& c : cases) {
        SCOPED_TRACE("case " + std::to_string(c.mId));
        ASSERT_FALSE(c.mLeaves.empty());
        // The orientation is known only at run time while the group's kind is a template argument,
        // so each one is instantiated and chosen here.
        if (c.mColumnB) {
            ArrangeAndCompare<Column>(c);
        } else {
            ArrangeAndCompare<Row>(c);
        }
    }
}

}  // namespace
}  // namespace velmora::arrange::testing
