// Wrapping, flipping and automatic layout against an independent model in exact fractions:
// tests/arrange/oracle/layout_oracle.py writes seeded trees and what arranging them must
// report, in the file VELMORA_ORACLE_CASES names.
#include "velmora/arrange/BinaryArrangeableGroup.h"
#include "velmora/arrange/WrappingArrangeableGroup.h"

#include "tests/arrange/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::arrange::testing {
namespace {

// One group of a tree, whatever its kind.
struct BuiltGroup {
    // Owns the group. The two pointers below reach into the same object, because IArrangeable does
    // not reveal the TestGroup's kind, and are valid only as long as this is.
    std::unique_ptr<IArrangeable> mNode;
    GroupLog* mLog = nullptr;
    std::vector<IArrangeable*>* mChildren = nullptr;
};

template <class K>
BuiltGroup MakeGroup(const GroupSpec& inSpec) {
    // Starts without children; ReadNode appends them through mChildren once their lines are read.
    auto group = std::make_unique<TestGroup<K>>(std::vector<IArrangeable*>{}, inSpec);
    BuiltGroup built;
    built.mLog = &group->mLog;
    built.mChildren = &group->mChildren;
    built.mNode = std::move(group);
    return built;
}

// Any name not listed gives AutoLayout.
BuiltGroup MakeGroup(const std::string& inKind, const GroupSpec& inSpec) {
    if (inKind == "row") return MakeGroup<Row>(inSpec);
    if (inKind == "column") return MakeGroup<Column>(inSpec);
    if (inKind == "flipping") return MakeGroup<Flipping>(inSpec);
    if (inKind == "hwrap") return MakeGroup<HorizontalWrapping>(inSpec);
    if (inKind == "vwrap") return MakeGroup<VerticalWrapping>(inSpec);
    return MakeGroup<AutoLayout>(inSpec);
}

// Placements are in leaf order. The maps are keyed by a group's position in pre-order, and each
// list keeps the order of the reports.
struct Expected {
    std::vector<RectT<float>> mPlaced;
    std::map<int, std::vector<SeparatorPlacement>> mSeparators;
    std::map<int, std::vector<PointT<float>>> mPositions, mDimensions;
};

// A parsed case: the tree (groups and leaves in pre-order) and what it must report.
class OracleCase {
public:
    explicit OracleCase(std::istream& ioIn) {
        std::string line;
        // Skips the header line, which the test has already looked at; the tree follows, then the
        // expectations up to "end".
        std::getline(ioIn, line);
        mRoot = ReadNode(ioIn);
        while (std::getline(ioIn, line) && line != "end") ReadExpectation(line);
    }

    IArrangeable& Root() { return *mRoot; }
    std::vector<std::unique_ptr<RecordingLeaf>> mLeaves;
    std::vector<BuiltGroup> mGroups;
    Expected mExpected;
    RectT<float> mRect;
    PointT<float> mBest{0, 0};

private:
    // Reads one line for the node, then recursively the lines of its children. Only a group line
    // carries a count, so a group with count 2 is followed by two complete subtrees.
    IArrangeable* ReadNode(std::istream& ioIn) {
        std::string line, kind;
        std::getline(ioIn, line);
        std::istringstream fields(line);
        fields >> kind;
        if (kind == "leaf") {
            LeafSpec s;
            int horizontal = 0, vertical = 0;
            fields >> s.mWidth >> s.mHeight >> s.mMinWidth >> s.mMinHeight >> horizontal >> vertical >> s.mLeft >>
                s.mTop >> s.mRight >> s.mBottom;
            s.mHorizontalB = horizontal != 0;
            s.mVerticalB = vertical != 0;
            mLeaves.push_back(std::make_unique<RecordingLeaf>(s));
            return mLeaves.back().get();
        }
        std::string groupKind;
        int count = 0;
        GroupSpec g;
        fields >> groupKind >> count >> g.mHorizontalSpacing >> g.mVerticalSpacing >> g.mLeft >> g.mTop >> g.mRight >>
            g.mBottom >> g.mHorizontalAlignment >> g.mVerticalAlignment;
        g.mSeparatorsB = true;
        // Remembered as an index because nested groups are appended during the loop: references
        // into mGroups could dangle, and back() would name the latest nested group.
        const std::size_t index = mGroups.size();
        // Added before its children are read, which gives the pre-order numbers that the
        // expectation lines use: the root is 0 and the first group below it is 1.
        mGroups.push_back(MakeGroup(groupKind, g));
        for (int i = 0; i < count; ++i) {
            IArrangeable* child = ReadNode(ioIn);
            mGroups[index].mChildren->push_back(child);
        }
        return mGroups[index].mNode.get();
    }

    void ReadExpectation(const std::string& inLine) {
        std::istringstream fields(inLine);
        std::string kind;
        fields >> kind;
        int group = 0;
        float x = 0, y = 0, w = 0, h = 0;
        if (kind == "rect") {
            fields >> mRect.width >> mRect.height;
        } else if (kind == "best") {
            fields >> mBest.x >> mBest.y;
        } else if (kind == "placed") {
            // The number read into group is not used here; the order of the "placed" lines decides
            // which leaf each belongs to.
            fields >> group >> x >> y >> w >> h;
            mExpected.mPlaced.push_back({x, y, w, h});
        } else if (kind == "separator") {
            int index = 0, column = 0;
            fields >> group >> index >> column >> x >> y >> w >> h;
            mExpected.mSeparators[group].push_back({index, column != 0, {x, y, w, h}});
        } else if (kind == "position" || kind == "dimensions") {
            fields >> group >> x >> y;
            (kind == "position" ? mExpected.mPositions : mExpected.mDimensions)[group].push_back({x, y});
        }
    }

    IArrangeable* mRoot = nullptr;
};

// Exact cases must match to the last bit, others within 0.001 for each coordinate.
void ExpectClose(const RectT<float>& inGot, const RectT<float>& inExpected, bool inExact) {
    if (inExact) {
        EXPECT_EQ(inGot, inExpected);
        return;
    }
    EXPECT_NEAR(inGot.x, inExpected.x, 1e-3);
    EXPECT_NEAR(inGot.y, inExpected.y, 1e-3);
    EXPECT_NEAR(inGot.width, inExpected.width, 1e-3);
    EXPECT_NEAR(inGot.height, inExpected.height, 1e-3);
}

void ExpectClose(const std::vector<PointT<float>>& inGot, const std::vector<PointT<float>>& inExpected, bool inExact) {
    // Guards the indexing below. A failure leaves only this helper, and the calling test goes on.
    ASSERT_EQ(inGot.size(), inExpected.size());
    for (std::size_t i = 0; i < inGot.size(); ++i) {
        // Points are compared as rectangles of zero size, so both kinds share one tolerance rule.
        ExpectClose({inGot[i].x, inGot[i].y, 0, 0}, {inExpected[i].x, inExpected[i].y, 0, 0}, inExact);
    }
}

TEST(OracleTest, WrappingFlippingAndAutomaticLayoutMatchTheModel) {
    const char* path = std::getenv("VELMORA_ORACLE_CASES");
    // Has to stop the test here, since a null path must not reach the stream's constructor.
    ASSERT_NE(path, nullptr) << "VELMORA_ORACLE_CASES names the file layout_oracle.py writes";
    std::ifstream in(path);
    int cases = 0;
    // Each case begins with a 'c'. At the end of the file, or if it could not be opened, peek
    // returns end-of-file and the loop ends.
    while (in.peek() == 'c') {
        std::streampos start = in.tellg();
        std::string header;
        std::getline(in, header);
        // Rewinds so that OracleCase reads the header again as the first line of its case.
        in.seekg(start);
        SCOPED_TRACE(header);
        const bool exact = header.find("exact") != std::string::npos;
        OracleCase c(in);
        ++cases;

        const PointT<float> best = c.Root().BestSize();
        ExpectClose({best.x, best.y, 0, 0}, {c.mBest.x, c.mBest.y, 0, 0}, exact);
        c.Root().Arrange(c.mRect);
        // Makes the shared index below valid for both lists.
        ASSERT_EQ(c.mLeaves.size(), c.mExpected.mPlaced.size());
        for (std::size_t i = 0; i < c.mLeaves.size(); ++i) {
            SCOPED_TRACE("leaf " + std::to_string(i));
            ASSERT_EQ(c.mLeaves[i]->mPlaced.size(), 1u);
            ExpectClose(c.mLeaves[i]->mPlaced[0], c.mExpected.mPlaced[i], exact);
        }
        for (std::size_t g = 0; g < c.mGroups.size(); ++g) {
            SCOPED_TRACE("group " + std::to_string(g));
            const GroupLog& log = *c.mGroups[g].mLog;
            // A group without separator lines gets an empty list from operator[], so it is
            // expected to report none. The same holds for positions and dimensions below.
            const std::vector<SeparatorPlacement>& separators = c.mExpected.mSeparators[static_cast<int>(g)];
            ASSERT_EQ(log.mSeparators.size(), separators.size());
            for (std::size_t i = 0; i < separators.size(); ++i) {
                // Index and direction must match even in inexact cases; only the rectangle is
                // given a tolerance.
                EXPECT_EQ(log.mSeparators[i].mIndex, separators[i].mIndex);
                EXPECT_EQ(log.mSeparators[i].mInColumnB, separators[i].mInColumnB);
                ExpectClose(log.mSeparators[i].mRect, separators[i].mRect, exact);
            }
            ExpectClose(log.mPositions, c.mExpected.mPositions[static_cast<int>(g)], exact);
            ExpectClose(log.mDimensions, c.mExpected.mDimensions[static_cast<int>(g)], exact);
        }
    }
    // Without this count, a missing, empty or shortened file would pass, since the loop would
    // simply check fewer cases.
    EXPECT_EQ(cases, 300);
}

}  // namespace
}  // namespace velmora::arrange::testing
