// Threads that open and close one named block at once: a live block must never be taken for a
// stale one and replaced, and when the last holder is gone nothing may be left behind.
#include "velmora/filesupport/MemoryMappedFile.h"

#include "tests/support/MappingProbe.h"
#include "tests/support/RecordingErrorManager.h"
#include "tests/support/SharedMemoryNames.h"
#include "tests/support/StressScale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace velmora {
namespace {

using M = MemoryMappedFile;

constexpr int kRounds = velmora::testing::StressCount(1000);
constexpr std::uint32_t kFlags = M::kCreate | M::kMapInInit | M::kWritable;
constexpr std::uint32_t kMagic = 0xC0FFEE;

using Mapping = velmora::testing::MappingProbe;

class SharedMemoryStressTest : public velmora::testing::SharedMemoryNames {
protected:
    velmora::testing::RecordingErrorManager mManager;
};

TEST_F(SharedMemoryStressTest, WhileOneHolderStaysEveryOtherOpensItsBlock) {
    const std::string name = UniqueName("anchored");
    Mapping anchor;
    anchor.Init(name, 4096, kFlags);
    anchor.Word(0).store(kMagic);
    std::atomic<int> replaced{0};
    std::atomic<int> failed{0};

    const int threads = velmora::testing::StressThreads();
    velmora::testing::RunThreads(threads, [&](int) {
        for (int round = 0; round < kRounds; ++round) {
            try {
                Mapping mapping;
                mapping.Init(name, 4096, kFlags);
                if (mapping.Created() || mapping.Word(0).load() != kMagic) ++replaced;
                mapping.Word(1).fetch_add(1);
            } catch (...) {
                ++failed;
            }
        }
    });

    EXPECT_EQ(replaced.load(), 0);
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(anchor.Word(1).load(), static_cast<std::uint32_t>(threads * kRounds));
}

TEST_F(SharedMemoryStressTest, HoldersComingAndGoingLeaveNothingBehind) {
    const std::string name = UniqueName("churn");
    // Between a create that finds the block and the open that follows, its last holder may
    // close it: then Init tries again, as it would after freeing memory. Bounded, so a fault
    // fails the test instead of hanging it.
    std::atomic<int> retries{0};
    mManager.SetPurgeMemoryHook([&](unsigned int) { return retries.fetch_add(1) < 100 * kRounds; });
    std::atomic<int> created{0};
    std::atomic<int> failed{0};

    velmora::testing::RunThreads(velmora::testing::StressThreads(), [&](int) {
        for (int round = 0; round < kRounds; ++round) {
            try {
                Mapping mapping;
                mapping.Init(name, 4096, kFlags);
                if (mapping.Created()) ++created;
                mapping.Word(0).fetch_add(1);
            } catch (...) {
                ++failed;
            }
        }
    });

    EXPECT_EQ(failed.load(), 0);
    EXPECT_GT(created.load(), 0);
    // TearDown finds no object and no lock file of the name.
}

}  // namespace
}  // namespace velmora
