// The allocator front: routes each request by its size to one of the 73 block managers or to
// the aligned heap, and builds the managers at the first call.
#include "velmora/utility/SmallBlockAllocator.h"

#include "debug/src/ContractViolation.h"
#include "platform/AlignedHeap.h"
#include "utility/src/SmallBlockAllocatorImpl.h"
#include "utility/src/ThreadCache.h"

namespace velmora::utility {
namespace impl {
namespace {

constexpr std::size_t kHeapAlignment = 16;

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
    if (!EnsureInitialized()) return HeapAllocate(inSize);
    AllocatorInterface* manager = ChooseManager(inSize);
    return manager != nullptr ? manager->AllocateBlock(inSize) : HeapAllocate(inSize);
}

void FlushThreadCache() noexcept { tThreadCache->Flush(); }

void ReportBlockSizeViolation(long inLine) {
    debug::impl::ReportInputContractViolation("inSize <= BlockSize()", "..\\..\\utility\\src\\SmallBlockAllocator",
                                              inLine);
}

}  // namespace impl

namespace SmallBlockAllocator {

void* Allocate(unsigned int inSize) {
    if (impl::IsSizeClassRequest(inSize)) [[likely]] {
        // A cache holds blocks only once the allocator is ready, so a hit needs no check of it.
        const std::size_t sizeClass = impl::kSizeClassIndex[inSize];
        if (void* block = impl::tThreadCache->Pop(sizeClass)) return block;
        if (!impl::EnsureInitialized()) return impl::HeapAllocate(inSize);
        return impl::RefillThreadCache(sizeClass);
    }
    return impl::AllocateInternal(inSize);
}

void Dispose(void* inBlock, unsigned int inSize) {
    if (impl::IsSizeClassRequest(inSize)) [[likely]] {
        const std::size_t sizeClass = impl::kSizeClassIndex[inSize];
        // Only blocks of the class's own chunks are cached; the heap's (served before the
        // allocator was ready) are in none.
        if (impl::S_chunkMap.Find(impl::kClassChunkLevel, inBlock, impl::kCatalogue[sizeClass].mBlockSize) != 0) {
            if (!impl::tThreadCache->Push(sizeClass, inBlock)) impl::OverflowThreadCache(sizeClass, inBlock);
            return;
        }
    }
    if (impl::EnsureInitialized()) {
        AllocatorInterface* manager = impl::ChooseManager(inSize);
        // A block the heap served while the allocator was not ready is foreign to every manager.
        if (manager != nullptr && manager->DisposeBlock(inBlock, inSize)) return;
    }
    platform::AlignedFree(inBlock);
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
