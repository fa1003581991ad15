/*
 * Exercises a last-in, first-out list whose entries are offsets into a memory region, with the
 * links stored inside the entries themselves. Offset 0 means "no entry", which is why the entries
 * start above it and the pop loops can stop on it. Each test fills or pushes, then pops until the
 * list is empty to see the exact order.
 */
#include "platform/base/TaggedLifo.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace velmora::platform {
namespace {

class TaggedLifoTest : public ::testing::Test {
protected:
    alignas(16) std::byte mRegion[256] = {};
    TaggedLifo mList;
};

TEST_F(TaggedLifoTest, FillHandsOutTheHighestEntryFirst) {
    // Four entries, 16 bytes apart from offset 32: 32, 48, 64 and 80. The top is the last one, 32
    // + 3 * 16 = 80.
    mList.Fill(mRegion, 32, 16, 4);
    EXPECT_EQ(mList.Top(), 80u);
    std::vector<std::uint32_t> popped;
    while (std::uint32_t offset = mList.Pop(mRegion)) popped.push_back(offset);
    EXPECT_EQ(popped, (std::vector<std::uint32_t>{80, 64, 48, 32}));
    EXPECT_EQ(mList.Pop(mRegion), 0u);
}

TEST_F(TaggedLifoTest, PushedEntryComesBackFirstAndWritesOnlyItsLink) {
    mList.Fill(mRegion, 32, 16, 2);
    const std::uint32_t taken = mList.Pop(mRegion);
    ASSERT_EQ(taken, 48u);
    // The link is a 32-bit offset at the start of the entry, so byte 4 is the first one that a
    // push must leave alone.
    mRegion[taken + 4] = std::byte{0x5A};
    mList.Push(mRegion, taken);
    EXPECT_EQ(mRegion[taken + 4], std::byte{0x5A});
    EXPECT_EQ(mList.Pop(mRegion), 48u);
    EXPECT_EQ(mList.Pop(mRegion), 32u);
    EXPECT_EQ(mList.Pop(mRegion), 0u);
}

TEST_F(TaggedLifoTest, EmptyListPopsNothingAndResetEmpties) {
    EXPECT_EQ(mList.Pop(mRegion), 0u);
    mList.Push(mRegion, 4);
    mList.Reset();
    EXPECT_EQ(mList.Top(), 0u);
    EXPECT_EQ(mList.Pop(mRegion), 0u);
}

TEST_F(TaggedLifoTest, PopManyTakesEntriesInPopOrderUpToItsCount) {
    mList.Fill(mRegion, 32, 16, 4);
    std::uint32_t taken[8] = {};
    ASSERT_EQ(mList.PopMany(mRegion, sizeof(mRegion), taken, 3), 3u);
    EXPECT_EQ(std::vector<std::uint32_t>(taken, taken + 3), (std::vector<std::uint32_t>{80, 64, 48}));
    // Asking for more than is left is no error: the count returned is what was taken, here 1 of 8.
    ASSERT_EQ(mList.PopMany(mRegion, sizeof(mRegion), taken, 8), 1u);
    EXPECT_EQ(taken[0], 32u);
    EXPECT_EQ(mList.PopMany(mRegion, sizeof(mRegion), taken, 8), 0u);
}

TEST_F(TaggedLifoTest, PushedChainComesOutFirstEntryFirstAboveTheRest) {
    mList.Fill(mRegion, 32, 16, 1);
    TaggedLifo::Link(mRegion, 96, 64);
    // The chain 96, 64, 128 is linked before it is pushed. The link of its last entry is left to
    // PushChain, which joins it to the old top, 32.
    TaggedLifo::Link(mRegion, 64, 128);
    mList.PushChain(mRegion, 96, 128);
    std::vector<std::uint32_t> popped;
    while (std::uint32_t offset = mList.Pop(mRegion)) popped.push_back(offset);
    EXPECT_EQ(popped, (std::vector<std::uint32_t>{96, 64, 128, 32}));
}

}  // namespace
}  // namespace velmora::platform
