// The aligned heap over posix_memalign.
#include "platform/base/AlignedHeap.h"

#include "platform/base/linux/FailureCountdown.h"

#include <malloc.h>
#include <stdlib.h>

namespace velmora::platform {
namespace {

// Hands out aligned blocks of the C heap, first checking a shared count of injected failures, so
// an armed test failure returns null without touching the heap.
constinit impl::FailureCountdown gFailures;

}  // namespace

void* AlignedAllocate(std::size_t inSize, std::size_t inAlignment) noexcept {
    if (gFailures.Take()) return nullptr;
    void* block = nullptr;
    // The result code alone decides failure, since posix_memalign does not set errno.
    if (posix_memalign(&block, inAlignment, inSize != 0 ? inSize : 1) != 0) return nullptr;
    return block;
}

void AlignedFree(void* inBlock) noexcept { free(inBlock); }

std::size_t AlignedUsableSize(void* inBlock) noexcept { return malloc_usable_size(inBlock); }

namespace testing {
void FailNextAlignedAllocations(int inCount) noexcept { gFailures.Arm(inCount); }
}  // namespace testing

}  // namespace velmora::platform
