// The allocator while it is being built: a fresh process whose builder is held before the
// allocator becomes ready.
#include "velmora/utility/SmallBlockAllocator.h"

#include "memory/src/SmallBlockAllocatorImpl.h"
#include "memory/src/ThreadCache.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace velmora::utility {
namespace {

namespace sba = SmallBlockAllocator;

std::mutex gMutex;
std::condition_variable gChanged;
bool gBuilderPaused = false;
bool gBuilderMayGo = false;

void HoldBuilder() {
    std::unique_lock<std::mutex> lock(gMutex);
    gBuilderPaused = true;
    gChanged.notify_all();
    gChanged.wait(lock, [] { return gBuilderMayGo; });
}

void WaitForHeldBuilder() {
    std::unique_lock<std::mutex> lock(gMutex);
    gChanged.wait(lock, [] { return gBuilderPaused; });
}

void LetBuilderGo(std::thread& ioBuilder) {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gBuilderMayGo = true;
    }
    gChanged.notify_all();
    ioBuilder.join();
    impl::SetInitializationPauseHook(nullptr);
}

TEST(SmallBlockAllocatorInitTest, CallersDuringInitialisationAreServedByTheHeapWithoutWaiting) {
    ASSERT_EQ(impl::S_initState.load(), impl::kNotInitialized)
        << "something in this program allocated before the test; it needs a fresh allocator";
    impl::SetInitializationPauseHook(&HoldBuilder);

    void* builderBlock = nullptr;
    std::thread builder([&] { builderBlock = sba::Allocate(16); });
    WaitForHeldBuilder();
    EXPECT_EQ(impl::S_initState.load(), impl::kInitializing);
    void* early = sba::Allocate(16);  // returns at once, from the aligned heap
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(sba::GetActualAllocationSize(16), 16u);
    EXPECT_EQ(sba::GetActualAllocationSize(0), 0u);

    LetBuilderGo(builder);

    EXPECT_EQ(impl::S_initState.load(), impl::kInitialized);
    EXPECT_EQ(sba::GetActualAllocationSize(16), 16u);
    EXPECT_EQ(sba::GetActualAllocationSize(0), 4u);
    // No manager knows the early block, so it goes back to the heap, not into this thread's
    // cache; ASan checks the pairing.
    sba::Dispose(early, 16);
    EXPECT_EQ(impl::tThreadCache->CountOf(impl::kSizeClassIndex[16]), 0u);
    sba::Dispose(builderBlock, 16);
}

TEST(SmallBlockAllocatorInitTest, EarlyBlocksFreedOnOtherThreadsGoToTheHeapAndCachingResumes) {
    ASSERT_EQ(impl::S_initState.load(), impl::kNotInitialized)
        << "something in this program allocated before the test; it needs a fresh allocator";
    impl::SetInitializationPauseHook(&HoldBuilder);
    std::thread builder([] { sba::Dispose(sba::Allocate(16), 16); });
    WaitForHeldBuilder();
    // Every thread takes early blocks of several classes while the builder is held.
    constexpr int kThreads = 4;
    constexpr unsigned int kSizes[] = {0, 16, 48, 200, 4000, 8192};
    std::vector<std::vector<std::pair<void*, unsigned int>>> early(kThreads);
    std::vector<std::thread> takers;
    for (int t = 0; t < kThreads; ++t) {
        takers.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
                for (unsigned int size : kSizes) early[t].emplace_back(sba::Allocate(size), size);
        });
    }
    for (std::thread& taker : takers) taker.join();
    EXPECT_EQ(impl::S_earlyBlocks.mCount.load(), kThreads * 20 * std::ssize(kSizes));
    LetBuilderGo(builder);
    ASSERT_EQ(impl::S_initState.load(), impl::kInitialized);

    // Each thread frees another's early blocks between blocks of the managers; only the latter
    // are cached.
    std::vector<std::thread> freers;
    for (int t = 0; t < kThreads; ++t) {
        freers.emplace_back([&, t] {
            for (const auto& [block, size] : early[(t + 1) % kThreads]) {
                sba::Dispose(sba::Allocate(size), size);
                const std::uint32_t cached = impl::tThreadCache->CountOf(impl::kSizeClassIndex[size]);
                sba::Dispose(block, size);
                EXPECT_EQ(impl::tThreadCache->CountOf(impl::kSizeClassIndex[size]), cached) << size;
            }
        });
    }
    for (std::thread& freer : freers) freer.join();
    EXPECT_EQ(impl::S_earlyBlocks.mCount.load(), 0);
    void* block = sba::Allocate(48);
    const std::uint32_t before = impl::tThreadCache->CountOf(impl::kSizeClassIndex[48]);
    sba::Dispose(block, 48);
    EXPECT_EQ(impl::tThreadCache->CountOf(impl::kSizeClassIndex[48]), before + 1);
}

}  // namespace
}  // namespace velmora::utility
