// Queued functions: their blocks and their destruction.
#include "threads/src/AllocatedFunction.h"

#include "velmora/utility/SmallBlockAllocator.h"

#include <new>

namespace velmora::threads {

namespace {

struct BadAllocation : std::bad_alloc {
    const char* what() const noexcept override { return "bad allocation"; }
};

}  // namespace

void* AllocatedFunction::operator new(std::size_t) {
    void* const block = utility::SmallBlockAllocator::Allocate(sizeof(AllocatedFunction));
    if (block == nullptr) throw BadAllocation();
    return block;
}

void AllocatedFunction::operator delete(void* inBlock, std::size_t) noexcept {
    utility::SmallBlockAllocator::Dispose(inBlock, sizeof(AllocatedFunction));
}

void DestroyAllocatedFunction(AllocatedFunction* inItem) noexcept { delete inItem; }

}  // namespace velmora::threads
