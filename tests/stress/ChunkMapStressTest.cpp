// The chunk map under many threads: managers entering and dropping neighbouring chunks at once,
// in leaves that none of them has mapped yet, while lookups go on.
#include "memory/src/ChunkMap.h"

#include "tests/support/StressScale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cstdint>

namespace velmora::utility::impl {
namespace {

constexpr std::uint32_t kChunkSize = 4128;
constexpr std::uintptr_t kGiB = std::uintptr_t{1} << 30;

const void* At(std::uintptr_t inAddress) { return reinterpret_cast<const void*>(inAddress); }

TEST(ChunkMapStressTest, NeighboursEnteredAtOnceInFreshLeavesAreAllFound) {
    static ChunkMap map;  // addresses only: the map never reads the chunks it knows
    const int threads = testing::StressThreads();
    const int rounds = testing::StressCount(200);
    std::barrier step(threads);
    std::atomic<int> wrong{0};
    testing::RunThreads(threads, [&](int inThread) {
        const std::uint32_t blockSize = 16 + 8 * static_cast<std::uint32_t>(inThread);
        for (int round = 0; round < rounds; ++round) {
            // Side by side, starting inside pages and across a leaf boundary, so that threads
            // share the pages' slots and race for both new leaves.
            const std::uintptr_t boundary = (8 + static_cast<std::uintptr_t>(round)) * kGiB;
            const std::uintptr_t first = boundary - kChunkSize * static_cast<std::uintptr_t>(threads / 2) + 0x7F0;
            const std::uintptr_t base = first + kChunkSize * static_cast<std::uintptr_t>(inThread);
            const std::uintptr_t next = base + kChunkSize;
            const bool hasNext = inThread + 1 < threads;
            step.arrive_and_wait();
            if (!map.Insert(kClassChunkLevel, base, kChunkSize, blockSize)) ++wrong;
            if (map.Find(kClassChunkLevel, At(base), blockSize) != base) ++wrong;
            if (map.Find(kClassChunkLevel, At(next - 1), blockSize) != base) ++wrong;
            if (map.Find(kClassChunkLevel, At(base), blockSize + 8) != 0) ++wrong;
            step.arrive_and_wait();
            // Every neighbour is in now; none of their writes may have lost this one.
            if (map.Find(kClassChunkLevel, At(base + kChunkSize / 2), blockSize) != base) ++wrong;
            if (hasNext && map.Find(kClassChunkLevel, At(next), blockSize + 8) != next) ++wrong;
            step.arrive_and_wait();
            map.Erase(kClassChunkLevel, base, kChunkSize);
            if (map.Find(kClassChunkLevel, At(base), blockSize) != 0) ++wrong;
            if (map.Find(kClassChunkLevel, At(next - 1), blockSize) != 0) ++wrong;
        }
    });
    EXPECT_EQ(wrong.load(), 0);
    map.Clear();
}

}  // namespace
}  // namespace velmora::utility::impl
