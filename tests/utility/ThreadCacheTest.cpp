// Each thread's block cache in front of the managers: what an ending thread hands back, blocks
// that change threads, disposals after a cache is gone, and the cache's bound.
#include "velmora/utility/SmallBlockAllocator.h"

#include "platform/ThreadExit.h"
#include "tests/support/AllocatorProbe.h"
#include "utility/src/ThreadCache.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velmora::utility
