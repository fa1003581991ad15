// The allocator front: routes each request by its size to one of the 73 block managers or to
// the aligned heap, and builds the managers at the first call.
#include "velmora/utility/SmallBlockAllocator.h"

#include "debug/src/ContractViolation.h"
#include "platform/base/AlignedHeap.h"
#include "memory/src/SmallBlockAllocatorImpl.h"
#include "memory/src/ThreadCache.h"

namespace velmora::utility {
namespace impl {
namespace {

constinit std::atomic<InitializationPauseHook> gPauseHook{nullptr};

void* HeapAllocate(unsigned int inSize) noexcept { return platform::AlignedAllocate(inSize, kHeapAlignment); }

template <std::size_t... I>
void BuildSizeClasses(AllocatorInterface** ioTable, std::index_sequence<I...>) {
    unsigned int first = 0;
    const auto build = [&](AllocatorInterface* inManager) {
        const unsigned int last = inManager->BlockSize();
        for (unsigned int size = first; size <= last; ++size) ioTable[size] = inManager;
        first = last + 1;
    };
    (build(S_managerStorage<I>.Construct()), ...);
}

}  // namespace

void SetInitializationPauseHook(InitializationPauseHook inHook) noexcept { gPauseHook.store(inHook); }

void BuildSizeClassTable(AllocatorInterface** ioTable) {
    BuildSizeClasses(ioTable, std::make_index_sequence<kSizeClassCount>());
}

bool EnsureInitialized() {
    if (S_initState.load(std::memory_order_acquire) == kInitialized) [[likely]]
        return true;
    std::int32_t expected = kNotInitialized;
    if (!S_initState.compare_exchange_strong(expected, kInitializing)) return expected == kInitialized;
    // A failure below leaves kInitializing for good, and the aligned heap serves every later call:
    // no manager has handed out a block yet, so nothing is lost.
    BuildSizeClassTable(SizeClassTable);
    S_manager4128P = S_managerStorage<kSizeClassCount>.Construct();
    S_manager66080P = S_managerStorage<kSizeClassCount + 1>.Construct();
    // Without them every thread goes to the managers directly.
    PrepareThreadCaches();
    if (InitializationPauseHook hook = gPauseHook.load()) hook();
    // Everything above is written before this exchange, so a reader of kInitialized sees it all.
    expected = kInitializing;
    S_initState.compare_exchange_strong(expected, kInitialized);
    return true;
}

void* AllocateInternal(unsigned int inSize) {
    const bool ready = EnsureInitialized();
    // Before the allocator is ready too, so that every large block may be kept once it is.
    if (IsLargeBlockRequest(inSize)) return AllocateLarge(inSize);
    if (!ready) return HeapAllocate(inSize);
    AllocatorInterface* manager = ChooseManager(inSize);
    return manager != nullptr ? manager->AllocateBlock(inSize) : HeapAllocate(inSize);
}

void FlushThreadCache() noexcept {
    tThreadCache->Flush();
    EmptyDepots();
}

void ReportBlockSizeViolation(long inLine) {
    debug::impl::ReportInputContractViolation("inSize <= BlockSize()", "..\\..\\utility\\src\\SmallBlockAllocator",
                                              inLine);
}

void* AllocateSlow(unsigned int inSize) {
    if (!IsSizeClassRequest(inSize)) return AllocateInternal(inSize);
    if (!EnsureInitialized()) {
        void* block = HeapAllocate(inSize);
        if (block != nullptr) S_earlyBlocks.mCount.fetch_add(1, std::memory_order_relaxed);
        return block;
    }
    return RefillThreadCache(kSizeClassIndex[inSize]);
}

void DisposeSlow(void* inBlock, unsigned int inSize) {
    const bool classBlock = IsSizeClassRequest(inSize) && inBlock != nullptr;
    if (classBlock) {
        const std::size_t sizeClass = kSizeClassIndex[inSize];
        // Only blocks of the class's own chunks are cached; an early heap block is in none.
        if (S_earlyBlocks.mCount.load(std::memory_order_relaxed) == 0 ||
            S_chunkMap.Find(kClassChunkLevel, inBlock, kCatalogue[sizeClass].mBlockSize) != 0) {
            OverflowThreadCache(sizeClass, inBlock);
            return;
        }
    }
    const bool ready = EnsureInitialized();
    if (IsLargeBlockRequest(inSize) && inBlock != nullptr) {
        if (ready) DisposeLarge(inBlock, inSize);
        else FreeLarge(inBlock);
        return;
    }
    if (ready) {
        AllocatorInterface* manager = ChooseManager(inSize);
        // A block the heap served while the allocator was not ready is foreign to every manager.
        if (manager != nullptr && manager->DisposeBlock(inBlock, inSize)) return;
    }
    if (classBlock) S_earlyBlocks.mCount.fetch_sub(1, std::memory_order_relaxed);
    platform::AlignedFree(inBlock);
}

}  // namespace impl

namespace SmallBlockAllocator {

void* Allocate(unsigned int inSize) {
    // A cache holds blocks only once the allocator is ready, so a hit needs no check of it; the
    // bin of 4128 bytes, a chunk manager's size, never holds one.
    if (inSize <= impl::kLargestSizeClass) [[likely]] {
        if (void* block = impl::tThreadCache->Pop(impl::kSizeClassIndex[inSize])) return block;
    }
    return impl::AllocateSlow(inSize);
}

void Dispose(void* inBlock, unsigned int inSize) {
    // While no early heap block is out, a block of these sizes lies in a chunk of its class.
    if (inSize <= impl::kLargestSizeClass && inBlock != nullptr &&
        impl::S_earlyBlocks.mCount.load(std::memory_order_relaxed) == 0) [[likely]] {
        if (impl::tThreadCache->Push(impl::kSizeClassIndex[inSize], inBlock)) return;
    }
    impl::DisposeSlow(inBlock, inSize);
}

unsigned int GetActualAllocationSize(unsigned int inSize) {
    if (!impl::EnsureInitialized()) return inSize;
    AllocatorInterface* manager = impl::ChooseManager(inSize);
    return manager != nullptr ? manager->BlockSize() : inSize;
}

namespace Metrics {
bool GetSnapshot(Snapshot&) { return false; }
}  // namespace Metrics

}  // namespace SmallBlockAllocator
}  // namespace velmora::utility

namespace velmora {
Impl::~Impl() {}
}  // namespace velmora
