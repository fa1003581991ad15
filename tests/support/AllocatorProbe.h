// tests/support/AllocatorProbe.h — white-box access to block managers for tests, and a chunk
// source over the aligned heap that can be told to fail and that tracks what it handed out.
#pragma once

#include "memory/src/AllocatorManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::utility::impl {

struct AllocatorManagerAccess {
    template <class M>
    using Lock = typename M::ScopedLock;

    template <class M>
    static AllocatorChunkSet& ChunkSet(M& inManager) {
        return inManager.mChunkSet;
    }
    template <class M>
    static std::size_t& BytesHeld(M& inManager) {
        return inManager.mBytesHeld;
    }
    template <class M>
    static bool IsPublished(M& inManager) {
        typename M::Published::ReadAccess access(inManager.mPublished);
        return access.Get() == &inManager.mChunkSet;
    }
    template <class M>
    static boost::recursive_mutex& Mutex(M& inManager) {
        return inManager.mMutex;
    }
    template <class M>
    static auto& PublishedPointer(M& inManager) {
        return inManager.mPublished;
    }
    template <class M>
    static AllocatorChunk* NewChunk(std::size_t& ioBytesHeld) {
        return M::NewChunk(ioBytesHeld);
    }
    template <class M>
    static AllocatorChunk* FindChunk(M&, const void* inAddress) {
        return M::FindChunk(inAddress);
    }
    /// Runs inWork(set, lock) as a slow path does: under the manager's mutex, with the set
    /// withdrawn from the lock-free paths.
    template <class M, class Work>
    static void WithSetWithdrawn(M& inManager, Work&& inWork) {
        Lock<M> lock(inManager.mMutex);
        typename M::Published::ScopedWithdraw withdraw(inManager.mPublished, &inManager.mChunkSet);
        inWork(inManager.mChunkSet, lock);
    }
    template <class M>
    static void SortAndPickCurrent(M& inManager) {
        WithSetWithdrawn(inManager, [](AllocatorChunkSet& ioSet, Lock<M>& inLock) { M::SortAndPickCurrent(ioSet, inLock); });
    }
    template <class M>
    static void AddChunk(M& inManager) {
        WithSetWithdrawn(inManager, [&](AllocatorChunkSet& ioSet, Lock<M>& inLock) {
            M::AddChunk(ioSet, inManager.mBytesHeld, inLock);
        });
    }
    template <class M>
    static void SetCurrent(M& inManager, AllocatorChunk* inChunk) {
        WithSetWithdrawn(inManager, [&](AllocatorChunkSet& ioSet, Lock<M>&) { ioSet.mCurrent = inChunk; });
    }
    template <class M>
    static void ReleaseEmptyChunks(M& inManager) {
        WithSetWithdrawn(inManager, [&](AllocatorChunkSet& ioSet, Lock<M>& inLock) {
            M::ReleaseEmptyChunks(ioSet, inManager.mBytesHeld, inLock);
        });
    }

    /// Blocks in use over all chunks of the manager.
    template <class M>
    static long BlocksInUse(M& inManager) {
        Lock<M> lock(inManager.mMutex);
        long inUse = 0;
        for (const AllocatorChunk* chunk : inManager.mChunkSet.mChunks) inUse += chunk->mInUse.load();
        return inUse;
    }

    /// Empty when the manager's bookkeeping agrees with its chunks; otherwise what disagrees.
    /// Call it only while no other thread uses the manager.
    template <class M>
    static std::string CheckAtRest(M& inManager) {
        Lock<M> lock(inManager.mMutex);
        const AllocatorChunkSet& set = inManager.mChunkSet;
        std::ostringstream problems;
        long freeBlocks = 0;
        std::size_t bytes = 0;
        for (const AllocatorChunk* chunk : set.mChunks) {
            freeBlocks += static_cast<long>(chunk->mBlockCount) - chunk->mInUse.load();
            bytes += chunk->mChunkSize;
            if (set.mChunksByAddress.count(const_cast<AllocatorChunk*>(chunk)) != 1)
                problems << "chunk " << chunk << " missing from the address set; ";
            if (chunk->mBlockSize != inManager.BlockSize()) problems << "chunk " << chunk << " has another block size; ";
        }
        if (set.mChunksByAddress.size() != set.mChunks.size()) problems << "containers differ in size; ";
        if (set.mFreeCount.load() != freeBlocks)
            problems << "free count " << set.mFreeCount.load() << " but chunks have " << freeBlocks << "; ";
        if (inManager.mBytesHeld != bytes) problems << "bytes held " << inManager.mBytesHeld << " but chunks hold " << bytes << "; ";
        if (set.mCurrent != nullptr && set.mChunksByAddress.count(set.mCurrent) != 1) problems << "current is no chunk; ";
        if (!IsPublished(inManager)) problems << "set not published; ";
        return problems.str();
    }
};

/// A chunk source over the aligned heap for managers built by tests. Each Tag is one source
/// with its own fault switch, its own record of the chunks it has out and its own chunk map. It
/// allocates nothing on the standard heap, so a test can make the standard heap fail beside it.
template <int Tag>
struct TestChunkSource {
    static constexpr std::size_t kCapacity = 256;

    static void* Obtain(unsigned int inSize) {
        if (sFailuresPending > 0) {
            --sFailuresPending;
            return nullptr;
        }
        if (sObtainedCount == kCapacity) std::abort();
        void* chunk = std::aligned_alloc(16, inSize);
        if (chunk == nullptr) return nullptr;
        sObtained[sObtainedCount++] = {chunk, inSize, true};
        return chunk;
    }
    static void Return(void* inChunk, unsigned int inSize) {
        for (std::size_t i = 0; i < sObtainedCount; ++i) {
            Record& record = sObtained[i];
            if (record.mOut && record.mChunk == inChunk && record.mSize == inSize) {
                record.mOut = false;
                std::free(inChunk);
                return;
            }
        }
        std::abort();  // a chunk this source never gave, or gave with another size
    }
    /// The number of chunks handed out and not yet returned.
    static std::size_t OutCount() {
        std::size_t out = 0;
        for (std::size_t i = 0; i < sObtainedCount; ++i) out += sObtained[i].mOut ? 1 : 0;
        return out;
    }
    /// The sizes of the chunks handed out, in order.
    static std::vector<unsigned int> ObtainedSizes() {
        std::vector<unsigned int> sizes;
        for (std::size_t i = 0; i < sObtainedCount; ++i) sizes.push_back(sObtained[i].mSize);
        return sizes;
    }
    /// Frees whatever is still out and forgets the record; a test calls it when its managers go.
    static void Reclaim() {
        for (std::size_t i = 0; i < sObtainedCount; ++i)
            if (sObtained[i].mOut) std::free(sObtained[i].mChunk);
        sObtainedCount = 0;
        sFailuresPending = 0;
        sMap.Clear();
    }
    static ChunkMap& Map() noexcept { return sMap; }

    struct Record {
        void* mChunk;
        unsigned int mSize;
        bool mOut;
    };
    static inline int sFailuresPending = 0;
    static inline Record sObtained[kCapacity] = {};
    static inline std::size_t sObtainedCount = 0;
    static inline ChunkMap sMap;
};

}  // namespace velmora::utility::impl
