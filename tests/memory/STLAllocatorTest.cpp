// The allocator adapter and the library's strings over it, seen from the managers.
#include "velmora/utility/SmallBlockAllocator.h"

#include "velmora/UTFString.h"
#include "platform/base/AlignedHeap.h"
#include "tests/support/AllocatorProbe.h"
#include "memory/src/SmallBlockAllocatorImpl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace velmora::utility {
namespace {

using Probe = impl::AllocatorManagerAccess;
using SmallBlockAllocator::STLAllocator;

// Blocks in use in each of the 71 size classes, in catalogue order (the chunk-level managers
// change with the chunks the classes take), with this thread's cache given back first.
std::vector<long> BlocksInUse() {
    // A cached block still counts as in use with its manager, so an earlier disposal on this
    // thread would otherwise shift the counts.
    impl::FlushThreadCache();
    std::vector<long> inUse;
    impl::ForEachManager([&](auto& inManager) { inUse.push_back(Probe::BlocksInUse(inManager)); });
    // Cuts the 73 entries to 71, dropping the 4128 and 66080 chunk managers, which come last.
    inUse.resize(impl::kSizeClassCount);
    return inUse;
}

// Callers index a 71-entry vector with the result, so the size must be the exact block size of a
// class: 48 gives 5, while 4128 gives 71 and a miss 73.
std::size_t IndexOfClass(unsigned int inBlockSize) {
    for (std::size_t i = 0; i < impl::kCatalogue.size(); ++i)
        if (impl::kCatalogue[i].mBlockSize == inBlockSize) return i;
    return impl::kCatalogue.size();
}

class STLAllocatorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(impl::EnsureInitialized()); }
};

template <class Text>
void ShortTextTakesNoBlockAndGrowthTakesOne() {
    const std::vector<long> before = BlocksInUse();
    Text text(3, 'a');
    EXPECT_EQ(BlocksInUse(), before);

    // Three characters plus capacity() more can never fit in the capacity, so this forces a
    // reallocation whatever the inline size is.
    text.append(text.capacity(), 'b');
    // The block also holds the terminator: a capacity of 30 in 2-byte units needs 31 * 2 = 62
    // bytes, which the 64-byte class serves.
    const unsigned int bytes = static_cast<unsigned int>((text.capacity() + 1) * sizeof(typename Text::value_type));
    std::vector<long> expected = before;
    ++expected[IndexOfClass(SmallBlockAllocator::GetActualAllocationSize(bytes))];
    EXPECT_EQ(BlocksInUse(), expected);

    text = Text();
    text.shrink_to_fit();
    EXPECT_EQ(BlocksInUse(), before);
}

TEST_F(STLAllocatorTest, ShortStringTakesNoBlockAndItsFirstGrowthTakesOne) {
    {
        SCOPED_TRACE("UTF16String");
        ShortTextTakesNoBlockAndGrowthTakesOne<UTF16String>();
    }
    {
        SCOPED_TRACE("UTF8String");
        ShortTextTakesNoBlockAndGrowthTakesOne<UTF8String>();
    }
}

TEST_F(STLAllocatorTest, ZeroElementsGetABlockOfTheSmallestClass) {
    STLAllocator<unsigned short> allocator;
    unsigned short* block = allocator.allocate(0);
    ASSERT_NE(block, nullptr);
    EXPECT_NE(Probe::FindChunk(*impl::S_managerStorage<0>.Get(), block), nullptr);
    allocator.deallocate(block, 0);
}

TEST_F(STLAllocatorTest, SwapAndMoveKeepTheBuffers) {
    // Both need blocks of their own, since text stored inside the object would change address on a
    // swap or move.
    UTF16String left(100, 'l');
    UTF16String right(200, 'r');
    const unsigned short* leftBuffer = left.data();
    const unsigned short* rightBuffer = right.data();
    left.swap(right);
    EXPECT_EQ(left.data(), rightBuffer);
    EXPECT_EQ(right.data(), leftBuffer);

    UTF16String moved(std::move(left));
    EXPECT_EQ(moved.data(), rightBuffer);
    right = std::move(moved);
    EXPECT_EQ(right.data(), rightBuffer);
    EXPECT_EQ(right.size(), 200u);
}

TEST_F(STLAllocatorTest, CountAboveMaxSizeThrowsBeforeAnyBlockIsTaken) {
    const std::vector<long> before = BlocksInUse();
    STLAllocator<unsigned short> wide;
    STLAllocator<unsigned char> narrow;
    // Byte counts are 32 bits wide: 4294967295 / 2 rounds down to 2147483647. One element more is
    // 2147483648 * 2 = 4294967296 bytes, which would wrap to 0.
    EXPECT_EQ(wide.max_size(), 2147483647u);
    EXPECT_EQ(narrow.max_size(), 4294967295u);
    // Narrowed to 32 bits, both counts would ask for a small block.
    EXPECT_THROW(static_cast<void>(wide.allocate(wide.max_size() + 1)), std::bad_array_new_length);
    EXPECT_THROW(static_cast<void>(narrow.allocate(narrow.max_size() + 1)), std::bad_array_new_length);
    EXPECT_EQ(BlocksInUse(), before);
}

TEST_F(STLAllocatorTest, NullFromTheAllocatorIsBadAlloc) {
    STLAllocator<unsigned char> allocator;
    platform::testing::FailNextAlignedAllocations(1);
    // 10000 bytes is above the 8192-byte class and below the large sizes a thread's cache keeps,
    // so the request must reach the failing heap.
    EXPECT_THROW(static_cast<void>(allocator.allocate(10000)), std::bad_alloc);
    platform::testing::FailNextAlignedAllocations(0);
}

TEST_F(STLAllocatorTest, AdaptersAreInterchangeable) {
    STLAllocator<unsigned short> wide;
    STLAllocator<unsigned char> narrow(wide);
    EXPECT_TRUE(wide == narrow);
    unsigned char* block = narrow.allocate(40);
    // Equal adapters must free each other's blocks. The count has to match the allocation, as 40
    // bytes leads to the 48-byte class.
    STLAllocator<unsigned char>(wide).deallocate(block, 40);
}

}  // namespace
}  // namespace velmora::utility
