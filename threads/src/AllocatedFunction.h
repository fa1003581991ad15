// threads/src/AllocatedFunction.h — one queued function in a block of the small-block allocator,
// the unit that travels through every executor queue by its address alone.
#pragma once

#include <boost/function.hpp>

#include <memory>

namespace velmora::threads {

/// Ownership is single and moves with the address: the producer owns it until a post succeeds,
/// the queue until a consumer takes it out, the consumer until it has run it. Whoever owns it
/// when a post fails or a run ends destroys it, with DestroyAllocatedFunction or delete.
struct AllocatedFunction {
    explicit AllocatedFunction(const boost::function<void()>& inFunction) : mFunction(inFunction) {}

    /// One block of sizeof(AllocatedFunction) bytes from the small-block allocator; raises
    /// std::bad_alloc ("bad allocation") when none is had.
    static void* operator new(std::size_t inSize);
    static void operator delete(void* inBlock, std::size_t inSize) noexcept;

    boost::function<void()> mFunction;
};

// The size class every queued function takes its block from.
static_assert(sizeof(AllocatedFunction) == 32);

/// Destroys the function (releasing what it captured) and returns the block; null is ignored.
void DestroyAllocatedFunction(AllocatedFunction* inItem) noexcept;

struct AllocatedFunctionDestroyer {
    void operator()(AllocatedFunction* inItem) const noexcept { DestroyAllocatedFunction(inItem); }
};

/// Holds an item on every path until a post has accepted it (release it then).
using AllocatedFunctionPtr = std::unique_ptr<AllocatedFunction, AllocatedFunctionDestroyer>;

/// A new item holding a copy of inFunction; raises std::bad_alloc.
inline AllocatedFunctionPtr MakeAllocatedFunction(const boost::function<void()>& inFunction) {
    return AllocatedFunctionPtr(new AllocatedFunction(inFunction));
}

}  // namespace velmora::threads
