// platform/base/PageMemory.h — zero-filled memory straight from the system, backed page by page as it
// is first written, and its fault seam for tests.
#pragma once

#include <cstddef>

namespace velmora::platform {

/// inSize bytes (a multiple of 4096) of page-aligned, zero-filled memory, or null when the
/// system has none. A page takes physical memory only once it is written. Thread-safe.
void* MapZeroedPages(std::size_t inSize) noexcept;

/// Gives back memory from MapZeroedPages, with the size it was mapped with. Thread-safe.
void UnmapPages(void* inPages, std::size_t inSize) noexcept;

namespace testing {
/// Makes the next inCount calls of MapZeroedPages fail (return null), on whichever thread they
/// come; 0 ends the fault. Only tests call this.
void FailNextPageMappings(int inCount) noexcept;
}  // namespace testing

}  // namespace velmora::platform
