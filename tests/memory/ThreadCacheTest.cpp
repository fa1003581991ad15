// Each thread's block cache in front of the managers: what an ending thread hands back, blocks
// that change threads, disposals after a cache is gone, and the cache's bound.
#include "velmora/utility/SmallBlockAllocator.h"

#include "platform/base/AlignedHeap.h"
#include "platform/base/ThreadExit.h"
#include "tests/support/AllocatorProbe.h"
#include "memory/src/ThreadCache.h"

#include <gtest/gtest.h>
#if defined(VELMORA_WITH_ASAN)
#include <sanitizer/asan_interface.h>
#endif

#include <cstring>
#include <latch>
#include <semaphore>
#include <thread>
#include <vector>

namespace velmora::utility {
namespace {

namespace sba = SmallBlockAllocator;
using Probe = impl::AllocatorManagerAccess;

// Blocks in use in the size class that serves inSize, with this thread's cache handed back first.
long InUse(unsigned int inSize) {
    impl::FlushThreadCache();
    long inUse = -1;
    const unsigned int blockSize = sba::GetActualAllocationSize(inSize);
    std::size_t index = 0;
    impl::ForEachManager([&](auto& inManager) {
        if (index++ < impl::kSizeClassCount && inManager.BlockSize() == blockSize) inUse = Probe::BlocksInUse(inManager);
    });
    return inUse;
}

void ExpectAllManagersAtRest() {
    impl::ForEachManager([](auto& inManager) {
        SCOPED_TRACE(inManager.BlockSize());
        EXPECT_EQ(Probe::CheckAtRest(inManager), "");
    });
}

class ThreadCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(impl::EnsureInitialized()); }
};

TEST_F(ThreadCacheTest, ThreadThatEndsHandsEveryCachedBlockBack) {
    const unsigned int sizes[] = {0, 4, 5, 24, 48, 200, 1000, 4000, 8192};
    std::vector<long> before;
    for (unsigned int size : sizes) before.push_back(InUse(size));
    std::thread([&] {
        std::vector<void*> blocks;
        for (int round = 0; round < 3; ++round) {
            for (unsigned int size : sizes)
                for (int i = 0; i < 50; ++i) blocks.push_back(sba::Allocate(size));
            std::size_t next = 0;
            for (unsigned int size : sizes)
                for (int i = 0; i < 50; ++i) sba::Dispose(blocks[next++], size);
            blocks.clear();
        }
        EXPECT_GT(impl::tThreadCache->CountOf(impl::kSizeClassIndex[48]), 0u);
    }).join();
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        SCOPED_TRACE(sizes[i]);
        EXPECT_EQ(InUse(sizes[i]), before[i]);
    }
    ExpectAllManagersAtRest();
}

TEST_F(ThreadCacheTest, BlockFreedOnAnotherThreadIsReusedOnlyThere) {
    const long before = InUse(48);
    auto* block = static_cast<unsigned char*>(sba::Allocate(48));
    std::binary_semaphore held(0);
    std::binary_semaphore checked(0);
    std::thread other([&] {
        sba::Dispose(block, 48);
        auto* again = static_cast<unsigned char*>(sba::Allocate(48));
        EXPECT_EQ(again, block);
        std::fill(again, again + 48, 0x5A);
        sba::Dispose(again, 48);
        held.release();
        checked.acquire();
    });
    held.acquire();
    // While the other thread's cache holds it, this thread never gets it, even through refills.
    std::vector<void*> mine;
    for (std::uint32_t i = 0; i <= impl::CacheLimitOf(48) + 1; ++i) {
        mine.push_back(sba::Allocate(48));
        EXPECT_NE(mine.back(), block);
    }
    for (void* b : mine) sba::Dispose(b, 48);
    checked.release();
    other.join();
    EXPECT_EQ(InUse(48), before);
    ExpectAllManagersAtRest();
}

// A thread-exit routine of the test's own, which disposes once the thread's cache is gone.
struct LateDisposal {
    void* mBlock = nullptr;
    bool mCacheWasGone = false;
};
platform::ThreadExitSlot gLateSlot;

void DisposeLate(void* inValue) {
    auto* late = static_cast<LateDisposal*>(inValue);
    // Routines run in no fixed order; one that arms again runs after the rest of the round.
    if (impl::tThreadCache != &impl::S_retiredCache) {
        gLateSlot.Arm(inValue);
        return;
    }
    late->mCacheWasGone = true;
    sba::Dispose(late->mBlock, 64);
    sba::Dispose(sba::Allocate(24), 24);
}

TEST_F(ThreadCacheTest, DisposalAfterTheCacheIsGoneGoesStraightToTheManager) {
    ASSERT_TRUE(gLateSlot.Create(&DisposeLate));
    const long before64 = InUse(64);
    const long before24 = InUse(24);
    LateDisposal late;
    std::thread([&] {
        late.mBlock = sba::Allocate(64);
        sba::Dispose(sba::Allocate(64), 64);  // the cache holds a block when the thread ends
        ASSERT_TRUE(gLateSlot.Arm(&late));
    }).join();
    EXPECT_TRUE(late.mCacheWasGone);
    EXPECT_EQ(InUse(64), before64);
    EXPECT_EQ(InUse(24), before24);
    ExpectAllManagersAtRest();
}

TEST_F(ThreadCacheTest, ThreadThatOnlyFreesKeepsNoMoreThanItsBound) {
    constexpr int kBlocks = 500;
    std::vector<void*> blocks;
    for (int i = 0; i < kBlocks; ++i) blocks.push_back(sba::Allocate(64));
    const long handedOut = InUse(64);
    std::latch freed(1);
    std::binary_semaphore checked(0);
    std::uint32_t kept = 0;
    std::thread freer([&] {
        for (void* block : blocks) {
            sba::Dispose(block, 64);
            kept = std::max(kept, impl::tThreadCache->CountOf(impl::kSizeClassIndex[64]));
        }
        freed.count_down();
        checked.acquire();
    });
    freed.wait();
    EXPECT_LE(kept, impl::CacheLimitOf(64));
    EXPECT_LE(InUse(64) - (handedOut - kBlocks), static_cast<long>(impl::CacheLimitOf(64)));
    checked.release();
    freer.join();
    EXPECT_EQ(InUse(64), handedOut - kBlocks);
    ExpectAllManagersAtRest();
}

// Large blocks ------------------------------------------------------------------------------

TEST_F(ThreadCacheTest, LargeRequestsGetFourSizesPerDoubling) {
    struct Case {
        const char* mName;
        unsigned int mSize;
        std::uint32_t mCapacity;
    };
    constexpr Case kCases[] = {
        {"JustAboveTheClasses", 8193, 0},  {"AtTheLowerBound", 16384, 0},  {"PastTheLowerBound", 16385, 20480},
        {"OnAStep", 20480, 20480},         {"PastAStep", 20481, 24576},    {"BelowAPower", 131071, 131072},
        {"OnAPower", 131072, 131072},      {"PastAPower", 131073, 163840}, {"MediumChunk", 66080, 0},
        {"AtTheUpperBound", 524288, 524288}, {"PastTheUpperBound", 524289, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(impl::IsLargeBlockRequest(c.mSize), c.mCapacity != 0);
        if (c.mCapacity != 0) EXPECT_EQ(impl::LargeCapacityOf(c.mSize), c.mCapacity);
    }
}

TEST_F(ThreadCacheTest, FreedLargeBlockServesTheNextRequestOfItsSizeWithoutTheHeap) {
    void* block = sba::Allocate(130000);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, 130000);
    sba::Dispose(block, 130000);
    EXPECT_EQ(impl::tThreadCache->LargeCount(), 1u);
    platform::testing::FailNextAlignedAllocations(1);
    EXPECT_EQ(sba::Allocate(131073), nullptr);  // another size: the heap, which fails
    void* again = sba::Allocate(131072);         // the same size: the kept block
    platform::testing::FailNextAlignedAllocations(0);
    EXPECT_EQ(again, block);
    std::memset(again, 0xA5, 131072);
    sba::Dispose(again, 131072);
    impl::FlushThreadCache();
    EXPECT_EQ(impl::tThreadCache->LargeCount(), 0u);
    EXPECT_EQ(impl::tThreadCache->LargeBytes(), 0u);
}

TEST_F(ThreadCacheTest, LargeBlockGivenBackWithALargerSizeIsNotKept) {
    // Any size above the classes used to take a heap block back; one of a larger step must not
    // make it serve requests it is too small for.
    void* block = sba::Allocate(20000);
    sba::Dispose(block, 500000);
    EXPECT_EQ(impl::tThreadCache->LargeCount(), 0u);
}

TEST_F(ThreadCacheTest, ThreadKeepsFewLargeBlocksAndGivesTheOldestBack) {
    const unsigned int sizes[] = {20000, 40000, 100000, 300000, 500000, 30000};
    std::vector<void*> blocks;
    for (unsigned int size : sizes) blocks.push_back(sba::Allocate(size));
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        sba::Dispose(blocks[i], sizes[i]);
        EXPECT_LE(impl::tThreadCache->LargeCount(), impl::kLargeSlots);
        EXPECT_LE(impl::tThreadCache->LargeBytes(), impl::kLargeBytesKept);
    }
    // Four slots: the two disposed first went back to make room.
    EXPECT_EQ(impl::tThreadCache->LargeCount(), 4u);
    platform::testing::FailNextAlignedAllocations(2);
    EXPECT_EQ(sba::Allocate(20000), nullptr);
    EXPECT_EQ(sba::Allocate(40000), nullptr);
    platform::testing::FailNextAlignedAllocations(0);
    for (std::size_t i = 2; i < std::size(sizes); ++i) EXPECT_EQ(sba::Allocate(sizes[i]), blocks[i]);
    // 448 KiB more would pass 1 MiB: the oldest go back until it fits.
    for (std::size_t i = 2; i < std::size(sizes); ++i) sba::Dispose(blocks[i], sizes[i]);
    void* big = sba::Allocate(450000);
    sba::Dispose(big, 450000);
    EXPECT_EQ(impl::tThreadCache->LargeBytes(),
              impl::LargeCapacityOf(500000) + impl::LargeCapacityOf(30000) + impl::LargeCapacityOf(450000));
    impl::FlushThreadCache();
}

TEST_F(ThreadCacheTest, LargeBlockIdleThroughManyTripsToAManagerGoesBack) {
    std::thread([] {
        sba::Dispose(sba::Allocate(100000), 100000);
        ASSERT_EQ(impl::tThreadCache->LargeCount(), 1u);
        // One block more than the 8192-byte class keeps: each round goes to its manager at least
        // twice, for a refill and for an overflow.
        std::vector<void*> held(impl::CacheLimitOf(8192) + 1);
        std::uint32_t rounds = 0;
        for (; impl::tThreadCache->LargeCount() != 0 && rounds <= impl::kLargeIdleTicks; ++rounds) {
            for (void*& block : held) block = sba::Allocate(8192);
            for (void* block : held) sba::Dispose(block, 8192);
        }
        EXPECT_EQ(impl::tThreadCache->LargeCount(), 0u);
        EXPECT_GT(rounds, impl::kLargeIdleTicks / 4);  // not at once
    }).join();
}

#if defined(VELMORA_WITH_ASAN)
TEST_F(ThreadCacheTest, LargeBlocksArePoisonedPastTheRequestAndWhileKept) {
    auto* block = static_cast<unsigned char*>(sba::Allocate(130000));
    EXPECT_FALSE(__asan_address_is_poisoned(block + 129999));
    EXPECT_TRUE(__asan_address_is_poisoned(block + 130000));  // within the heap's 131072 bytes
    sba::Dispose(block, 130000);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    auto* again = static_cast<unsigned char*>(sba::Allocate(131000));
    ASSERT_EQ(again, block);
    EXPECT_FALSE(__asan_address_is_poisoned(again + 130999));
    EXPECT_TRUE(__asan_address_is_poisoned(again + 131000));
    EXPECT_DEATH(again[131000] = 1, "use-after-poison");
    sba::Dispose(again, 131000);
    impl::FlushThreadCache();
}
#endif

}  // namespace
}  // namespace velmora::utility
