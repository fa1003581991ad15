// utility/src/ThreadCache.h — each thread's free blocks of every size class, kept in front of the
// block managers so that most allocations and disposals touch no word another thread writes.
#pragma once

#include "utility/src/SmallBlockAllocatorImpl.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velmora::utility::impl {

/// The blocks a thread keeps of a class: 24 KiB of them, at least one and at most 128. Every
/// class full at once would come to about 1.4 MiB; a thread that uses few classes keeps far less.
constexpr std::uint32_t CacheLimitOf(std::uint32_t inBlockSize) noexcept {
    return std::clamp<std::uint32_t>(24576 / inBlockSize, 1, 128);
}

/// A refill takes, and an overflow gives back, half a class's limit at once.
constexpr std::uint32_t CacheBatchOf(std::uint32_t inBlockSize) noexcept {
    return std::max<std::uint32_t>(CacheLimitOf(inBlockSize) / 2, 1);
}

/// A thread's cache. Blocks in it count as in use in their managers. A free block of every class
/// but the 4-byte one holds the link to the next in its first eight bytes; the 4-byte class,
/// too small for a pointer, keeps its blocks in an array of its own. Blocks are poisoned for
/// AddressSanitizer while they sit here, where their class allows it. Used by one thread only;
/// on cache lines of its own, which no other thread's writes disturb.
class alignas(64) ThreadCache {
public:
    struct WithLimits {};

    /// A cache with no room at all: the stand-in of a thread that has none.
    constexpr ThreadCache() noexcept = default;
    /// An empty cache with each class's limit.
    explicit ThreadCache(WithLimits) noexcept {
        for (std::size_t c = 0; c < kSizeClassCount; ++c) mBins[c].mLimit = CacheLimitOf(kCatalogue[c].mBlockSize);
    }
    ThreadCache(const ThreadCache&) = delete;
    ThreadCache& operator=(const ThreadCache&) = delete;

    /// A cached block of the class, or null when there is none.
    void* Pop(std::size_t inClass) noexcept {
        Bin& bin = mBins[inClass];
        if (bin.mCount == 0) return nullptr;
        --bin.mCount;
        if (inClass == kTinyClass) return mTinyBlocks[bin.mCount];
        void* block = bin.mHead;
        UnpoisonRange(block, kCatalogue[inClass].mBlockSize);
        std::memcpy(&bin.mHead, block, sizeof(void*));
        return block;
    }

    /// Keeps inBlock, a block of the class; false, with nothing done, when the class is full.
    bool Push(std::size_t inClass, void* inBlock) noexcept {
        Bin& bin = mBins[inClass];
        if (bin.mCount >= bin.mLimit) return false;
        if (inClass == kTinyClass) {
            mTinyBlocks[bin.mCount] = inBlock;
        } else {
            std::memcpy(inBlock, &bin.mHead, sizeof(void*));
            PoisonRange(inBlock, kCatalogue[inClass].mBlockSize);
            bin.mHead = inBlock;
        }
        ++bin.mCount;
        return true;
    }

    /// Hands up to inCount cached blocks of the class back to its manager.
    void Give(std::size_t inClass, std::uint32_t inCount) noexcept;

    /// Hands every cached block back to its manager.
    void Flush() noexcept;

    /// Blocks of the class in the cache, and how many it may hold.
    std::uint32_t CountOf(std::size_t inClass) const noexcept { return mBins[inClass].mCount; }
    std::uint32_t LimitOf(std::size_t inClass) const noexcept { return mBins[inClass].mLimit; }

    /// The neighbours in the list of every live cache.
    ThreadCache* mNextLive = nullptr;
    ThreadCache* mPreviousLive = nullptr;

private:
    static constexpr std::size_t kTinyClass = 0;

    struct Bin {
        void* mHead = nullptr;
        std::uint32_t mCount = 0;
        std::uint32_t mLimit = 0;
    };

    std::array<Bin, kSizeClassCount> mBins{};
    std::array<void*, CacheLimitOf(4)> mTinyBlocks{};
};

/// The stand-ins of a thread that has not cached yet and of one that caches no more (its end has
/// begun, or it could not get a cache); only ever read.
constinit inline ThreadCache S_idleCache;
constinit inline ThreadCache S_retiredCache;

/// The calling thread's cache. Initial-exec, so that reaching it costs no call; the cache itself
/// lives on the heap, which keeps the library's thread-local storage (under 100 bytes) within
/// what the system sets aside for libraries loaded later.
constinit inline thread_local ThreadCache* tThreadCache [[gnu::tls_model("initial-exec")]] = &S_idleCache;

/// Pop's slow path: a block of the class after a refill from its manager, the first one setting
/// up the thread's cache. Raises std::bad_alloc when the manager can get no chunk. Precondition:
/// the allocator is ready.
void* RefillThreadCache(std::size_t inClass);

/// Push's slow path for inBlock, a block of the class's manager: makes room by handing a batch
/// back, or hands the block itself to the manager when the thread caches no more.
void OverflowThreadCache(std::size_t inClass, void* inBlock) noexcept;

/// Sets up what thread caches need; without it every thread goes to the managers directly.
/// Called once, while the allocator is built.
void PrepareThreadCaches() noexcept;

}  // namespace velmora::utility::impl
