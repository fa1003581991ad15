// The aligned heap over posix_memalign.
#include "platform/AlignedHeap.h"

#include <atomic>

#include <stdlib.h>

namespace velmora::platform {
namespace {

// Hands out aligned blocks of the C heap unless a pending injected failure, counted here across
// all threads, is taken first.
constinit std::atomic<int> gFailuresPending{0};

bool TakeInjectedFailure() noexcept {
    int pending = gFailuresPending.load(std::memory_order_relaxed);
    while (pending > 0) {
        // A failed exchange reloads pending, so the loop tests it afresh: with 1 pending and two
        // callers, one gets true and the other sees 0 and returns false.
        if (gFailuresPending.compare_exchange_weak(pending, pending - 1, std::memory_order_relaxed)) return true;
    }
    return false;
}

}  // namespace

void* AlignedAllocate(std::size_t inSize, std::size_t inAlignment) noexcept {
    if (TakeInjectedFailure()) return nullptr;
    void* block = nullptr;
    if (posix_memalign(&block, inAlignment, inSize != 0 ? inSize : 1) != 0) return nullptr;
    return block;
}

void AlignedFree(void* inBlock) noexcept { free(inBlock); }

namespace testing {
void FailNextAlignedAllocations(int inCount) noexcept {
    gFailuresPending.store(inCount > 0 ? inCount : 0, std::memory_order_relaxed);
}
}  // namespace testing

}  // namespace velmora::platform
