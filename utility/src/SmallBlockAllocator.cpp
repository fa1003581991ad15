// Allocator front. Until the block managers are in, every request goes to the aligned heap.
#include "velmora/utility/SmallBlockAllocator.h"

#include <cstdlib>

namespace velmora::utility::SmallBlockAllocator {

void* Allocate(unsigned int inSize) {
    void* block = nullptr;
    // A request of 0 bytes still gets a block: null means failure to the adapter.
    if (posix_memalign(&block, 16, inSize != 0 ? inSize : 1) != 0) return nullptr;
    return block;
}

void Dispose(void* inBlock, unsigned int) { std::free(inBlock); }

unsigned int GetActualAllocationSize(unsigned int inSize) { return inSize; }

namespace Metrics {
bool GetSnapshot(Snapshot&) { return false; }
}  // namespace Metrics

}  // namespace velmora::utility::SmallBlockAllocator

namespace velmora {
Impl::~Impl() = default;
}  // namespace velmora
