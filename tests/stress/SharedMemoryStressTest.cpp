// Threads and processes that open and close one named block at once: a live block must never
// be taken for a stale one and replaced, create-or-open must never fail because the last holder
// closed meanwhile, and when the last holder is gone nothing may be left behind.
#include "velmora/filesupport/MemoryMappedFile.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/MappingProbe.h"
#include "tests/support/RecordingErrorManager.h"
#include "tests/support/SharedMemoryNames.h"
#include "tests/support/StressScale.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

using M = MemoryMappedFile;

constexpr int kRounds = velmora::testing::StressCount(1000);
constexpr std::uint32_t kFlags = M::kCreate | M::kMapInInit | M::kWritable;
constexpr std::uint32_t kMagic = 0xC0FFEE;

using Mapping = velmora::testing::MappingProbe;

class SharedMemoryStressTest : public velmora::testing::SharedMemoryNames {
protected:
    // The inode of the block the name names now; 0 when there is none.
    static unsigned long long NamedInode(const std::string& inName) {
        struct stat info {};
        return ::stat(ObjectFile(inName).c_str(), &info) == 0 ? info.st_ino : 0;
    }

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
    // PurgeMemory answers false: a last close between finding the block and opening it must not
    // need a second attempt.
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
    EXPECT_TRUE(mManager.PurgeMemoryCalls().empty());
    // TearDown finds no object and no lock file of the name.
}

// The inode of the file mapped at inAddress; 0 when nothing is.
unsigned long long MappedInode(const void* inAddress) {
    char start[32];
    std::snprintf(start, sizeof start, "%08lx-", reinterpret_cast<unsigned long>(inAddress));
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.rfind(start, 0) != 0) continue;
        std::istringstream fields(line);
        std::string range, permissions, offset, device;
        unsigned long long inode = 0;
        fields >> range >> permissions >> offset >> device >> inode;
        return inode;
    }
    return 0;
}

// What the children count, in memory they share with the parent.
struct Tally {
    std::atomic<bool> mGo{false};
    std::atomic<int> mRounds{0};
    std::atomic<int> mFailed{0};
    std::atomic<int> mForeign{0};  // held a block that the name did not name
    std::atomic<int> mCreated{0};
};

TEST_F(SharedMemoryStressTest, CreateOrOpenNeverFailsWhileOtherProcessesClose) {
    // Nobody keeps the block, so nearly every close is a last one and removes it while the other
    // processes create or open it.
    constexpr int kProcesses = 4;
    constexpr int kProcessRounds = velmora::testing::StressCount(2500);
    const std::string name = UniqueName("race");
    void* const shared =
        ::mmap(nullptr, sizeof(Tally), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    Tally* const tally = new (shared) Tally;

    std::vector<std::unique_ptr<velmora::testing::ChildProcess>> children;
    for (int i = 0; i < kProcesses; ++i) {
        children.push_back(std::make_unique<velmora::testing::ChildProcess>([&] {
            while (!tally->mGo.load()) std::this_thread::yield();
            for (int round = 0; round < kProcessRounds; ++round) {
                try {
                    Mapping mapping;
                    mapping.Init(name, 64, kFlags);
                    const unsigned long long mine = MappedInode(mapping.GetAddress());
                    if (mine == 0 || mine != NamedInode(name)) ++tally->mForeign;
                    if (mapping.Created()) ++tally->mCreated;
                    if (mine != NamedInode(name)) ++tally->mForeign;  // replaced while held
                } catch (long) {
                    ++tally->mFailed;
                }
                ++tally->mRounds;
            }
            return 0;
        }));
        ASSERT_TRUE(children.back()->Started());
    }
    tally->mGo.store(true);
    for (auto& child : children) EXPECT_EQ(child->Wait(), 0);

    EXPECT_EQ(tally->mRounds.load(), kProcesses * kProcessRounds);
    EXPECT_EQ(tally->mFailed.load(), 0);
    EXPECT_EQ(tally->mForeign.load(), 0);
    EXPECT_GT(tally->mCreated.load(), 0);
    tally->~Tally();
    ::munmap(shared, sizeof(Tally));
}

}  // namespace
}  // namespace velmora
