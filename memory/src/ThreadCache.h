// memory/src/ThreadCache.h — each thread's free blocks of every size class, kept in front of the
// block managers so that most allocations and disposals touch no word another thread writes.
#pragma once

#include "memory/src/SmallBlockAllocatorImpl.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace velmora::utility::impl {

/// The blocks a thread keeps of a class: 48 KiB of them, at least one and at most 256. Every
/// class full at once would come to about 2.8 MiB; a thread that uses few classes keeps far less.
/// With half as much, threads that free what others allocated went several times as often to the
/// managers, where they meet.
constexpr std::uint32_t CacheLimitOf(std::uint32_t inBlockSize) noexcept {
    return std::clamp<std::uint32_t>(49152 / inBlockSize, 1, 256);
}

/// A refill takes, and an overflow gives back, half a class's limit at once.
constexpr std::uint32_t CacheBatchOf(std::uint32_t inBlockSize) noexcept {
    return std::max<std::uint32_t>(CacheLimitOf(inBlockSize) / 2, 1);
}

/// Where each class's slots begin when every class's limit stands side by side, as in a cache
/// and in the depots; the last entry is the room for them all.
inline constexpr auto kCacheSlotStart = [] {
    std::array<std::uint32_t, kSizeClassCount + 1> start{};
    for (std::size_t c = 0; c < kSizeClassCount; ++c)
        start[c + 1] = start[c] + CacheLimitOf(kCatalogue[c].mBlockSize);
    return start;
}();
inline constexpr std::uint32_t kCacheSlots = kCacheSlotStart[kSizeClassCount];

/// Heap requests above 16 KiB up to 512 KiB are large blocks that a thread keeps a few of once
/// freed: the C library would hand the top of its heap back at a free and fault the pages in
/// again at the next request, which for a loop over long texts costs more than the work.
inline constexpr std::uint32_t kLargeBlockAbove = 16384;
inline constexpr std::uint32_t kLargestLargeBlock = 524288;
/// A thread keeps at most four large blocks of at most 1 MiB together...
inline constexpr std::size_t kLargeSlots = 4;
inline constexpr std::uint32_t kLargeBytesKept = 1048576;
/// ...and gives one back once it has not been taken again for this many of the thread's large
/// requests, disposals and trips to a manager.
inline constexpr std::uint32_t kLargeIdleTicks = 256;

/// 66080 bytes, a chunk manager's size, is no large request.
constexpr bool IsLargeBlockRequest(unsigned int inSize) noexcept {
    return inSize > kLargeBlockAbove && inSize <= kLargestLargeBlock && inSize != kMediumChunkSize;
}

/// What the heap is asked for a large request: four sizes per doubling, so that a kept block
/// serves every request of its size and no more than a fifth of a block goes unused.
constexpr std::uint32_t LargeCapacityOf(std::uint32_t inSize) noexcept {
    const std::uint32_t step = std::uint32_t{1} << (std::bit_width(inSize - 1) - 3);
    return (inSize + step - 1) & ~(step - 1);
}

/// A thread's cache. Blocks in it count as in use in their managers. Each class keeps its blocks
/// in an array of its own, so that caching a block never touches it: a block freed on another
/// thread than the one that wrote it last is not pulled over to this one until it is reused.
/// Blocks are poisoned for AddressSanitizer while they sit here, where their class allows it.
/// Besides the classes it has a bin for the 4128-byte manager, which never holds a block, so that
/// every request up to the largest class finds a bin. Used by one thread only; on cache lines of
/// its own, which no other thread's writes disturb.
class alignas(64) ThreadCache {
public:
    struct WithLimits {};

    /// A cache with no room at all: the stand-in of a thread that has none.
    constexpr ThreadCache() noexcept : mSlots{} {}
    /// An empty cache with each class's limit. Its slots are left as they are: a thread that
    /// uses few classes then touches few of their pages.
    explicit ThreadCache(WithLimits) noexcept : mLargeRoom(kLargeBytesKept) {
        for (std::size_t c = 0; c < kSizeClassCount; ++c) {
            mBins[c].mLimit = CacheLimitOf(kCatalogue[c].mBlockSize);
            mBins[c].mSlots = mSlots.data() + kCacheSlotStart[c];
        }
    }
    ThreadCache(const ThreadCache&) = delete;
    ThreadCache& operator=(const ThreadCache&) = delete;

    /// A cached block of the class, or null when there is none.
    void* Pop(std::size_t inClass) noexcept {
        Bin& bin = mBins[inClass];
        if (bin.mCount == 0) return nullptr;
        void* block = bin.mSlots[--bin.mCount];
        if (CanPoison(kCatalogue[inClass].mBlockSize)) UnpoisonRange(block, kCatalogue[inClass].mBlockSize);
        return block;
    }

    /// Keeps inBlock, a block of the class; false, with nothing done, when the class is full.
    bool Push(std::size_t inClass, void* inBlock) noexcept {
        Bin& bin = mBins[inClass];
        if (bin.mCount >= bin.mLimit) return false;
        if (CanPoison(kCatalogue[inClass].mBlockSize)) PoisonRange(inBlock, kCatalogue[inClass].mBlockSize);
        bin.mSlots[bin.mCount++] = inBlock;
        return true;
    }

    /// Moves the inCount blocks last kept of the class (at most CountOf) to outBlocks as they
    /// are, still marked free for AddressSanitizer; the last one moved was kept last.
    void TakeTop(std::size_t inClass, void** outBlocks, std::uint32_t inCount) noexcept {
        Bin& bin = mBins[inClass];
        bin.mCount -= inCount;
        std::copy_n(bin.mSlots + bin.mCount, inCount, outBlocks);
    }

    /// Keeps inCount blocks of the class that TakeTop moved out of some cache, as they are.
    /// Precondition: the class has room for them.
    void PutTop(std::size_t inClass, void* const* inBlocks, std::uint32_t inCount) noexcept {
        Bin& bin = mBins[inClass];
        std::copy_n(inBlocks, inCount, bin.mSlots + bin.mCount);
        bin.mCount += inCount;
    }

    /// Hands up to inCount cached blocks of the class back to its manager.
    void Give(std::size_t inClass, std::uint32_t inCount) noexcept;

    /// Hands every cached block back to its manager, and every large block to the heap.
    void Flush() noexcept;

    /// A kept large block for a request of inSize bytes, or null. Precondition:
    /// IsLargeBlockRequest(inSize).
    void* TakeLarge(unsigned int inSize) noexcept;

    /// Keeps inBlock, a large block requested with inSize bytes, making room by giving back the
    /// one kept longest; false, with nothing done, when the cache keeps no large blocks.
    bool KeepLarge(void* inBlock, unsigned int inSize) noexcept;

    /// Counts one of the thread's trips to a manager, and gives back the large blocks that
    /// have been idle too long.
    void Tick() noexcept {
        // Only while large blocks are kept: the stand-ins keep none and are never written.
        if (mLargeBytes == 0) return;
        ++mClock;
        GiveIdleLarge();
    }

    /// Large blocks kept, and their bytes.
    std::size_t LargeCount() const noexcept {
        return static_cast<std::size_t>(
            std::count_if(mLarge.begin(), mLarge.end(), [](const LargeSlot& inSlot) { return inSlot.mBlock != nullptr; }));
    }
    std::uint32_t LargeBytes() const noexcept { return mLargeBytes; }

    /// Blocks of the class in the cache, and how many it may hold.
    std::uint32_t CountOf(std::size_t inClass) const noexcept { return mBins[inClass].mCount; }
    std::uint32_t LimitOf(std::size_t inClass) const noexcept { return mBins[inClass].mLimit; }

    /// The neighbours in the list of every live cache.
    ThreadCache* mNextLive = nullptr;
    ThreadCache* mPreviousLive = nullptr;

private:
    struct Bin {
        std::uint32_t mCount = 0;
        std::uint32_t mLimit = 0;
        void** mSlots = nullptr;
    };

    struct LargeSlot {
        void* mBlock = nullptr;
        std::uint32_t mCapacity = 0;
        std::uint32_t mStamp = 0;  // mClock when it was kept
    };

    void GiveIdleLarge() noexcept;
    void GiveLarge(LargeSlot& ioSlot) noexcept;

    std::array<Bin, kSizeClassCount + 1> mBins{};
    std::array<LargeSlot, kLargeSlots> mLarge{};
    std::uint32_t mLargeBytes = 0;
    std::uint32_t mLargeRoom = 0;  // 0 in the stand-ins, which are never written
    std::uint32_t mClock = 0;
    std::array<void*, kCacheSlots> mSlots;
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

/// A large block for a request of inSize bytes from the calling thread's cache, or from the
/// heap (LargeCapacityOf(inSize) bytes, also before the allocator is ready); null when the heap
/// has none. Precondition: IsLargeBlockRequest(inSize).
void* AllocateLarge(unsigned int inSize) noexcept;

/// Keeps inBlock, from AllocateLarge for inSize bytes, in the calling thread's cache, or gives it
/// to the heap. Precondition: IsLargeBlockRequest(inSize) and the allocator is ready.
void DisposeLarge(void* inBlock, unsigned int inSize) noexcept;

/// Gives inBlock, from AllocateLarge, to the heap.
void FreeLarge(void* inBlock) noexcept;

/// The front's paths past the thread cache, out of line so that the cached paths save no
/// register: AllocateSlow refills the cache (or serves the request without it), DisposeSlow
/// makes room in it (or hands the block to a manager or the heap).
[[gnu::noinline]] void* AllocateSlow(unsigned int inSize);
[[gnu::noinline]] void DisposeSlow(void* inBlock, unsigned int inSize);

/// Hands the blocks that caches overflowed with, and that no refill has taken yet, back to their
/// managers; for tests that read the managers' books. Thread-safe.
void EmptyDepots() noexcept;

/// Sets up what thread caches need; without it every thread goes to the managers directly.
/// Called once, while the allocator is built.
void PrepareThreadCaches() noexcept;

}  // namespace velmora::utility::impl
