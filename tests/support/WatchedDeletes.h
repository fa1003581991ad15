// tests/support/WatchedDeletes.h — replaces the program's operator new and delete so that a test
// can count how often one block is deleted. Include it in exactly one source file of a test
// program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace velmora::testing {

inline std::atomic<const void*> gWatchedBlock{nullptr};
inline std::atomic<int> gWatchedDeletes{0};

/// Counts the deletes of inBlock from now on, from 0. Counting stops once the heap hands the
/// address out again, since later deletes are then of another object.
inline void WatchDeletesOf(const void* inBlock) {
    gWatchedDeletes.store(0);
    gWatchedBlock.store(inBlock);
}

/// The deletes of the watched block since WatchDeletesOf.
inline int WatchedDeletes() { return gWatchedDeletes.load(); }

}  // namespace velmora::testing

void* operator new(std::size_t inSize) {
    void* const block = std::malloc(inSize != 0 ? inSize : 1);
    if (block == nullptr) throw std::bad_alloc();
    const void* watched = block;
    velmora::testing::gWatchedBlock.compare_exchange_strong(watched, nullptr);
    return block;
}
void operator delete(void* inBlock) noexcept {
    if (inBlock != nullptr && inBlock == velmora::testing::gWatchedBlock.load())
        ++velmora::testing::gWatchedDeletes;
    std::free(inBlock);
}
void operator delete(void* inBlock, std::size_t) noexcept { operator delete(inBlock); }
