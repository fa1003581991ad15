// The block-manager interface seen by the allocator front, and the manager template behind it:
// fixed-size blocks carved from chunks, with lock-free fast paths and a mutex for the slow ones.
#pragma once

#include "velmora/threads/GuardedPointer.h"
#include "velmora/utility/SmallBlockAllocator.h"
#include "utility/src/AllocatorChunk.h"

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

/// The chunk source of every manager of the library: chunks come from, and go back to, the
/// allocator front.
struct FrontChunkSource {
    static void* Obtain(unsigned int inSize) { return AllocateInternal(inSize); }
    static void Return(void* inChunk, unsigned int inSize) { SmallBlockAllocator::Dispose(inChunk, inSize); }
};

/// The largest chunk size; chunks of it come from the aligned heap.
inline constexpr unsigned int kLargestChunkSize = 925152;

struct AllocatorManagerAccess;

}  // namespace impl

/// A manager of BlockSizeV-byte blocks. It takes chunks of ChunkSizeV bytes while it holds less
/// than SuperChunkSizeV bytes, then of SuperChunkSizeV bytes while it holds less than 925152, then
/// of 925152; an emptied chunk is given back while it holds more than KeptChunksV chunks.
/// ChunkSource supplies and takes back the chunks. Thread-safe; a manager of the library is built
/// once and never destroyed.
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
        return AllocateImpl();
    }

    bool DisposeBlock(void* inBlock, unsigned int inSize) override {
        if (inSize > BlockSize()) [[unlikely]]
            impl::ReportBlockSizeViolation(453);
        return DisposeImpl(inBlock);
    }

    unsigned int BlockSize() const override { return BlockSizeV; }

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

    // Allocation -------------------------------------------------------------------------------

    void* AllocateImpl() {
        if (void* block = FastAllocate()) return block;
        ScopedLock lock(mMutex);
        // Another slow path may have made a chunk with free blocks current meanwhile.
        if (void* block = FastAllocate()) return block;
        // Declared after the lock, so unwinding republishes the set before it unlocks.
        typename Published::ScopedWithdraw withdraw(mPublished, &mChunkSet);
        void* block = nullptr;
        if (mChunkSet.mFreeCount.load() > 0) {
            SortAndPickCurrent(mChunkSet, lock);
            block = TryAllocateFromCurrent(lock);
        }
        if (block == nullptr) {
            AddChunk(mChunkSet, mBytesHeld, lock);
            block = TryAllocateFromCurrent(lock);
        }
        return block;
    }

    void* FastAllocate() {
        typename Published::ReadAccess access(mPublished);
        AllocatorChunkSet* set = access.Get();
        if (set == nullptr) return nullptr;
        void* block = PopFromChunk(set->mCurrent);
        if (block == nullptr) return nullptr;
        // Counted down only after the pop, so the published count never falls below the blocks
        // on the lists.
        set->mFreeCount.fetch_sub(1);
        return block;
    }

    void* TryAllocateFromCurrent(ScopedLock&) {
        void* block = PopFromChunk(mChunkSet.mCurrent);
        if (block != nullptr) mChunkSet.mFreeCount.fetch_sub(1);
        return block;
    }

    static void* PopFromChunk(AllocatorChunk* inChunk) noexcept {
        return inChunk != nullptr ? inChunk->PopBlock() : nullptr;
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
        if (releaseWanted) {
            ScopedLock lock(mMutex);
            typename Published::ScopedWithdraw withdraw(mPublished, &mChunkSet);
            ReleaseEmptyChunks(mChunkSet, mBytesHeld, lock);
        }
        return !foreign;
    }

    // False when busy (the set is withdrawn or being replaced), with nothing changed.
    bool FastDispose(void* inBlock, bool& outReleaseWanted, bool& outForeign) {
        typename Published::ReadAccess access(mPublished);
        AllocatorChunkSet* set = access.Get();
        if (set == nullptr) return false;
        AllocatorChunk* chunk = FindChunk(inBlock, *set);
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

    static AllocatorChunk* FindChunk(const void* inAddress, const AllocatorChunkSet& inSet) noexcept {
        if (inSet.mCurrent != nullptr && inSet.mCurrent->Contains(inAddress)) return inSet.mCurrent;
        if (inSet.mChunksByAddress.empty()) return nullptr;
        // The last chunk that starts below the address, or the lowest chunk.
        auto it = inSet.mChunksByAddress.lower_bound(inAddress);
        if (it != inSet.mChunksByAddress.begin()) --it;
        return (*it)->Contains(inAddress) ? *it : nullptr;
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
        // Entering the chunk may fail on the standard heap; then nothing of it stays behind.
        try {
            ioSet.mChunks.push_back(chunk);
            try {
                ioSet.mChunksByAddress.insert(chunk);
            } catch (...) {
                ioSet.mChunks.pop_back();
                throw;
            }
        } catch (...) {
            const unsigned int size = chunk->mChunkSize;
            ioBytesHeld -= size;
            ChunkSource::Return(chunk, size);
            throw;
        }
        ioSet.mFreeCount.fetch_add(static_cast<std::int32_t>(chunk->mBlockCount));
        ioSet.mCurrent = chunk;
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
