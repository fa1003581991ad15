// tests/support/RefusingOperatorNew.h — replaces the program's operator new with one that counts
// its blocks and can be told to refuse an allocation. Include it in exactly one source file of a
// test program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace velmora::testing {

/// The standard heap refuses (std::bad_alloc) the allocation that comes after inSucceeding more
/// succeed; -1 lets every allocation through. Any thread's allocations count.
inline std::atomic<int> gNewsBeforeRefusal{-1};

inline void RefuseNewAfter(int inSucceeding) { gNewsBeforeRefusal.store(inSucceeding); }

/// Blocks the standard heap has handed out so far, on any thread.
inline std::atomic<long> gNewsMade{0};

}  // namespace velmora::testing

void* operator new(std::size_t inSize) {
    velmora::testing::gNewsMade.fetch_add(1, std::memory_order_relaxed);
    if (velmora::testing::gNewsBeforeRefusal.load() >= 0 && velmora::testing::gNewsBeforeRefusal.fetch_sub(1) == 0)
        throw std::bad_alloc();
    if (void* block = std::malloc(inSize != 0 ? inSize : 1)) return block;
    throw std::bad_alloc();
}
void operator delete(void* inBlock) noexcept { std::free(inBlock); }
void operator delete(void* inBlock, std::size_t) noexcept { std::free(inBlock); }
