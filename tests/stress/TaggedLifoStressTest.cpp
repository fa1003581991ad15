// The chunk free list under many threads: every entry goes to exactly one popper.
#include "platform/base/TaggedLifo.h"

#include "tests/support/StressScale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace velmora::platform {
namespace {

// An entry's offset is its index times this stride: entry 1 starts at byte 16 and entry 64 at byte
// 1024.
constexpr std::uint32_t kStride = 16;
constexpr std::uint32_t kEntries = 64;  // few entries: threads meet on the same ones, as in ABA

// One list with the memory it manages and a mark per entry, shared by all threads of a test. The
// list works with offsets into mBytes, so each call is given the base address again.
struct Region {
    // One slot more than there are entries, 65 * 16 = 1040 bytes, because Pop answers 0 for an
    // empty list. Offset 0 can therefore not name an entry, and Fill starts at kStride.
    alignas(16) std::byte mBytes[kStride * (kEntries + 1)] = {};
    // 1 while a thread holds the entry, 0 otherwise. The list itself does not use these marks; the
    // churn tests set them after a pop and clear them before a push.
    std::atomic<int> mOwners[kEntries + 1] = {};
    TaggedLifo mList;

    Region() { mList.Fill(mBytes, kStride, kStride, kEntries); }
    std::size_t IndexOf(std::uint32_t inOffset) const { return inOffset / kStride; }
};

TEST(TaggedLifoStressTest, ConcurrentPopsHandOutEveryEntryExactlyOnce) {
    Region region;
    const int threads = testing::StressThreads();
    std::vector<std::vector<std::uint32_t>> popped(threads);
    // Nothing is pushed back, so the threads share out one filling and each stops at its first 0.
    // Each thread appends to its own inner vector only, which needs no lock.
    testing::RunThreads(threads, [&](int inThread) {
        while (std::uint32_t offset = region.mList.Pop(region.mBytes)) popped[inThread].push_back(offset);
    });
    std::vector<int> seen(kEntries + 1, 0);
    for (const auto& list : popped)
        for (std::uint32_t offset : list) ++seen[region.IndexOf(offset)];
    EXPECT_EQ(seen[0], 0);
    for (std::uint32_t i = 1; i <= kEntries; ++i) EXPECT_EQ(seen[i], 1) << "entry " << i;
}

TEST(TaggedLifoStressTest, ChurnNeverHandsOneEntryToTwoThreads) {
    Region region;
    const int rounds = testing::StressCount(200000);
    std::atomic<int> doubleOwners{0};
    testing::RunThreads(testing::StressThreads(), [&](int inThread) {
        std::vector<std::uint32_t> held;
        for (int i = 0; i < rounds; ++i) {
            // Hold up to three entries at a time, so pops and pushes interleave.
            if (held.size() < 3) {
                if (std::uint32_t offset = region.mList.Pop(region.mBytes)) {
                    // exchange gives the previous mark, so a 1 here means that another thread
                    // popped the same entry and has not yet returned it.
                    if (region.mOwners[region.IndexOf(offset)].exchange(1) != 0) ++doubleOwners;
                    // The holder owns the whole entry, link word included.
                    std::byte* entry = region.mBytes + offset;
                    for (std::uint32_t b = 0; b < kStride; ++b) entry[b] = static_cast<std::byte>(inThread);
                    held.push_back(offset);
                    continue;
                }
            }
            // Reached with three entries held or after a pop from an empty list. If nothing is
            // held either, the other threads have all the entries and this round passes without a
            // push.
            if (held.empty()) continue;
            const std::uint32_t offset = held.back();
            held.pop_back();
            const std::byte* entry = region.mBytes + offset;
            // A byte that differs from this thread's fill was written by someone else while the
            // entry was held.
            for (std::uint32_t b = 0; b < kStride; ++b)
                if (entry[b] != static_cast<std::byte>(inThread)) ++doubleOwners;
            // The mark must be cleared before the push. Afterwards another thread may already have
            // popped the entry: it would find the old 1 and count a false double owner, or this
            // store would wipe its new mark.
            region.mOwners[region.IndexOf(offset)].store(0);
            region.mList.Push(region.mBytes, offset);
        }
        for (std::uint32_t offset : held) {
            region.mOwners[region.IndexOf(offset)].store(0);
            region.mList.Push(region.mBytes, offset);
        }
    });
    EXPECT_EQ(doubleOwners.load(), 0);
    // Every thread has returned what it held, so draining the list must give all 64 entries. Fewer
    // means that a push or pop lost some, more that one is linked in twice.
    std::uint32_t remaining = 0;
    while (region.mList.Pop(region.mBytes) != 0) ++remaining;
    EXPECT_EQ(remaining, kEntries);
}

TEST(TaggedLifoStressTest, BatchChurnNeverHandsOneEntryToTwoThreads) {
    Region region;
    const int rounds = testing::StressCount(100000);
    std::atomic<int> doubleOwners{0};
    testing::RunThreads(testing::StressThreads(), [&](int inThread) {
        // A holder's link word points at another entry, so that a batch pop that walks a stale
        // chain keeps inside the region and must be caught by the tag.
        const std::uint32_t decoy = (static_cast<std::uint32_t>(inThread) % kEntries + 1) * kStride;
        std::uint32_t held[4];
        for (int i = 0; i < rounds; ++i) {
            // The batch size runs through 1, 2, 3, 4 and so never exceeds held. The list may give
            // fewer, down to 0 when it is empty.
            const std::uint32_t taken = region.mList.PopMany(region.mBytes, sizeof(region.mBytes), held, 1 + i % 4);
            for (std::uint32_t k = 0; k < taken; ++k) {
                if (region.mOwners[region.IndexOf(held[k])].exchange(1) != 0) ++doubleOwners;
                std::byte* entry = region.mBytes + held[k];
                std::memcpy(entry, &decoy, sizeof(decoy));
                // The fill starts at byte 4 because the first four bytes carry the decoy; the
                // check below skips them for the same reason.
                for (std::uint32_t b = 4; b < kStride; ++b) entry[b] = static_cast<std::byte>(inThread);
            }
            for (std::uint32_t k = 0; k < taken; ++k) {
                const std::byte* entry = region.mBytes + held[k];
                for (std::uint32_t b = 4; b < kStride; ++b)
                    if (entry[b] != static_cast<std::byte>(inThread)) ++doubleOwners;
                region.mOwners[region.IndexOf(held[k])].store(0);
                // Replaces the decoy by the real successor before the chain becomes visible to
                // others. With three taken, 0 is linked to 1 and 1 to 2; the last entry is left to
                // PushChain.
                if (k + 1 < taken) TaggedLifo::Link(region.mBytes, held[k], held[k + 1]);
            }
            // An empty batch must be skipped, since taken - 1 would wrap around as an unsigned
            // value. For a batch of one, first and last are the same entry.
            if (taken != 0) region.mList.PushChain(region.mBytes, held[0], held[taken - 1]);
        }
    });
    EXPECT_EQ(doubleOwners.load(), 0);
    std::uint32_t remaining = 0;
    while (region.mList.Pop(region.mBytes) != 0) ++remaining;
    EXPECT_EQ(remaining, kEntries);
}

}  // namespace
}  // namespace velmora::platform
