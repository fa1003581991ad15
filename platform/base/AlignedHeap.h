// platform/base/AlignedHeap.h — the process heap with a stated alignment, and its fault seam for tests.
#pragma once

#include <cstddef>

namespace velmora::platform {

/// Memory of at least inSize bytes aligned to inAlignment (a power of two, at least
/// sizeof(void*)), or null when the heap has none. A request of 0 bytes is served as 1, so null
/// always means failure. Thread-safe.
void* AlignedAllocate(std::size_t inSize, std::size_t inAlignment) noexcept;

/// Returns memory from AlignedAllocate; null is ignored. Thread-safe.
void AlignedFree(void* inBlock) noexcept;

/// The bytes usable in inBlock, memory from AlignedAllocate not yet returned: at least the size
/// it was asked for. Thread-safe.
std::size_t AlignedUsableSize(void* inBlock) noexcept;

namespace testing {
/// Makes the next inCount calls of AlignedAllocate fail (return null), on whichever thread they
/// come; 0 ends the fault. Only tests call this.
void FailNextAlignedAllocations(int inCount) noexcept;
}  // namespace testing

}  // namespace velmora::platform
