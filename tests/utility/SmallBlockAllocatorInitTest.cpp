// The allocator while it is being built: a fresh process whose builder is held before the
// allocator becomes ready.
#include "velmora/utility/SmallBlockAllocator.h"

#include "utility/src/SmallBlockAllocatorImpl.h"
#include "utility/src/ThreadCache.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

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

TEST(SmallBlockAllocatorInitTest, CallersDuringInitialisationAreServedByTheHeapWithoutWaiting) {
    ASSERT_EQ(impl::S_initState.load(), impl::kNotInitialized)
        << "something in this program allocated before the test; it needs a fresh allocator";
    impl::SetInitializationPauseHook(&HoldBuilder);

    void* builderBlock = nullptr;
    std::thread builder([&] { builderBlock = sba::Allocate(16); });
    {
        std::unique_lock<std::mutex> lock(gMutex);
        gChanged.wait(lock, [] { return gBuilderPaused; });
    }
    EXPECT_EQ(impl::S_initState.load(), impl::kInitializing);
    void* early = sba::Allocate(16);  // returns at once, from the aligned heap
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(sba::GetActualAllocationSize(16), 16u);
    EXPECT_EQ(sba::GetActualAllocationSize(0), 0u);

    {
        std::lock_guard<std::mutex> lock(gMutex);
        gBuilderMayGo = true;
    }
    gChanged.notify_all();
    builder.join();
    impl::SetInitializationPauseHook(nullptr);

    EXPECT_EQ(impl::S_initState.load(), impl::kInitialized);
    EXPECT_EQ(sba::GetActualAllocationSize(16), 16u);
    EXPECT_EQ(sba::GetActualAllocationSize(0), 4u);
    // No manager knows the early block, so it goes back to the heap, not into this thread's
    // cache; ASan checks the pairing.
    sba::Dispose(early, 16);
    EXPECT_EQ(impl::tThreadCache->CountOf(impl::kSizeClassIndex[16]), 0u);
    sba::Dispose(builderBlock, 16);
}

}  // namespace
}  // namespace velmora::utility
