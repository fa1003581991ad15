// The allocator front: routing, sizes, alignment and the managers of the library at rest.
#include "velmora/utility/SmallBlockAllocator.h"

#include "platform/base/AlignedHeap.h"
#include "tests/support/AllocatorProbe.h"
#include "memory/src/SmallBlockAllocatorImpl.h"

#include <gtest/gtest.h>
#if defined(VELMORA_WITH_ASAN)
#include <sanitizer/asan_interface.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace velmora::utility {
namespace {

namespace sba = SmallBlockAllocator;
using Probe = impl::AllocatorManagerAccess;

// The block size of the manager that serves inSize, 0 for the aligned heap.
unsigned int ServingBlockSize(unsigned int inSize) {
    AllocatorInterface* manager = impl::ChooseManager(inSize);
    return manager != nullptr ? manager->BlockSize() : 0;
}

void ExpectAllManagersAtRest() {
    impl::ForEachManager([](auto& inManager) {
        SCOPED_TRACE(inManager.BlockSize());
        // CheckAtRest returns an empty text when it finds nothing amiss, so a failure prints its
        // finding next to the block size from the trace.
        EXPECT_EQ(Probe::CheckAtRest(inManager), "");
    });
}

// Gives its blocks back from its destructor, which runs at exit after main has returned; a block
// its manager does not take back then ends the program with a failure.
struct DisposedAtExit {
    ~DisposedAtExit() {
        // Goes to the manager directly, as its result tells whether the block was taken back. Each
        // size needs a manager, since ChooseManager gives null above 8192 except for 66080. The
        // program aborts because test results are no longer reported after main.
        for (const auto& [block, size] : mBlocks)
            if (!impl::ChooseManager(size)->DisposeBlock(block, size)) std::abort();
    }
    std::vector<std::pair<void*, unsigned int>> mBlocks;
};
DisposedAtExit gDisposedAtExit;

class SmallBlockAllocatorTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, which would otherwise reach for managers that were
    // not built.
    void SetUp() override { ASSERT_TRUE(impl::EnsureInitialized()); }
};

TEST_F(SmallBlockAllocatorTest, CatalogueListsTheSeventyThreeManagers) {
    struct Row {
        const char* mName;
        // An inclusive range of block sizes. Rows with one size use step 1 rather than 0, which
        // would keep the loop below from ending.
        unsigned int mFirst, mLast, mStep;
        unsigned int mChunk, mSuperChunk, mKept;
    };
    const Row rows[] = {
        {"4", 4, 4, 1, 4128, 66080, 1},
        {"8", 8, 8, 1, 4128, 66080, 1},
        {"16To32", 16, 32, 8, 4128, 66080, 1},
        {"48To128", 48, 128, 16, 4128, 66080, 1},
        {"144To256", 144, 256, 16, 4128, 66080, 0},
        {"288To512", 288, 512, 32, 4128, 66080, 0},
        {"640To896", 640, 896, 128, 4128, 66080, 0},
        {"1024", 1024, 1024, 1, 4128, 66080, 1},
        {"1152To4096", 1152, 4096, 128, 66080, 925152, 0},
        {"4352To8192", 4352, 8192, 256, 66080, 925152, 0},
        {"Chunks4128", 4128, 4128, 1, 66080, 925152, 1},
        {"Chunks66080", 66080, 66080, 1, 925152, 925152, 1},
    };
    std::size_t index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        // index runs on across the rows, so they must follow catalogue order without gaps. Row
        // 16To32 covers 16, 24 and 32, which are indices 2 to 4.
        for (unsigned int b = row.mFirst; b <= row.mLast; b += row.mStep, ++index) {
            ASSERT_LT(index, impl::kCatalogue.size());
            const impl::ManagerSpec& spec = impl::kCatalogue[index];
            EXPECT_EQ(spec.mBlockSize, b);
            EXPECT_EQ(spec.mChunkSize, row.mChunk);
            EXPECT_EQ(spec.mSuperChunkSize, row.mSuperChunk);
            EXPECT_EQ(spec.mKeptChunks, row.mKept);
        }
    }
    EXPECT_EQ(index, 73u);
    std::size_t built = 0;
    // The walk over the managers must keep catalogue order too, as tests pair its n-th manager
    // with the n-th entry.
    impl::ForEachManager([&](auto& inManager) { EXPECT_EQ(inManager.BlockSize(), impl::kCatalogue[built++].mBlockSize); });
    EXPECT_EQ(built, 73u);
}

TEST_F(SmallBlockAllocatorTest, RoutesEachSizeToItsManagerOrTheHeap) {
    struct Case {
        const char* mName;
        unsigned int mSize;
        unsigned int mServedBy;  // 0: the aligned heap
        unsigned int mActual;
    };
    // A chunk size is served only on an exact match: 4128 has its own manager, while 4127 and 4129
    // both go on to the 4352-byte class. The same holds around 66080, whose neighbours go to the
    // heap and so are not rounded up.
    const Case cases[] = {
        {"Zero", 0, 4, 4},           {"Five", 5, 8, 8},           {"Nine", 9, 16, 16},
        {"Seventeen", 17, 24, 24},   {"ThirtyThree", 33, 48, 48}, {"Past256", 257, 288, 288},
        {"Past512", 513, 640, 640},  {"Past4096", 4097, 4352, 4352},
        {"BelowChunk", 4127, 4352, 4352}, {"Chunk", 4128, 4128, 4128}, {"AboveChunk", 4129, 4352, 4352},
        {"LargestClass", 8192, 8192, 8192}, {"PastClasses", 8193, 0, 8193},
        {"BelowMediumChunk", 66079, 0, 66079}, {"MediumChunk", 66080, 66080, 66080},
        {"AboveMediumChunk", 66081, 0, 66081}, {"LargeChunk", 925152, 0, 925152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(ServingBlockSize(c.mSize), c.mServedBy);
        EXPECT_EQ(sba::GetActualAllocationSize(c.mSize), c.mActual);
        void* block = sba::Allocate(c.mSize);
        ASSERT_NE(block, nullptr);
        // Fills the whole reported size, 8 bytes for a request of 5, so a block smaller than
        // reported would be overrun here.
        std::memset(block, 0xA5, c.mActual);
        if (c.mServedBy != 0) {
            // The manager itself takes it back, so it served it.
            EXPECT_TRUE(impl::ChooseManager(c.mSize)->DisposeBlock(block, c.mSize));
        } else {
            sba::Dispose(block, c.mSize);
        }
    }
}

TEST_F(SmallBlockAllocatorTest, EverySizeClassOwnsTheSizesUpToItsBlockSize) {
    unsigned int previous = 0;
    for (std::size_t i = 0; i < impl::kSizeClassCount; ++i) {
        const unsigned int b = impl::kCatalogue[i].mBlockSize;
        SCOPED_TRACE(b);
        // A class begins one byte above the previous block size: after 16, the 24-byte class owns
        // 17 to 24. The first also owns 0.
        const unsigned int firstOwned = i == 0 ? 0 : previous + 1;
        EXPECT_EQ(sba::GetActualAllocationSize(firstOwned), b);
        EXPECT_EQ(sba::GetActualAllocationSize(b), b);
        if (i > 0) EXPECT_EQ(sba::GetActualAllocationSize(previous), previous);
        previous = b;
    }
}

TEST_F(SmallBlockAllocatorTest, BlocksAreAlignedByTheirClass) {
    for (std::size_t i = 0; i < impl::kManagerCount; ++i) {
        const unsigned int b = impl::kCatalogue[i].mBlockSize;
        SCOPED_TRACE(b);
        // The largest of 16, 8 and 4 that divides the block size: 48 gives 16, 24 gives 8, 4 gives
        // 4.
        const std::uintptr_t alignment = b % 16 == 0 ? 16 : b % 8 == 0 ? 8 : 4;
        std::vector<void*> blocks;
        // All three stay allocated together, or each round could get the same address again and
        // prove nothing about its neighbours.
        for (int n = 0; n < 3; ++n) {
            blocks.push_back(sba::Allocate(b));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks.back()) % alignment, 0u);
        }
        for (void* block : blocks) sba::Dispose(block, b);
    }
    void* heap = sba::Allocate(10000);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(heap) % 16, 0u);
    sba::Dispose(heap, 10000);
    ExpectAllManagersAtRest();
}

TEST_F(SmallBlockAllocatorTest, SizeClassChunksAreBlocksOfTheChunkManagers) {
    void* small = sba::Allocate(144);
    void* large = sba::Allocate(8192);
    AllocatorChunk* smallChunk = nullptr;
    AllocatorChunk* largeChunk = nullptr;
    impl::ForEachManager([&](auto& inManager) {
        if (inManager.BlockSize() == 144) smallChunk = Probe::FindChunk(inManager, small);
        if (inManager.BlockSize() == 8192) largeChunk = Probe::FindChunk(inManager, large);
    });
    ASSERT_NE(smallChunk, nullptr);
    ASSERT_NE(largeChunk, nullptr);
    // The chunk is itself looked up as a block: 144-byte blocks lie in 4128-byte chunks, which lie
    // in 66080-byte ones. Blocks of 8192 start one level up, in the 66080-byte chunks.
    EXPECT_NE(Probe::FindChunk(*impl::S_manager4128P, smallChunk), nullptr);
    EXPECT_NE(Probe::FindChunk(*impl::S_manager66080P, largeChunk), nullptr);
    // Their classes keep no chunk: disposing gives the chunks back down the nesting.
    sba::Dispose(small, 144);
    sba::Dispose(large, 8192);
    ExpectAllManagersAtRest();
}

TEST_F(SmallBlockAllocatorTest, BlocksGoBackToTheirManagersFromExitTimeDestructors) {
    for (unsigned int size : {24u, 640u, 4128u, 8192u, 66080u}) gDisposedAtExit.mBlocks.emplace_back(sba::Allocate(size), size);
    SUCCEED() << "checked when the program exits";
}

TEST_F(SmallBlockAllocatorTest, DisposingNullHasNoEffect) {
    // Covers classes, both chunk managers and the heap, since null must be harmless on each route.
    for (unsigned int size : {0u, 16u, 4128u, 66080u, 100000u}) {
        SCOPED_TRACE(size);
        sba::Dispose(nullptr, size);
    }
    ExpectAllManagersAtRest();
}

TEST_F(SmallBlockAllocatorTest, HeapFailureGivesNullOnlyAboveTheClasses) {
    platform::testing::FailNextAlignedAllocations(1);
    // The front reports failure as null instead of throwing. 10000 is too small for the thread's
    // kept large blocks, so the armed failure is sure to be met.
    EXPECT_EQ(sba::Allocate(10000), nullptr);
    platform::testing::FailNextAlignedAllocations(0);
    void* block = sba::Allocate(10000);
    EXPECT_NE(block, nullptr);
    sba::Dispose(block, 10000);
}

TEST_F(SmallBlockAllocatorTest, SnapshotReportsNothing) {
    sba::Metrics::Snapshot snapshot;
    unsigned char before[sizeof(snapshot)];
    // A byte pattern that is not zero shows even a clearing of the structure, and memcmp covers
    // its padding as well.
    std::memset(&snapshot, 0x5C, sizeof(snapshot));
    std::memcpy(before, &snapshot, sizeof(snapshot));
    EXPECT_FALSE(sba::Metrics::GetSnapshot(snapshot));
    EXPECT_EQ(std::memcmp(before, &snapshot, sizeof(snapshot)), 0);
}

#if defined(VELMORA_WITH_ASAN)
TEST_F(SmallBlockAllocatorTest, FreeBlocksArePoisonedForAddressSanitizer) {
    void* block = sba::Allocate(48);
    EXPECT_FALSE(__asan_address_is_poisoned(block));
    sba::Dispose(block, 48);  // into this thread's cache
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(block) + 47));
    impl::FlushThreadCache();  // and on to its chunk
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    // The statement runs in a child process, so the parent's managers and cache stay as they were.
    // live[-1] is byte 47 of the block below, poisoned while that block is cached.
    EXPECT_DEATH(
        {
            unsigned char* live = static_cast<unsigned char*>(sba::Allocate(48));
            unsigned char* below = static_cast<unsigned char*>(sba::Allocate(48));
            ASSERT_EQ(below + 48, live);  // a run of blocks comes from the top down
            sba::Dispose(below, 48);      // it sits in this thread's cache
            live[-1] = 1;
        },
        "use-after-poison");
}
#endif

}  // namespace
}  // namespace velmora::utility
