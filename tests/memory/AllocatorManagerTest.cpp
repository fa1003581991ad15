// Block managers built by the tests themselves, over a chunk source that tracks and can fail.
#include "memory/src/AllocatorManager.h"

#include "velmora/config/Errors.h"
#include "velmora/debug/Debug.h"
#include "platform/base/PageMemory.h"
#include "tests/support/AllocatorProbe.h"
#include "tests/support/RecordingErrorManager.h"
#include "tests/support/RefusingOperatorNew.h"
#include "tests/support/ScriptedDialogPresenter.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velmora::utility {
namespace {

using Probe = impl::AllocatorManagerAccess;
using Source = impl::TestChunkSource<0>;
using velmora::testing::RecordedErrorException;
using velmora::testing::RecordingErrorManager;

// The number in each alias below is its block size. All of them draw on the same Source, so its
// count of chunks handed out covers every manager of a test.
template <unsigned int B, unsigned int C, unsigned int S, unsigned int K>
using TestManager = AllocatorManager<B, C, S, K, Source>;

using Manager16 = TestManager<16, 4128, 66080, 1>;
using Manager144 = TestManager<144, 4128, 66080, 0>;
using Manager896 = TestManager<896, 4128, 66080, 0>;
using Manager1024 = TestManager<1024, 4128, 66080, 1>;
using Manager1152 = TestManager<1152, 66080, 925152, 0>;
using Manager8192 = TestManager<8192, 66080, 925152, 0>;
using Manager4128 = TestManager<4128, 66080, 925152, 1>;
using Manager66080 = TestManager<66080, 925152, 925152, 1>;

// The contract dialog's message, its third item.
std::string MessageOf(const testing::ShownDialog& inDialog) {
    // The third item is read by index, so the count is checked first. Any other dialog gives a
    // text that matches no expected message.
    if (inDialog.mDialog.mItems.size() != 3) return "<not the contract dialog>";
    return testing::Narrow(inDialog.mDialog.mItems[2].mText.mName);
}

class AllocatorManagerTest : public ::testing::Test {
protected:
    // Undoes what a test may have left switched on, refused allocations first, since the later
    // steps could need the heap. The chunks are reclaimed here in the body, and the managers are
    // destroyed after it, as members.
    ~AllocatorManagerTest() override {
        testing::RefuseNewAfter(-1);
        debug::EnableContractDialog();
        Source::Reclaim();
    }

    // Managers of different types share one list: each is held as void*, with a deleter that
    // remembers its type. The manager stays at its heap address when the list grows, so the
    // reference holds until the test ends.
    template <class M>
    M& Make() {
        auto* manager = new M();
        mManagers.emplace_back(manager, [](void* inManager) { delete static_cast<M*>(inManager); });
        return *manager;
    }

    // The blocks come back in the order they were handed out. Tests rely on this: with a new
    // manager, the first entries lie in the oldest chunk and the last in the newest.
    template <class M>
    static std::vector<void*> AllocateMany(M& inManager, std::size_t inCount) {
        std::vector<void*> blocks;
        for (std::size_t i = 0; i < inCount; ++i) blocks.push_back(inManager.AllocateBlock(inManager.BlockSize()));
        return blocks;
    }

    // A failed ASSERT leaves this helper and not the calling test.
    template <class M>
    static void DisposeAll(M& inManager, const std::vector<void*>& inBlocks) {
        for (void* block : inBlocks) ASSERT_TRUE(inManager.DisposeBlock(block, inManager.BlockSize()));
    }

    // 17 full small chunks and a chunk of 66080 bytes with 54 of its 64 blocks free: the least
    // used chunk is then a full one while blocks are free elsewhere.
    static std::vector<void*> FullSmallChunksBesideAFreeMedium(Manager1024& inManager) {
        // Chunks stay small while fewer than 66080 bytes are held: 16 * 4128 = 66048 is still
        // below, so there is a 17th small one. At 17 * 4128 = 70176 the next chunk is medium, and
        // the 64 further blocks fill it.
        std::vector<void*> blocks = AllocateMany(inManager, 17 * 4 + 64);
        // The last 54 blocks all lie in the medium chunk, which keeps 10 in use against 4 in a
        // full small chunk. The returned list still contains the disposed addresses, which serve
        // for looking up their chunk.
        for (std::size_t i = 0; i < 54; ++i) EXPECT_TRUE(inManager.DisposeBlock(blocks[blocks.size() - 1 - i], 1024));
        return blocks;
    }

    // Offsets count from the start of the chunk, header included; the first block therefore lies
    // at 32 and not at 0.
    static std::uintptr_t OffsetIn(const AllocatorChunk* inChunk, const void* inBlock) {
        return reinterpret_cast<std::uintptr_t>(inBlock) - inChunk->mBase;
    }

private:
    std::vector<std::unique_ptr<void, void (*)(void*)>> mManagers;
};

// Catalogue-independent facts of chunks: size by bytes held, and blocks per chunk.

struct ChunkFacts {
    // These values are copied out of a chunk, so they stay readable after it has gone back to its
    // source.
    unsigned int mSize;
    unsigned int mBlocks;
    std::size_t mHeldAfter;
};

// Makes a lone chunk as if inHeld bytes were already held, with no manager involved. NewChunk adds
// the new size to the count passed by reference. The facts are read before the chunk is returned,
// as it must not be touched afterwards.
template <class M>
ChunkFacts MakeChunk(std::size_t inHeld) {
    std::size_t held = inHeld;
    AllocatorChunk* chunk = Probe::NewChunk<M>(held);
    const ChunkFacts facts{chunk->mChunkSize, chunk->mBlockCount, held};
    Source::Return(chunk, chunk->mChunkSize);
    return facts;
}

// The manager type is a template argument and cannot vary in a loop, so each row carries a pointer
// to its own instance of MakeChunk.
struct ChunkCase {
    const char* mName;
    ChunkFacts (*mMake)(std::size_t);
    std::size_t mHeld;
    unsigned int mSize;
    unsigned int mBlocks;
};

// The block count is the chunk size less the 32-byte header, divided by the block size and rounded
// down: (4128 - 32) / 16 = 256, and (66080 - 32) / 1024 = 64.5 gives 64. The ladder rows stand one
// byte below a threshold and exactly on it, since the larger size starts at equality.
const ChunkCase kChunkCases[] = {
    {"16InSmall", &MakeChunk<Manager16>, 0, 4128, 256},
    {"16LadderBelowMedium", &MakeChunk<Manager16>, 66079, 4128, 256},
    {"16LadderAtMedium", &MakeChunk<Manager16>, 66080, 66080, 4128},
    {"16LadderBelowLarge", &MakeChunk<Manager16>, 925151, 66080, 4128},
    {"16LadderAtLarge", &MakeChunk<Manager16>, 925152, 925152, 57820},
    {"1024InSmall", &MakeChunk<Manager1024>, 0, 4128, 4},
    {"1024InMedium", &MakeChunk<Manager1024>, 66080, 66080, 64},
    {"1024InLarge", &MakeChunk<Manager1024>, 925152, 925152, 903},
    {"1152InMedium", &MakeChunk<Manager1152>, 0, 66080, 57},
    {"8192InMedium", &MakeChunk<Manager8192>, 0, 66080, 8},
    {"8192LadderBelowLarge", &MakeChunk<Manager8192>, 925151, 66080, 8},
    {"8192LadderAtLarge", &MakeChunk<Manager8192>, 925152, 925152, 112},
    {"4128InMedium", &MakeChunk<Manager4128>, 0, 66080, 16},
    {"4128InLarge", &MakeChunk<Manager4128>, 925152, 925152, 224},
    {"66080Empty", &MakeChunk<Manager66080>, 0, 925152, 14},
    {"66080Large", &MakeChunk<Manager66080>, 5000000, 925152, 14},
    {"896InSmall", &MakeChunk<Manager896>, 0, 4128, 4},
};

TEST_F(AllocatorManagerTest, ChunkSizeFollowsTheBytesHeldAndFixesTheBlockCount) {
    for (const ChunkCase& c : kChunkCases) {
        SCOPED_TRACE(c.mName);
        const ChunkFacts facts = c.mMake(c.mHeld);
        EXPECT_EQ(facts.mSize, c.mSize);
        EXPECT_EQ(facts.mBlocks, c.mBlocks);
        EXPECT_EQ(facts.mHeldAfter, c.mHeld + c.mSize);
    }
    // Each chunk went back inside MakeChunk, so none may be outstanding.
    EXPECT_EQ(Source::OutCount(), 0u);
}

TEST_F(AllocatorManagerTest, NewChunkWritesItsHeaderAndFreesEveryBlock) {
    std::size_t held = 0;
    AllocatorChunk* chunk = Probe::NewChunk<Manager4128>(held);
    EXPECT_EQ(chunk->mBase, reinterpret_cast<std::uintptr_t>(chunk));
    EXPECT_EQ(chunk->mChunkSize, 66080u);
    EXPECT_EQ(chunk->mBlockSize, 4128u);
    EXPECT_EQ(chunk->mBlockCount, 16u);
    EXPECT_EQ(chunk->mInUse.load(), 0);
    // The free list starts at the last block, at 32 + 15 * 4128 = 61952, which is why blocks are
    // handed out from the top down.
    EXPECT_EQ(chunk->mFreeList.Top(), 32u + 15u * 4128u);
    // No manager owns this chunk, so the test has to return it itself.
    Source::Return(chunk, chunk->mChunkSize);
}

TEST_F(AllocatorManagerTest, FreshManagerHoldsNothingAndIsPublished) {
    Manager16& manager = Make<Manager16>();
    const AllocatorChunkSet& set = Probe::ChunkSet(manager);
    EXPECT_EQ(set.mCurrent, nullptr);
    EXPECT_EQ(set.mFreeCount.load(), 0);
    EXPECT_TRUE(set.mChunks.empty());
    // Room for 256 chunks is reserved at construction, so entering the first chunks does not make
    // the list reallocate. The heap failure test below depends on that.
    EXPECT_GE(set.mChunks.capacity(), 256u);
    EXPECT_TRUE(set.mChunksByAddress.empty());
    EXPECT_EQ(Probe::BytesHeld(manager), 0u);
    EXPECT_TRUE(Probe::IsPublished(manager));
    // Construction takes no chunk; the first one comes with the first allocation.
    EXPECT_EQ(Source::OutCount(), 0u);
}

TEST_F(AllocatorManagerTest, FirstChunkHandsOutItsBlocksFromTheTopDown) {
    Manager16& manager = Make<Manager16>();
    void* first = manager.AllocateBlock(16);
    const AllocatorChunkSet& set = Probe::ChunkSet(manager);
    ASSERT_EQ(set.mChunks.size(), 1u);
    const AllocatorChunk* chunk = set.mChunks[0];
    EXPECT_EQ(chunk->mChunkSize, 4128u);
    EXPECT_EQ(chunk->mBlockCount, 256u);
    EXPECT_EQ(set.mCurrent, chunk);
    EXPECT_EQ(set.mFreeCount.load(), 255);
    EXPECT_EQ(chunk->mInUse.load(), 1);
    // The top block of 256 starts at 32 + 255 * 16 = 4112.
    EXPECT_EQ(OffsetIn(chunk, first), 4112u);
    // The other 255 blocks follow downwards in steps of 16, and the last one lies directly behind
    // the header at 32.
    for (std::uintptr_t expected = 4096; expected >= 32; expected -= 16)
        ASSERT_EQ(OffsetIn(chunk, manager.AllocateBlock(16)), expected);
    EXPECT_EQ(set.mFreeCount.load(), 0);
    EXPECT_EQ(Probe::CheckAtRest(manager), "");
}

TEST_F(AllocatorManagerTest, GrowingManagersClimbTheChunkLadder) {
    Manager1024& small = Make<Manager1024>();
    // 17 small chunks hold 70176 bytes. With 12 medium ones the total is 863136, still below
    // 925152; the 13th brings it to 929216, so the one extra block needs a large chunk.
    const std::vector<void*> smallBlocks = AllocateMany(small, 17 * 4 + 13 * 64 + 1);
    std::vector<unsigned int> expected(17, 4128);
    expected.insert(expected.end(), 13, 66080);
    expected.push_back(925152);
    EXPECT_EQ(Source::ObtainedSizes(), expected);
    DisposeAll(small, smallBlocks);
    EXPECT_EQ(Probe::CheckAtRest(small), "");
    EXPECT_EQ(Source::OutCount(), 1u);  // it keeps one chunk
    // Ends the record of the first manager, so the sizes checked next belong to the second one.
    // The first manager's kept chunk goes with it, and small must not be used from here on.
    Source::Reclaim();

    Manager8192& large = Make<Manager8192>();
    // 14 medium chunks hold 925120 bytes, 32 short of the threshold, so a 15th medium one comes
    // before the large one.
    const std::vector<void*> largeBlocks = AllocateMany(large, 15 * 8 + 1);
    expected.assign(15, 66080);
    expected.push_back(925152);
    EXPECT_EQ(Source::ObtainedSizes(), expected);
    DisposeAll(large, largeBlocks);
    EXPECT_EQ(Source::OutCount(), 0u);  // it keeps none
}

TEST_F(AllocatorManagerTest, EmptyCurrentChunkMakesTheLeastUsedChunkCurrentWithoutAddingOne) {
    Manager16& manager = Make<Manager16>();
    // 256 blocks fill the first chunk, and the 257th makes a second one current.
    std::vector<void*> blocks = AllocateMany(manager, 257);
    const AllocatorChunkSet& set = Probe::ChunkSet(manager);
    AllocatorChunk* older = Probe::FindChunk(manager, blocks[0]);
    ASSERT_NE(older, set.mCurrent);
    // The freed block lies in the older chunk, which is not current, so the allocations that
    // follow pass it by.
    void* freed = blocks[5];
    ASSERT_TRUE(manager.DisposeBlock(freed, 16));
    AllocateMany(manager, 255);  // exhausts the current chunk
    // The one free block left is in the older chunk, which has 255 blocks in use against 256 in
    // the current one.
    EXPECT_EQ(set.mFreeCount.load(), 1);

    // The free count shows that a block exists somewhere, so the manager switches chunks instead
    // of asking its source.
    EXPECT_EQ(manager.AllocateBlock(16), freed);
    EXPECT_EQ(set.mCurrent, older);
    EXPECT_EQ(set.mChunks.size(), 2u);
    EXPECT_EQ(Probe::CheckAtRest(manager), "");
}

TEST_F(AllocatorManagerTest, FullLeastUsedChunkBesideFreeBlocksAddsAChunk) {
    Manager1024& manager = Make<Manager1024>();
    const std::vector<void*> blocks = FullSmallChunksBesideAFreeMedium(manager);
    const AllocatorChunkSet& set = Probe::ChunkSet(manager);
    // Puts a full chunk in the current place although 54 blocks are free elsewhere: 4 blocks in
    // use is the lowest count, even when 4 is all a chunk has.
    Probe::SortAndPickCurrent(manager);  // a full small chunk has the fewest blocks in use
    ASSERT_EQ(set.mCurrent->mChunkSize, 4128u);
    EXPECT_EQ(set.mFreeCount.load(), 54);

    // A single allocation looks at the current chunk and the least used one. Both are full here,
    // so it adds a chunk, the 19th, and does not search for the medium one.
    manager.AllocateBlock(1024);
    EXPECT_EQ(set.mChunks.size(), 19u);
    EXPECT_EQ(set.mCurrent, set.mChunks.back());
    EXPECT_EQ(set.mCurrent->mInUse.load(), 1);
    EXPECT_EQ(Probe::CheckAtRest(manager), "");
}

TEST_F(AllocatorManagerTest, ChunkSourceFailureRaisesBadAllocAndLeavesTheManagerUsable) {
    Manager16& manager = Make<Manager16>();
    // The next chunk request fails once; the one after it succeeds again.
    Source::sFailuresPending = 1;
    EXPECT_THROW(manager.AllocateBlock(16), std::bad_alloc);
    // The set must be back in its published place although the slow path ended in an exception.
    EXPECT_TRUE(Probe::IsPublished(manager));
    bool mutexFree = false;
    // Another thread has to ask, because a try_lock from a thread that might still hold the mutex
    // proves nothing. The join makes its answer readable here.
    std::thread([&] {
        mutexFree = Probe::Mutex(manager).try_lock();
        if (mutexFree) Probe::Mutex(manager).unlock();
    }).join();
    EXPECT_TRUE(mutexFree);
    EXPECT_EQ(Probe::CheckAtRest(manager), "");

    // The failure leaves nothing behind that would stop the next attempt, which gets the first
    // chunk.
    EXPECT_NE(manager.AllocateBlock(16), nullptr);
    EXPECT_EQ(Probe::ChunkSet(manager).mChunks.size(), 1u);
}

TEST_F(AllocatorManagerTest, HeapFailureWhileEnteringANewChunkGivesTheChunkBack) {
    Manager16& manager = Make<Manager16>();
    // The chunk list has its room reserved, so the first heap request on this path is the one
    // named here.
    testing::RefuseNewAfter(0);  // the address set's node
    EXPECT_THROW(manager.AllocateBlock(16), std::bad_alloc);
    // Switched off before the checks, which may need the heap themselves.
    testing::RefuseNewAfter(-1);
    EXPECT_EQ(Source::OutCount(), 0u);
    // The chunk had already been obtained when the heap failed, so it must be back at its source
    // and entered nowhere.
    EXPECT_TRUE(Probe::ChunkSet(manager).mChunks.empty());
    EXPECT_EQ(Probe::CheckAtRest(manager), "");
    EXPECT_NE(manager.AllocateBlock(16), nullptr);
}

TEST_F(AllocatorManagerTest, ChunkTheMapCannotTakeGoesBackToItsSource) {
    Manager16& manager = Make<Manager16>();
    // The chunk itself is obtained, but the map that leads from addresses to chunks cannot get its
    // page.
    platform::testing::FailNextPageMappings(1);
    EXPECT_THROW(manager.AllocateBlock(16), std::bad_alloc);
    platform::testing::FailNextPageMappings(0);
    EXPECT_EQ(Source::OutCount(), 0u);
    // The size was counted when the chunk was made and must be taken off again, or later chunks
    // would be sized from a wrong total.
    EXPECT_EQ(Probe::BytesHeld(manager), 0u);
    EXPECT_EQ(Probe::CheckAtRest(manager), "");
    void* block = manager.AllocateBlock(16);
    // A lookup that works shows that the map recovered and took the new chunk.
    EXPECT_EQ(Probe::FindChunk(manager, block), Probe::ChunkSet(manager).mCurrent);
}

// Batches, as the thread caches take and give them.

TEST_F(AllocatorManagerTest, BatchFromAFreshChunkComesInTheOrderOfSingleBlocks) {
    Manager16& manager = Make<Manager16>();
    void* blocks[5];
    ASSERT_EQ(manager.AllocateBlocks(blocks, 5), 5u);
    const AllocatorChunk* chunk = Probe::ChunkSet(manager).mCurrent;
    // The offsets run 4112, 4096, 4080, 4064, 4048, the same order that single allocations give.
    for (std::uintptr_t i = 0; i < 5; ++i) EXPECT_EQ(OffsetIn(chunk, blocks[i]), 4112u - 16 * i);
    EXPECT_EQ(chunk->mInUse.load(), 5);
    EXPECT_EQ(Probe::ChunkSet(manager).mFreeCount.load(), 251);
    // The next single block continues at 4032, so the batch left the free list in step.
    EXPECT_EQ(OffsetIn(chunk, manager.AllocateBlock(16)), 4112u - 16 * 5);
    EXPECT_EQ(Probe::CheckAtRest(manager), "");
}

TEST_F(AllocatorManagerTest, BatchTopsUpFromTheNextLeastUsedChunksWithoutAddingOne) {
    Manager1024& manager = Make<Manager1024>();
    const std::vector<void*> blocks = AllocateMany(manager, 12);  // three full chunks of four
    AllocatorChunk* once = Probe::FindChunk(manager, blocks[0]);
    AllocatorChunk* twice = Probe::FindChunk(manager, blocks[4]);
    // Leaves one free block in the first chunk and two in the second, while the third stays full
    // and current.
    ASSERT_TRUE(manager.DisposeBlock(blocks[0], 1024));
    ASSERT_TRUE(manager.DisposeBlock(blocks[4], 1024));
    ASSERT_TRUE(manager.DisposeBlock(blocks[5], 1024));

    void* batch[4];
    // Four are asked for and three come back: the batch takes what is free and does not add a
    // chunk for the rest, so a caller must go by the returned count.
    ASSERT_EQ(manager.AllocateBlocks(batch, 4), 3u);  // every free block, in one round
    // The chunk with 2 blocks in use comes before the one with 3, and the last chunk drawn from
    // stays current.
    EXPECT_EQ(Probe::FindChunk(manager, batch[0]), twice);
    EXPECT_EQ(Probe::FindChunk(manager, batch[1]), twice);
    EXPECT_EQ(Probe::FindChunk(manager, batch[2]), once);
    EXPECT_EQ(Probe::ChunkSet(manager).mCurrent, once);
    EXPECT_EQ(Probe::ChunkSet(manager).mChunks.size(), 3u);
    EXPECT_EQ(Probe::CheckAtRest(manager), "");
}

TEST_F(AllocatorManagerTest, BatchPassesAFullLeastUsedChunkInsteadOfAddingOne) {
    Manager1024& manager = Make<Manager1024>();
    const std::vector<void*> blocks = FullSmallChunksBesideAFreeMedium(manager);
    const AllocatorChunkSet& set = Probe::ChunkSet(manager);
    // The last block has already been disposed; the lookup goes by address range, so it still
    // finds the chunk.
    AllocatorChunk* medium = Probe::FindChunk(manager, blocks.back());
    // Forces the state in which the batch starts on a full chunk.
    Probe::SetCurrent(manager, set.mChunks.front());  // a full small chunk

    void* batch[4];
    // A batch goes on past full chunks until it finds free blocks, where a single allocation in
    // the same state adds a chunk.
    ASSERT_EQ(manager.AllocateBlocks(batch, 4), 4u);
    for (void* block : batch) EXPECT_EQ(Probe::FindChunk(manager, block), medium);
    EXPECT_EQ(set.mChunks.size(), 18u);
    EXPECT_EQ(set.mCurrent, medium);
    // 54 blocks were free, and the batch took 4.
    EXPECT_EQ(set.mFreeCount.load(), 50);
    EXPECT_EQ(Probe::CheckAtRest(manager), "");
}

TEST_F(AllocatorManagerTest, BatchDisposalTakesEveryRunBackAndReleasesWhatItEmpties) {
    Manager144& manager = Make<Manager144>();
    // A small chunk holds (4128 - 32) / 144 = 28.4, so 28 blocks; the 3 further ones start a
    // second chunk.
    const std::vector<void*> blocks = AllocateMany(manager, 28 + 3);  // a full chunk and three more
    ASSERT_EQ(Source::OutCount(), 2u);
    // Runs of both chunks, interleaved: the full one empties, the other keeps two blocks.
    std::vector<void*> batch(blocks.begin() + 2, blocks.begin() + 28);
    // The block from the second chunk splits the first chunk's blocks into two runs. The first
    // chunk's total of 28 is reached at the very end of the batch, so its runs must be added up
    // correctly.
    batch.insert(batch.begin() + 5, blocks[29]);
    batch.push_back(blocks[0]);
    batch.push_back(blocks[1]);
    manager.DisposeBlocks(batch.data(), static_cast<std::uint32_t>(batch.size()));
    EXPECT_EQ(Source::OutCount(), 1u);
    // Blocks 28 and 30 remain, both in the second chunk.
    EXPECT_EQ(Probe::BlocksInUse(manager), 2);
    EXPECT_EQ(Probe::CheckAtRest(manager), "");
    const void* rest[] = {blocks[28], blocks[30]};
    manager.DisposeBlocks(const_cast<void* const*>(rest), 2);
    // This manager keeps no empty chunk, so the second one goes back as soon as its last two
    // blocks do.
    EXPECT_EQ(Source::OutCount(), 0u);
}

TEST_F(AllocatorManagerTest, FindChunkMatchesOnlyAddressesInsideAChunk) {
    Manager16& manager = Make<Manager16>();
    // One block more than a chunk holds, so the older chunk is not the current one and the lookup
    // cannot succeed by looking at the current chunk alone.
    const std::vector<void*> blocks = AllocateMany(manager, 257);
    AllocatorChunk* older = Probe::FindChunk(manager, blocks[0]);
    ASSERT_NE(older, nullptr);
    ASSERT_NE(older, Probe::ChunkSet(manager).mCurrent);
    const std::byte* base = older->Bytes();
    // The addresses stand at the edges of the older chunk: its first block at 32, its last at 32 +
    // 255 * 16 = 4112, and its last byte at 4127.
    struct Case {
        const char* mName;
        const void* mAddress;
        AllocatorChunk* mExpected;
    };
    const Case cases[] = {
        {"Null", nullptr, nullptr},
        {"LastBlockOfAChunkNotCurrent", base + 32 + 255 * 16, older},
        {"FirstBlock", base + 32, older},
        {"LastByte", base + 4127, older},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(Probe::FindChunk(manager, c.mAddress), c.mExpected);
    }
    // The address just past the end may belong to the newer chunk, so the test asks only that it
    // is not the older one.
    EXPECT_NE(Probe::FindChunk(manager, base + 4128), older);
    int local = 0;
    // A new manager has no chunks, so an address from the stack can match none.
    EXPECT_EQ(Probe::FindChunk(Make<Manager16>(), &local), nullptr);
}

TEST_F(AllocatorManagerTest, ForeignAddressIsRefusedAndChangesNothing) {
    Manager16& manager = Make<Manager16>();
    manager.AllocateBlock(16);
    // Aligned like a real block, so it must be refused for lying in no chunk and not for its
    // alignment.
    alignas(16) unsigned char foreign[16];
    EXPECT_FALSE(manager.DisposeBlock(foreign, 16));
    EXPECT_FALSE(manager.DisposeBlock(nullptr, 16));
    // One block is in use, so 255 stay free; a refused disposal must not count as a free block.
    EXPECT_EQ(Probe::ChunkSet(manager).mFreeCount.load(), 255);
    EXPECT_EQ(Probe::CheckAtRest(manager), "");
}

TEST_F(AllocatorManagerTest, DisposedBlockGoesOnTopOfItsChunk) {
    Manager16& manager = Make<Manager16>();
    void* a = manager.AllocateBlock(16);
    void* b = manager.AllocateBlock(16);
    const AllocatorChunkSet& set = Probe::ChunkSet(manager);
    // The block freed last is handed out next, ahead of the blocks that were not used yet.
    ASSERT_TRUE(manager.DisposeBlock(a, 16));
    EXPECT_EQ(set.mFreeCount.load(), 255);
    EXPECT_EQ(set.mCurrent->mInUse.load(), 1);
    EXPECT_EQ(manager.AllocateBlock(16), a);
    ASSERT_TRUE(manager.DisposeBlock(b, 16));
    EXPECT_EQ(manager.AllocateBlock(16), b);
}

TEST_F(AllocatorManagerTest, PushBlockReportsTheChunksLastBlockInUse) {
    // The chunk is used directly, without a manager, so the result of PushBlock can be read on its
    // own.
    std::size_t held = 0;
    AllocatorChunk* chunk = Probe::NewChunk<Manager16>(held);
    void* first = chunk->PopBlock();
    void* second = chunk->PopBlock();
    EXPECT_FALSE(chunk->PushBlock(first));
    // The result is true for the push that brings mInUse down to zero, here the second of two.
    EXPECT_TRUE(chunk->PushBlock(second));
    Source::Return(chunk, chunk->mChunkSize);
}

TEST_F(AllocatorManagerTest, EmptiedChunkIsKeptOrReturnedByKeptChunks) {
    Manager16& keeps = Make<Manager16>();
    void* only = keeps.AllocateBlock(16);
    AllocatorChunk* chunk = Probe::ChunkSet(keeps).mCurrent;
    ASSERT_TRUE(keeps.DisposeBlock(only, 16));
    EXPECT_EQ(Probe::ChunkSet(keeps).mChunks.size(), 1u);
    // The manager is allowed one chunk and has one, so nothing is released and the chunk stays
    // current, ready for the next allocation.
    EXPECT_EQ(Probe::ChunkSet(keeps).mCurrent, chunk);  // no release pass ran
    EXPECT_EQ(chunk->mInUse.load(), 0);

    // The kept chunk serves the first 256 blocks again, and one more needs a second chunk.
    std::vector<void*> blocks = AllocateMany(keeps, 257);
    ASSERT_EQ(Probe::ChunkSet(keeps).mChunks.size(), 2u);
    ASSERT_TRUE(keeps.DisposeBlock(blocks.back(), 16));  // empties the newer chunk
    // The allowance counts chunks and not empty ones: the full older chunk already uses it up, so
    // the emptied newer one goes.
    EXPECT_EQ(Probe::ChunkSet(keeps).mChunks.size(), 1u);
    // The released chunk was the current one, so the pointer must be cleared before anything
    // allocates from it.
    EXPECT_EQ(Probe::ChunkSet(keeps).mCurrent, nullptr);
    EXPECT_EQ(Probe::BytesHeld(keeps), 4128u);
    EXPECT_EQ(Probe::CheckAtRest(keeps), "");

    Manager144& returns = Make<Manager144>();
    ASSERT_TRUE(returns.DisposeBlock(returns.AllocateBlock(144), 144));
    // This manager keeps none, so its single chunk goes back with its single block.
    EXPECT_TRUE(Probe::ChunkSet(returns).mChunks.empty());
    EXPECT_EQ(Probe::ChunkSet(returns).mCurrent, nullptr);
    EXPECT_EQ(Probe::ChunkSet(returns).mFreeCount.load(), 0);
    EXPECT_EQ(Probe::BytesHeld(returns), 0u);
    EXPECT_EQ(Source::OutCount(), 1u);  // the 16-byte manager's kept chunk
}

TEST_F(AllocatorManagerTest, ReleaseEmptyChunksLeavesKeptChunksAndTheLeastUsedCurrent) {
    Manager16& keeps = Make<Manager16>();
    // AddChunk gives an empty chunk with no block handed out, which plain allocation would not
    // leave behind.
    Probe::AddChunk(keeps);
    AllocatorChunk* lone = Probe::ChunkSet(keeps).mCurrent;
    Probe::ReleaseEmptyChunks(keeps);
    EXPECT_EQ(Probe::ChunkSet(keeps).mChunks.size(), 1u);
    // One empty chunk is within the allowance, so the pass changes nothing, not even the current
    // chunk.
    EXPECT_EQ(Probe::ChunkSet(keeps).mCurrent, lone);
    Probe::AddChunk(keeps);
    Probe::ReleaseEmptyChunks(keeps);
    // Of two empty chunks one is released, and none is current afterwards.
    EXPECT_EQ(Probe::ChunkSet(keeps).mChunks.size(), 1u);
    EXPECT_EQ(Probe::ChunkSet(keeps).mCurrent, nullptr);
    EXPECT_EQ(Probe::CheckAtRest(keeps), "");

    Manager144& returns = Make<Manager144>();
    Probe::AddChunk(returns);
    Probe::AddChunk(returns);
    Probe::ReleaseEmptyChunks(returns);
    EXPECT_TRUE(Probe::ChunkSet(returns).mChunks.empty());
    // The list and the address set must drop a chunk together, or a later lookup could lead to
    // returned memory.
    EXPECT_TRUE(Probe::ChunkSet(returns).mChunksByAddress.empty());
    EXPECT_EQ(Probe::ChunkSet(returns).mFreeCount.load(), 0);
    EXPECT_EQ(Probe::BytesHeld(returns), 0u);

    Manager16& busy = Make<Manager16>();
    // Fills the older chunk with 256 blocks and puts 2 into the newer one.
    std::vector<void*> blocks = AllocateMany(busy, 258);
    AllocatorChunk* older = Probe::FindChunk(busy, blocks[0]);
    AllocatorChunk* newer = Probe::ChunkSet(busy).mCurrent;
    // The older chunk falls to 56 blocks in use, still more than the 2 in the newer one, and
    // neither becomes empty.
    for (std::size_t i = 0; i < 200; ++i) ASSERT_TRUE(busy.DisposeBlock(blocks[i], 16));
    Probe::SetCurrent(busy, older);
    Probe::ReleaseEmptyChunks(busy);
    EXPECT_EQ(Probe::ChunkSet(busy).mChunks.size(), 2u);
    // Nothing was released, yet the pass chose the current chunk anew: 2 blocks in use beats 56.
    EXPECT_EQ(Probe::ChunkSet(busy).mCurrent, newer);
}

TEST_F(AllocatorManagerTest, ShrunkManagerTakesSmallerChunksAgain) {
    Manager896& manager = Make<Manager896>();
    // Four blocks of 896 bytes fit a small chunk. After 17 of these, 70176 bytes are held, so the
    // last block comes from a medium chunk.
    std::vector<void*> blocks = AllocateMany(manager, 17 * 4 + 1);
    ASSERT_EQ(Source::ObtainedSizes().back(), 66080u);
    // Empty the medium chunk and two small ones: 15 small chunks, 61920 bytes, stay.
    for (std::size_t i = blocks.size() - 9; i < blocks.size(); ++i) ASSERT_TRUE(manager.DisposeBlock(blocks[i], 896));
    // The 9 blocks disposed are the medium chunk's single one and the 8 of two small chunks. Each
    // emptied chunk went back, as this manager keeps none.
    EXPECT_EQ(Probe::BytesHeld(manager), 15u * 4128u);
    manager.AllocateBlock(896);
    // The 15 remaining chunks are full, so a new one is needed. 61920 is below 66080 again, so it
    // is small: the size follows what is held now and not the highest amount reached.
    EXPECT_EQ(Source::ObtainedSizes().back(), 4128u);
    EXPECT_EQ(Probe::CheckAtRest(manager), "");
}

TEST_F(AllocatorManagerTest, DisposalMeetingAnotherThreadsSlowPathCompletesAfterIt) {
    Manager16& manager = Make<Manager16>();
    void* block = manager.AllocateBlock(16);
    // These two flags are read while the other thread runs, so they are atomic; result is read
    // after the join and can be a plain bool.
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    bool result = false;
    std::thread disposer;
    // The callback runs with the set withdrawn and the mutex held, so the disposal started in it
    // has to wait for the mutex.
    Probe::WithSetWithdrawn(manager, [&](AllocatorChunkSet&, Probe::Lock<Manager16>&) {
        disposer = std::thread([&] {
            started = true;
            result = manager.DisposeBlock(block, 16);
            done = true;
        });
        while (!started) std::this_thread::yield();
        // Disposal cannot finish while this thread holds the mutex, so the check holds whether the
        // other thread is already waiting or has only just set started.
        EXPECT_FALSE(done.load());  // it needs the mutex that this thread holds
    });
    // The join has to come after the callback: inside it, this thread would hold the mutex that
    // the other one waits for.
    disposer.join();
    EXPECT_TRUE(result);
    // The delayed disposal must not be lost: all 256 blocks are free again in the kept chunk.
    EXPECT_EQ(Probe::ChunkSet(manager).mFreeCount.load(), 256);
    EXPECT_EQ(Probe::CheckAtRest(manager), "");
}

// Contract violations: a request above the block size.

TEST_F(AllocatorManagerTest, RequestsUpToTheBlockSizePassTheCheck) {
    RecordingErrorManager errors;
    Manager16& manager = Make<Manager16>();
    // The limit itself, 16, is allowed, and so is 0, which gets a block like any other size.
    for (unsigned int size : {0u, 1u, 16u}) {
        void* block = manager.AllocateBlock(size);
        EXPECT_TRUE(manager.DisposeBlock(block, size));
    }
    EXPECT_EQ(errors.ErrorCount(), 0u);
}

TEST_F(AllocatorManagerTest, OversizedRequestRaisesTheFatalContractErrorAndHandsOutNothing) {
    debug::DisableContractDialog();
    // The dialog is switched off; the presenter is there to show that none appears.
    testing::ScopedDialogPresenter dialogs({testing::DialogStep::Click(14200)});
    RecordingErrorManager errors;
    Manager16& manager = Make<Manager16>();

    // The error manager records the error and returns, so the allocation must end by itself and
    // throws bad_alloc.
    EXPECT_THROW(manager.AllocateBlock(17), std::bad_alloc);
    ASSERT_EQ(errors.ErrorCount(), 1u);
    const velmora::testing::RecordedError error = errors.LastError();
    EXPECT_TRUE(velmora::testing::IsLibraryError(
        error, config::kErrorLevelFatal,
        "$$$/vel/utility/Error/Contract/InputContractViolation=An input contract violation has occurred!", 105,
        25));
    for (const config::ReplacementValue& value : error.mValues)
        EXPECT_EQ(value.mType, config::ReplacementValue::kNone);
    EXPECT_TRUE(dialogs.Shown().empty());
    // The size is checked before a chunk is requested, so a refused first call takes nothing from
    // the source.
    EXPECT_EQ(Source::OutCount(), 0u);

    // Disposal goes on when the error manager returns.
    void* block = manager.AllocateBlock(16);
    // Unlike allocation, disposal goes through after its error is recorded, so the block is not
    // lost.
    EXPECT_TRUE(manager.DisposeBlock(block, 17));
    EXPECT_EQ(errors.ErrorCount(), 2u);
    EXPECT_EQ(Probe::ChunkSet(manager).mFreeCount.load(), 256);
}

TEST_F(AllocatorManagerTest, ContractDialogComesBeforeTheError) {
    testing::ScopedDialogPresenter dialogs({testing::DialogStep::Click(14200)});
    // A throwing manager ends the entry at the error, so a dialog seen afterwards came first.
    RecordingErrorManager errors(RecordingErrorManager::Mode::kThrow);
    Manager16& manager = Make<Manager16>();
    void* block = manager.AllocateBlock(16);

    // The exception is the manager's own and not bad_alloc, so control did not come back from the
    // error call.
    EXPECT_THROW(manager.AllocateBlock(100), RecordedErrorException);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    // The number in the message tells the two entries apart: 447 for allocation, 453 for disposal.
    EXPECT_EQ(MessageOf(dialogs.Shown()[0]), "[..\\..\\utility\\src\\SmallBlockAllocator-447]\r\n");
    EXPECT_THROW(manager.DisposeBlock(block, 100), RecordedErrorException);
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(MessageOf(dialogs.Shown()[1]), "[..\\..\\utility\\src\\SmallBlockAllocator-453]\r\n");
    EXPECT_EQ(errors.ErrorCount(), 2u);
}

TEST_F(AllocatorManagerTest, ErrorManagersExceptionLeavesTheEntryWithNothingChanged) {
    debug::DisableContractDialog();
    RecordingErrorManager errors(RecordingErrorManager::Mode::kThrow);
    Manager16& manager = Make<Manager16>();
    void* block = manager.AllocateBlock(16);
    EXPECT_THROW(manager.AllocateBlock(17), RecordedErrorException);
    EXPECT_THROW(manager.DisposeBlock(block, 17), RecordedErrorException);
    // One block was allocated properly and neither refused call changed the count, so the block is
    // still in use.
    EXPECT_EQ(Probe::ChunkSet(manager).mFreeCount.load(), 255);
    EXPECT_EQ(errors.ErrorCount(), 2u);
}

TEST_F(AllocatorManagerTest, OversizedRequestWithoutAnErrorManagerIsALogicError) {
    debug::DisableContractDialog();
    // The global manager is taken out and remembered, then put back at the end, as other tests
    // share it.
    config::ErrorManager* previous = config::ErrorManager::S_managerP.exchange(nullptr);
    Manager16& manager = Make<Manager16>();
    // A try block and not EXPECT_THROW, because the text of the exception is checked as well.
    try {
        manager.AllocateBlock(17);
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "vel::config::ErrorManager not initialized. Check vel/config/Errors.");
    }
    config::ErrorManager::Set(previous);
}

}  // namespace
}  // namespace velmora::utility
