// A build of the managers that fails: a fresh process whose standard heap refuses the first
// manager's bookkeeping.
#include "velmora/utility/SmallBlockAllocator.h"

#include "memory/src/SmallBlockAllocatorImpl.h"
#include "tests/support/RefusingOperatorNew.h"

#include <gtest/gtest.h>

#include <new>

namespace velmora::utility {
namespace {

namespace sba = SmallBlockAllocator;

TEST(SmallBlockAllocatorInitFailureTest, FailedBuildReachesTheFirstCallerAndLeavesEveryLaterOneToTheHeap) {
    ASSERT_EQ(impl::S_initState.load(), impl::kNotInitialized)
        << "something in this program allocated before the test; it needs a fresh allocator";
    testing::RefuseNewAfter(0);  // the 4-byte class reserves room for its chunk pointers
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
