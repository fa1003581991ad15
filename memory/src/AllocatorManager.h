// The block-manager interface seen by the allocator front, and the manager template behind it:
// fixed-size blocks carved from chunks, with lock-free fast paths and a mutex for the slow ones.
#pragma once

#include "velmora/threads/GuardedPointer.h"
#include "velmora/utility/SmallBlockAllocator.h"
#include "memory/src/AllocatorChunk.h"
#include "memory/src/ChunkMap.h"

#include <boost/thread/lock_types.hpp>
#include <boost/thread/recursive_mutex.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

namespace velmora::utility {

/// What the front sees of a block manager. Managers are never destroyed through it.
class AllocatorInterface {
public:
    /// A block of BlockSize() bytes for a request of inSize bytes; never null. Raises
    /// std::bad_alloc when no chunk can be had. Thread-safe.
    virtual void* AllocateBlock(unsigned int inSize) = 0;
    /// Takes back inBlock, requested with inSize; false, with nothing changed, when the block
    /// lies in none of this manager's chunks. Thread-safe.
    virtual bool DisposeBlock(void* inBlock, unsigned int inSize) = 0;
    /// The size in bytes of every block of this manager.
    virtual unsigned int BlockSize() const = 0;

protected:
    AllocatorInterface() = default;
    ~AllocatorInterface() = default;
};

namespace impl {
/// The front's dispatch, through which managers obtain their chunks (4128 and 66080 bytes from
/// the managers of that size, 925152 bytes from the aligned heap). Null when the heap fails.
void* AllocateInternal(unsigned int inSize);

/// Reports a request above a manager's block size at the given line: the contract dialog, then
/// the fatal input-contract error through the host's error manager, which may throw.
void ReportBlockSizeViolation(long inLine);

/// Where the library's managers, and the front's thread caches, find a block's chunk.
constinit inline ChunkMap S_chunkMap;

/// The chunk source of every manager of the library: chunks come from, and go back to, the
/// allocator front, and are found by address in S_chunkMap.
struct FrontChunkSource {
    static void* Obtain(unsigned int inSize) { return AllocateInternal(inSize); }
    static void Return(void* inChunk, unsigned int inSize) { SmallBlockAllocator::Dispose(inChunk, inSize); }
    static ChunkMap& Map() noexcept { return S_chunkMap; }
};

/// The largest chunk size; chunks of it come from the aligned heap.
inline constexpr unsigned int kLargestChunkSize = 925152;

struct AllocatorManagerAccess;

}  // namespace impl

/// A manager of BlockSizeV-byte blocks. It takes chunks of ChunkSizeV bytes while it holds less
/// than SuperChunkSizeV bytes, then of SuperChunkSizeV bytes while it holds less than 925152, then
/// of 925152; an emptied chunk is given back while it holds more than KeptChunksV chunks.
/// ChunkSource supplies and takes back the chunks and keeps the map in which they are found; one
/// source serves at most one manager per block size and chunk level. Thread-safe; a manager of
/// the library is built once and never destroyed.
template <unsigned int BlockSizeV, unsigned int ChunkSizeV, unsigned int SuperChunkSizeV, unsigned int KeptChunksV,
          class ChunkSource = impl::FrontChunkSource>
class AllocatorManager final : public AllocatorInterface {
    static_assert(BlockSizeV >= 4 && BlockSizeV % 4 == 0, "a free block holds a 4-byte link");
    static_assert((ChunkSizeV - impl::kChunkHeaderSize) / BlockSizeV >= 4, "a chunk holds at least four blocks");
    static_assert(ChunkSizeV <= SuperChunkSizeV && SuperChunkSizeV <= impl::kLargestChunkSize);

public:
    AllocatorManager() : mBytesHeld(0) {
        mPublished.Set(&mChunkSet);
        mChunkSet.mFreeCount.store(0);
        mChunkSet.mChunks.reserve(256);
    }

    void* AllocateBlock(unsigned int inSize) override {
        if (inSize > BlockSize()) [[unlikely]] {
            impl::ReportBlockSizeViolation(447);
            // The error manager returned; a block of BlockSize() bytes would be overrun.
            throw std::bad_alloc();
        }
        void* block = nullptr;
        AllocateImpl(&block, 1);
        return block;
    }

    bool DisposeBlock(void* inBlock, unsigned int inSize) override {
        if (inSize > BlockSize()) [[unlikely]]
            impl::ReportBlockSizeViolation(453);
        return DisposeImpl(inBlock);
    }

    unsigned int BlockSize() const override { return BlockSizeV; }

    /// Up to inCount blocks (at least one) into outBlocks, in the order in which AllocateBlock
    /// would hand them out, for one pass of its path: a thread cache's refill. Returns how many.
    /// Raises std::bad_alloc when no chunk can be had. Thread-safe.
    std::uint32_t AllocateBlocks(void** outBlocks, std::uint32_t inCount) { return AllocateImpl(outBlocks, inCount); }

    /// Takes back inCount blocks (at least one) at once, each one handed out by this manager and
    /// not yet taken back: a thread cache's flush. Thread-safe.
    void DisposeBlocks(void* const* inBlocks, std::uint32_t inCount) {
        bool releaseWanted = false;
        if (!FastDisposeBlocks(inBlocks, inCount, releaseWanted)) {
            ScopedLock lock(mMutex);
            FastDisposeBlocks(inBlocks, inCount, releaseWanted);
        }
        if (releaseWanted) ReleasePass();
    }

    /// The size of the next chunk for a manager that holds inBytesHeld bytes of chunks.
    static constexpr unsigned int ChunkSizeFor(std::size_t inBytesHeld) noexcept {
        if (inBytesHeld < SuperChunkSizeV) return ChunkSizeV;
        if (inBytesHeld < impl::kLargestChunkSize) return SuperChunkSizeV;
        return impl::kLargestChunkSize;
    }

private:
    friend struct impl::AllocatorManagerAccess;
    using ScopedLock = boost::unique_lock<boost::recursive_mutex>;
    using Published = threads::GuardedPointer<AllocatorChunkSet*>;

    static constexpr unsigned int kMapLevel = impl::ChunkLevelOf(BlockSizeV);

    // Allocation -------------------------------------------------------------------------------

    std::uint32_t AllocateImpl(void** outBlocks, std::uint32_t inCount) {
        if (std::uint32_t got = FastAllocate(outBlocks, inCount)) return got;
        ScopedLock lock(mMutex);
        // Another slow path may have made a chunk with free blocks current meanwhile.
        if (std::uint32_t got = FastAllocate(outBlocks, inCount)) return got;
        // Declared after the lock, so unwinding republishes the set before it unlocks.
        typename Published::ScopedWithdraw withdraw(mPublished, &mChunkSet);
        std::uint32_t got = 0;
        if (mChunkSet.mFreeCount.load() > 0) {
            SortAndPickCurrent(mChunkSet, lock);
            got = TryAllocateFromCurrent(lock, outBlocks, inCount);
            if (inCount > 1) got += TopUpFromLeastUsed(lock, outBlocks + got, inCount - got);
        }
        if (got == 0) {
            AddChunk(mChunkSet, mBytesHeld, lock);
            got = TryAllocateFromCurrent(lock, outBlocks, inCount);
        }
        return got;
    }

    std::uint32_t FastAllocate(void** outBlocks, std::uint32_t inCount) {
        typename Published::ReadAccess access(mPublished);
        AllocatorChunkSet* set = access.Get();
        if (set == nullptr) return 0;
        const std::uint32_t got = PopFromChunk(set->mCurrent, outBlocks, inCount);
        // Counted down only after the pop, so the published count never falls below the blocks
        // on the lists.
        if (got != 0) set->mFreeCount.fetch_sub(static_cast<std::int32_t>(got));
        return got;
    }

    // A batch goes on through the sorted chunks, least used first, until it is full or no chunk
    // has a free block left, so that one round fills it and no chunk is added while blocks are
    // free elsewhere (a full small chunk is often the least used). The chunk it ends in is
    // current.
    std::uint32_t TopUpFromLeastUsed(ScopedLock&, void** outBlocks, std::uint32_t inCount) {
        std::uint32_t got = 0;
        for (auto it = mChunkSet.mChunks.rbegin();
             got < inCount && it != mChunkSet.mChunks.rend() && mChunkSet.mFreeCount.load() > 0; ++it) {
            if (const std::uint32_t more = PopFromChunk(*it, outBlocks + got, inCount - got)) {
                mChunkSet.mFreeCount.fetch_sub(static_cast<std::int32_t>(more));
                mChunkSet.mCurrent = *it;
                got += more;
            }
        }
        return got;
    }

    std::uint32_t TryAllocateFromCurrent(ScopedLock&, void** outBlocks, std::uint32_t inCount) {
        const std::uint32_t got = PopFromChunk(mChunkSet.mCurrent, outBlocks, inCount);
        if (got != 0) mChunkSet.mFreeCount.fetch_sub(static_cast<std::int32_t>(got));
        return got;
    }

    static std::uint32_t PopFromChunk(AllocatorChunk* inChunk, void** outBlocks, std::uint32_t inCount) noexcept {
        return inChunk != nullptr ? inChunk->PopBlocks(outBlocks, inCount) : 0;
    }

    // Disposal ---------------------------------------------------------------------------------

    bool DisposeImpl(void* inBlock) {
        bool releaseWanted = false;
        bool foreign = false;
        if (!FastDispose(inBlock, releaseWanted, foreign)) {
            // A slow path has the set; under the mutex it is always published.
            ScopedLock lock(mMutex);
            FastDispose(inBlock, releaseWanted, foreign);
        }
        if (releaseWanted) ReleasePass();
        return !foreign;
    }

    // False when busy (the set is withdrawn or being replaced), with nothing changed.
    bool FastDispose(void* inBlock, bool& outReleaseWanted, bool& outForeign) {
        typename Published::ReadAccess access(mPublished);
        AllocatorChunkSet* set = access.Get();
        if (set == nullptr) return false;
        AllocatorChunk* chunk = FindChunk(inBlock);
        if (chunk == nullptr) {
            outForeign = true;
            return true;
        }
        // Counted up before the push, for the same reason as in FastAllocate.
        set->mFreeCount.fetch_add(1);
        const bool emptied = chunk->PushBlock(inBlock);
        outReleaseWanted = emptied && set->mChunks.size() > KeptChunksV;
        return true;
    }

    // As FastDispose for blocks known to be this manager's.
    bool FastDisposeBlocks(void* const* inBlocks, std::uint32_t inCount, bool& outReleaseWanted) {
        typename Published::ReadAccess access(mPublished);
        AllocatorChunkSet* set = access.Get();
        if (set == nullptr) return false;
        set->mFreeCount.fetch_add(static_cast<std::int32_t>(inCount));
        bool emptied = false;
        // Neighbours in the batch often share a chunk: each run goes onto its list at once.
        for (std::uint32_t first = 0, end; first < inCount; first = end) {
            AllocatorChunk* chunk = FindChunk(inBlocks[first]);
            for (end = first + 1; end < inCount && chunk->Contains(inBlocks[end]); ++end) {
            }
            emptied |= chunk->PushBlocks(inBlocks + first, end - first);
        }
        outReleaseWanted = emptied && set->mChunks.size() > KeptChunksV;
        return true;
    }

    // Gives back the chunks that disposals emptied.
    void ReleasePass() {
        ScopedLock lock(mMutex);
        typename Published::ScopedWithdraw withdraw(mPublished, &mChunkSet);
        ReleaseEmptyChunks(mChunkSet, mBytesHeld, lock);
    }

    // The map knows every chunk of this manager, and only of it: no other manager of the source
    // has this block size at this level.
    static AllocatorChunk* FindChunk(const void* inAddress) noexcept {
        return reinterpret_cast<AllocatorChunk*>(ChunkSource::Map().Find(kMapLevel, inAddress, BlockSizeV));
    }

    // Chunks (only with the mutex held and the set withdrawn) ------------------------------------

    static AllocatorChunk* NewChunk(std::size_t& ioBytesHeld) {
        const unsigned int size = ChunkSizeFor(ioBytesHeld);
        void* memory = ChunkSource::Obtain(size);
        if (memory == nullptr) throw std::bad_alloc();
        ioBytesHeld += size;
        auto* chunk = new (memory) AllocatorChunk(memory, size, BlockSizeV, (size - impl::kChunkHeaderSize) / BlockSizeV);
        chunk->Carve();
        return chunk;
    }

    static void AddChunk(AllocatorChunkSet& ioSet, std::size_t& ioBytesHeld, ScopedLock&) {
        AllocatorChunk* chunk = NewChunk(ioBytesHeld);
        // Entering the chunk may fail on the standard heap or for the map's memory; then nothing
        // of it stays behind.
        try {
            EnterChunk(ioSet, chunk);
        } catch (...) {
            const unsigned int size = chunk->mChunkSize;
            ioBytesHeld -= size;
            ChunkSource::Return(chunk, size);
            throw;
        }
        ioSet.mFreeCount.fetch_add(static_cast<std::int32_t>(chunk->mBlockCount));
        ioSet.mCurrent = chunk;
    }

    static void EnterChunk(AllocatorChunkSet& ioSet, AllocatorChunk* inChunk) {
        if (!ChunkSource::Map().Insert(kMapLevel, inChunk->mBase, inChunk->mChunkSize, BlockSizeV))
            throw std::bad_alloc();
        try {
            ioSet.mChunks.push_back(inChunk);
            try {
                ioSet.mChunksByAddress.insert(inChunk);
            } catch (...) {
                ioSet.mChunks.pop_back();
                throw;
            }
        } catch (...) {
            ChunkSource::Map().Erase(kMapLevel, inChunk->mBase, inChunk->mChunkSize);
            throw;
        }
    }

    static void SortAndPickCurrent(AllocatorChunkSet& ioSet, ScopedLock&) {
        // With the set withdrawn no count changes, so plain loads are exact.
        std::sort(ioSet.mChunks.begin(), ioSet.mChunks.end(), [](const AllocatorChunk* a, const AllocatorChunk* b) {
            return a->mInUse.load(std::memory_order_relaxed) > b->mInUse.load(std::memory_order_relaxed);
        });
        ioSet.mCurrent = ioSet.mChunks.empty() ? nullptr : ioSet.mChunks.back();
    }

    static void ReleaseEmptyChunks(AllocatorChunkSet& ioSet, std::size_t& ioBytesHeld, ScopedLock& inLock) {
        if (ioSet.mChunks.size() <= KeptChunksV) return;
        SortAndPickCurrent(ioSet, inLock);
        // After the sort the empty chunks stand together at the end. The counts are read again:
        // other threads may have allocated from the chunk since its disposal asked for this pass.
        while (ioSet.mChunks.size() > KeptChunksV) {
            AllocatorChunk* chunk = ioSet.mChunks.back();
            if (chunk->mInUse.load() != 0) break;
            ioSet.mChunks.pop_back();
            ioSet.mChunksByAddress.erase(chunk);
            ChunkSource::Map().Erase(kMapLevel, chunk->mBase, chunk->mChunkSize);
            ioSet.mFreeCount.fetch_sub(static_cast<std::int32_t>(chunk->mBlockCount));
            if (ioSet.mCurrent == chunk) ioSet.mCurrent = nullptr;
            const unsigned int size = chunk->mChunkSize;
            ioBytesHeld -= size;
            ChunkSource::Return(chunk, size);
        }
    }

    boost::recursive_mutex mMutex;
    Published mPublished;
    AllocatorChunkSet mChunkSet;
    std::size_t mBytesHeld;  // a size_t: a 32-bit count would wrap past 4 GiB and reset the ladder
};

}  // namespace velmora::utility
