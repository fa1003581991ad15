// The chunk map: which chunk an address lies in, by level and block size, at the edges of chunks
// that start inside a page, and what a refused entry leaves behind.
#include "memory/src/ChunkMap.h"

#include "platform/base/PageMemory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace velmora::utility::impl {
namespace {

// Addresses only: the map never reads the chunks it knows.
constexpr std::uintptr_t kGiB = std::uintptr_t{1} << 30;
constexpr std::uintptr_t kFirst = 5 * kGiB + 0x7F0;  // starts inside a page
constexpr std::uintptr_t kSecond = kFirst + 4128;   // right behind it
constexpr std::uintptr_t kOuter = 5 * kGiB;         // a chunk of the next level holding both
constexpr std::uintptr_t kLarge = 6 * kGiB - 2048;  // straddles two leaves

const void* At(std::uintptr_t inAddress) { return reinterpret_cast<const void*>(inAddress); }

class ChunkMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mMap.Insert(0, kFirst, 4128, 48));
        ASSERT_TRUE(mMap.Insert(0, kSecond, 4128, 64));
        ASSERT_TRUE(mMap.Insert(1, kOuter, 66080, 4128));
        ASSERT_TRUE(mMap.Insert(0, kLarge, 925152, 8192));
    }
    void TearDown() override { mMap.Clear(); }

    static inline ChunkMap mMap;
};

TEST_F(ChunkMapTest, FindsTheChunkOfEachLevelAndBlockSizeThatHoldsTheAddress) {
    struct Case {
        const char* mName;
        unsigned int mLevel;
        std::uintptr_t mAddress;
        std::uint32_t mBlockSize;
        std::uintptr_t mExpected;
    };
    const Case cases[] = {
        {"Base", 0, kFirst, 48, kFirst},
        {"BelowTheBase", 0, kFirst - 1, 48, 0},
        {"LastByteInTheNextChunksPage", 0, kSecond - 1, 48, kFirst},
        {"NextChunksBase", 0, kSecond, 64, kSecond},
        {"NextChunkIsNotThisOne", 0, kSecond, 48, 0},
        {"OtherBlockSize", 0, kFirst + 100, 64, 0},
        {"EndOfTheNextChunk", 0, kSecond + 4128, 64, 0},
        {"LastByteOfTheNextChunk", 0, kSecond + 4127, 64, kSecond},
        {"OuterLevel", 1, kSecond + 8, 4128, kOuter},
        {"OuterLevelEnd", 1, kOuter + 66080, 4128, 0},
        {"LevelWithoutChunks", 2, kFirst, 48, 0},
        {"LargeBelowTheLeafEdge", 0, kLarge + 100, 8192, kLarge},
        {"LargeAboveTheLeafEdge", 0, 6 * kGiB + 500000, 8192, kLarge},
        {"LargeLastByte", 0, kLarge + 925151, 8192, kLarge},
        {"LargeEnd", 0, kLarge + 925152, 8192, 0},
        {"Null", 0, 0, 4, 0},
        {"UnmappedLeaf", 0, 40 * kGiB, 48, 0},
        {"BeyondTheAddressSpace", 0, std::uintptr_t{1} << 47, 48, 0},
        {"TopOfTheAddressSpace", 0, ~std::uintptr_t{0}, 48, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(mMap.Find(c.mLevel, At(c.mAddress), c.mBlockSize), c.mExpected);
    }
}

TEST_F(ChunkMapTest, ErasedChunkIsGoneAndItsNeighbourStays) {
    mMap.Erase(0, kFirst, 4128);
    EXPECT_EQ(mMap.Find(0, At(kFirst), 48), 0u);
    EXPECT_EQ(mMap.Find(0, At(kSecond - 1), 48), 0u);
    EXPECT_EQ(mMap.Find(0, At(kSecond), 64), kSecond);
    EXPECT_EQ(mMap.Find(1, At(kFirst), 4128), kOuter);
    // Its place can be taken again, with another block size.
    ASSERT_TRUE(mMap.Insert(0, kFirst, 4128, 16));
    EXPECT_EQ(mMap.Find(0, At(kFirst + 4000), 16), kFirst);
}

TEST_F(ChunkMapTest, RefusedChunkLeavesNothingEntered) {
    struct Case {
        const char* mName;
        std::uintptr_t mBase;
        std::uint32_t mChunkSize;
        int mMappingFailures;
    };
    const Case cases[] = {
        {"NotAChunkSize", 9 * kGiB, 5000, 0},
        {"NotSixteenAligned", 9 * kGiB + 8, 4128, 0},
        {"BeyondTheAddressSpace", (std::uintptr_t{1} << 47) - 4096, 4128, 0},
        {"NoMemoryForTheLeaf", 9 * kGiB, 4128, 1},
        {"NoMemoryForTheSecondLeaf", 7 * kGiB - 2048, 925152, 1},  // the first is the large chunk's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        platform::testing::FailNextPageMappings(c.mMappingFailures);
        EXPECT_FALSE(mMap.Insert(0, c.mBase, c.mChunkSize, 32));
        platform::testing::FailNextPageMappings(0);
        EXPECT_EQ(mMap.Find(0, At(c.mBase + 64), 32), 0u);
    }
    EXPECT_TRUE(mMap.Insert(0, 9 * kGiB, 4128, 32));
    EXPECT_EQ(mMap.Find(0, At(9 * kGiB + 64), 32), 9 * kGiB);
}

TEST_F(ChunkMapTest, ClearForgetsEveryChunk) {
    mMap.Clear();
    EXPECT_EQ(mMap.Find(0, At(kFirst), 48), 0u);
    EXPECT_EQ(mMap.Find(1, At(kFirst), 4128), 0u);
    EXPECT_EQ(mMap.Find(0, At(kLarge), 8192), 0u);
}

}  // namespace
}  // namespace velmora::utility::impl
