// The slow paths of the thread caches: refills and overflows through the managers' batch paths,
// and the thread-exit routine that hands a cache back.
#include "memory/src/ThreadCache.h"

#include "platform/base/AlignedHeap.h"
#include "platform/base/ThreadExit.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <new>
#include <utility>

namespace velmora::utility::impl {
namespace {

// The managers' batch paths by class index, each of its manager's own type.
struct ClassPaths {
    std::uint32_t (*mAllocate)(void** outBlocks, std::uint32_t inCount);
    void (*mDispose)(void* const* inBlocks, std::uint32_t inCount);
};

template <std::size_t I>
std::uint32_t AllocateFrom(void** outBlocks, std::uint32_t inCount) {
    return S_managerStorage<I>.Get()->AllocateBlocks(outBlocks, inCount);
}

template <std::size_t I>
void DisposeTo(void* const* inBlocks, std::uint32_t inCount) {
    S_managerStorage<I>.Get()->DisposeBlocks(inBlocks, inCount);
}

constexpr auto kClassPaths = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<ClassPaths, kSizeClassCount>{ClassPaths{&AllocateFrom<I>, &DisposeTo<I>}...};
}(std::make_index_sequence<kSizeClassCount>());

constexpr std::uint32_t BatchOfClass(std::size_t inClass) noexcept {
    return CacheBatchOf(kCatalogue[inClass].mBlockSize);
}

constexpr std::uint32_t kLargestBatch = CacheBatchOf(4);

// Blocks that a full cache hands on, for the next refill of the class on any thread: a batch
// goes from cache to cache without a touch of its blocks, a manager's shared words or its
// chunks' lists. Each class's depot holds two batches, on slots laid out as a cache's are.
struct alignas(64) Depot {
    std::mutex mMutex;
    std::uint32_t mCount = 0;
};

constinit std::array<Depot, kSizeClassCount> gDepots{};
constinit void* gDepotSlots[kCacheSlots] = {};

void** DepotSlotsOf(std::size_t inClass) noexcept { return gDepotSlots + kCacheSlotStart[inClass]; }

// A batch from the depot into the cache, but for the block last handed on, which is returned; null
// when the depot is empty.
void* RefillFromDepot(ThreadCache& ioCache, std::size_t inClass) noexcept {
    void* blocks[kLargestBatch];
    std::uint32_t got = 0;
    {
        Depot& depot = gDepots[inClass];
        const std::lock_guard<std::mutex> lock(depot.mMutex);
        got = std::min(depot.mCount, BatchOfClass(inClass));
        depot.mCount -= got;
        std::copy_n(DepotSlotsOf(inClass) + depot.mCount, got, blocks);
    }
    if (got == 0) return nullptr;
    ioCache.PutTop(inClass, blocks, got - 1);
    void* block = blocks[got - 1];
    if (CanPoison(kCatalogue[inClass].mBlockSize)) UnpoisonRange(block, kCatalogue[inClass].mBlockSize);
    return block;
}

// Moves a batch of the full cache's class into the depot; false when the depot has no room.
bool OverflowToDepot(ThreadCache& ioCache, std::size_t inClass) noexcept {
    const std::uint32_t batch = BatchOfClass(inClass);
    Depot& depot = gDepots[inClass];
    const std::lock_guard<std::mutex> lock(depot.mMutex);
    if (depot.mCount + batch > CacheLimitOf(kCatalogue[inClass].mBlockSize)) return false;
    ioCache.TakeTop(inClass, DepotSlotsOf(inClass) + depot.mCount, batch);
    depot.mCount += batch;
    return true;
}

constinit platform::ThreadExitSlot gThreadExit;
constinit bool gThreadExitReady = false;

// Every live cache, linked from here so that it stays reachable while its thread ends: leak
// checkers stop looking at an ending thread's storage before its thread-exit routine has run,
// and a thread that ends after the library began to unload never runs it.
constinit std::mutex gLiveMutex;
constinit ThreadCache* gLive = nullptr;

void Enlist(ThreadCache* inCache) {
    const std::lock_guard<std::mutex> lock(gLiveMutex);
    inCache->mNextLive = gLive;
    if (gLive != nullptr) gLive->mPreviousLive = inCache;
    gLive = inCache;
}

void Delist(ThreadCache* inCache) {
    const std::lock_guard<std::mutex> lock(gLiveMutex);
    (inCache->mPreviousLive != nullptr ? inCache->mPreviousLive->mNextLive : gLive) = inCache->mNextLive;
    if (inCache->mNextLive != nullptr) inCache->mNextLive->mPreviousLive = inCache->mPreviousLive;
}

void RetireOnThreadExit(void* inCache) {
    auto* cache = static_cast<ThreadCache*>(inCache);
    // First, so that a disposal during the hand-back (or after it) goes straight on.
    tThreadCache = &S_retiredCache;
    cache->Flush();
    Delist(cache);
    cache->~ThreadCache();
    platform::AlignedFree(cache);
}

// The calling thread's own cache, made at its first refill or overflow; the retired stand-in
// when it cannot have one, since without the thread-exit routine its blocks would be lost.
ThreadCache* CacheOfThisThread() noexcept {
    if (tThreadCache != &S_idleCache) return tThreadCache;
    tThreadCache = &S_retiredCache;
    if (!gThreadExitReady) return tThreadCache;
    void* memory = platform::AlignedAllocate(sizeof(ThreadCache), alignof(ThreadCache));
    if (memory == nullptr) return tThreadCache;
    auto* cache = new (memory) ThreadCache(ThreadCache::WithLimits{});
    if (!gThreadExit.Arm(cache)) {
        cache->~ThreadCache();
        platform::AlignedFree(memory);
        return tThreadCache;
    }
    Enlist(cache);
    tThreadCache = cache;
    return cache;
}

}  // namespace

void PrepareThreadCaches() noexcept { gThreadExitReady = gThreadExit.Create(&RetireOnThreadExit); }

void* RefillThreadCache(std::size_t inClass) {
    ThreadCache* cache = CacheOfThisThread();
    cache->Tick();
    if (cache != &S_retiredCache)
        if (void* block = RefillFromDepot(*cache, inClass)) return block;
    void* blocks[kLargestBatch];
    const std::uint32_t wanted = cache != &S_retiredCache ? BatchOfClass(inClass) : 1;
    const std::uint32_t got = kClassPaths[inClass].mAllocate(blocks, wanted);
    // Kept in reverse, so that the cache hands them out in the manager's order.
    for (std::uint32_t i = got - 1; i > 0; --i) cache->Push(inClass, blocks[i]);
    return blocks[0];
}

void OverflowThreadCache(std::size_t inClass, void* inBlock) noexcept {
    ThreadCache* cache = CacheOfThisThread();
    cache->Tick();
    // A stand-in has no room at all, and nothing to hand on.
    if (cache->CountOf(inClass) == cache->LimitOf(inClass) && cache->LimitOf(inClass) != 0 &&
        !OverflowToDepot(*cache, inClass))
        cache->Give(inClass, BatchOfClass(inClass));
    if (!cache->Push(inClass, inBlock)) kClassPaths[inClass].mDispose(&inBlock, 1);
}

void ThreadCache::Give(std::size_t inClass, std::uint32_t inCount) noexcept {
    void* blocks[kLargestBatch];
    while (inCount > 0 && mBins[inClass].mCount > 0) {
        std::uint32_t taken = 0;
        for (; taken < inCount && taken < kLargestBatch && mBins[inClass].mCount > 0; ++taken)
            blocks[taken] = Pop(inClass);
        // In address order the blocks of one chunk stand together and go back in one push;
        // descending, so that they come out again from the top down, as a fresh chunk's do.
        std::sort(blocks, blocks + taken, std::greater<>());
        kClassPaths[inClass].mDispose(blocks, taken);
        inCount -= taken;
    }
}

void EmptyDepots() noexcept {
    for (std::size_t c = 0; c < kSizeClassCount; ++c) {
        void* blocks[CacheLimitOf(4)];
        std::uint32_t count = 0;
        {
            const std::lock_guard<std::mutex> lock(gDepots[c].mMutex);
            count = std::exchange(gDepots[c].mCount, 0);
            std::copy_n(DepotSlotsOf(c), count, blocks);
        }
        if (count == 0) continue;
        std::sort(blocks, blocks + count, std::greater<>());
        kClassPaths[c].mDispose(blocks, count);
    }
}

void ThreadCache::Flush() noexcept {
    for (std::size_t c = 0; c < kSizeClassCount; ++c) Give(c, mBins[c].mCount);
    for (LargeSlot& slot : mLarge)
        if (slot.mBlock != nullptr) GiveLarge(slot);
}

void* ThreadCache::TakeLarge(unsigned int inSize) noexcept {
    const std::uint32_t capacity = LargeCapacityOf(inSize);
    for (LargeSlot& slot : mLarge) {
        if (slot.mBlock == nullptr || slot.mCapacity != capacity) continue;
        void* block = slot.mBlock;
        mLargeBytes -= capacity;
        slot = LargeSlot{};
        ++mClock;
        // What lies past the request stays marked, as it is in a block fresh from the heap.
        UnpoisonRange(block, inSize);
        return block;
    }
    return nullptr;
}

bool ThreadCache::KeepLarge(void* inBlock, unsigned int inSize) noexcept {
    const std::uint32_t capacity = LargeCapacityOf(inSize);
    // A block given back with a size of another step than its request's is not kept: it might
    // be too small for the requests of that step.
    if (capacity > mLargeRoom || platform::AlignedUsableSize(inBlock) < capacity) return false;
    ++mClock;
    LargeSlot* empty = nullptr;
    for (;;) {
        LargeSlot* oldest = nullptr;
        for (LargeSlot& slot : mLarge) {
            if (slot.mBlock == nullptr) empty = &slot;
            else if (oldest == nullptr || mClock - slot.mStamp > mClock - oldest->mStamp) oldest = &slot;
        }
        if (empty != nullptr && mLargeBytes + capacity <= mLargeRoom) break;
        GiveLarge(*oldest);
    }
    PoisonRange(inBlock, capacity);
    *empty = LargeSlot{inBlock, capacity, mClock};
    mLargeBytes += capacity;
    return true;
}

void ThreadCache::GiveIdleLarge() noexcept {
    for (LargeSlot& slot : mLarge)
        if (slot.mBlock != nullptr && mClock - slot.mStamp > kLargeIdleTicks) GiveLarge(slot);
}

void ThreadCache::GiveLarge(LargeSlot& ioSlot) noexcept {
    FreeLarge(ioSlot.mBlock);
    mLargeBytes -= ioSlot.mCapacity;
    ioSlot = LargeSlot{};
}

void* AllocateLarge(unsigned int inSize) noexcept {
    if (void* block = tThreadCache->TakeLarge(inSize)) return block;
    const std::uint32_t capacity = LargeCapacityOf(inSize);
    void* block = platform::AlignedAllocate(capacity, kHeapAlignment);
    if (block != nullptr) PoisonRange(static_cast<std::byte*>(block) + inSize, capacity - inSize);
    return block;
}

void DisposeLarge(void* inBlock, unsigned int inSize) noexcept {
    if (!CacheOfThisThread()->KeepLarge(inBlock, inSize)) FreeLarge(inBlock);
}

void FreeLarge(void* inBlock) noexcept {
    UnpoisonRange(inBlock, platform::AlignedUsableSize(inBlock));
    platform::AlignedFree(inBlock);
}

}  // namespace velmora::utility::impl
