// A build of the managers that fails: a fresh process whose standard heap refuses the first
// manager's bookkeeping.
#include "velmora/utility/SmallBlockAllocator.h"

#include "utility/src/SmallBlockAllocatorImpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> gRefuseNextNew{false};
}  // namespace

void* operator new(std::size_t inSize) {
    if (gRefuseNextNew.exchange(false)) throw std::bad_alloc();
    if (void* block = std::malloc(inSize != 0 ? inSize : 1)) return block;
    throw std::bad_alloc();
}
void operator delete(void* inBlock) noexcept { std::free(inBlock); }
void operator delete(void* inBlock, std::size_t) noexcept { std::free(inBlock); }

namespace velmora::utility {
namespace {

namespace sba = SmallBlockAllocator;

TEST(SmallBlockAllocatorInitFailureTest, FailedBuildReachesTheFirstCallerAndLeavesEveryLaterOneToTheHeap) {
    ASSERT_EQ(impl::S_initState.load(), impl::kNotInitialized)
        << "something in this program allocated before the test; it needs a fresh allocator";
    gRefuseNextNew = true;  // the 4-byte class reserves room for its chunk pointers
    EXPECT_THROW(static_cast<void>(sba::Allocate(16)), std::bad_alloc);
    EXPECT_EQ(impl::S_initState.load(), impl::kInitializing);

    void* block = sba::Allocate(16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(sba::GetActualAllocationSize(0), 0u);
    EXPECT_EQ(sba::GetActualAllocationSize(4128), 4128u);
    sba::Dispose(block, 16);  // to the heap; AddressSanitizer checks the pairing
    EXPECT_EQ(impl::S_initState.load(), impl::kInitializing);
}

}  // namespace
}  // namespace velmora::utility
