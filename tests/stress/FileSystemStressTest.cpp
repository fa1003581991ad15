// Files and folders used from several threads at once while the fault seam is armed and cleared
// for a path none of them uses: the seam must neither race nor leak a fault into their calls. And
// the OS's words for error numbers, which exceptions thrown on any thread carry.
#include "velmora/filesupport/Dir.h"
#include "velmora/filesupport/File.h"

#include "platform/FileSystem.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/StressScale.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace velmora::filesupport {
namespace {

constexpr int kRounds = velmora::testing::StressCount(1200);

class FileSystemStressTest : public velmora::testing::TempDir {};

TEST_F(FileSystemStressTest, DistinctValuesOnDistinctThreadsWhileFaultsComeAndGo) {
    const UTF16String ghost = Path("ghost");
    std::atomic<int> failures{0};
    std::atomic<int> workersDone{0};
    const int workers = velmora::testing::StressThreads();

    std::vector<std::thread> threads;
    for (int worker = 0; worker < workers; ++worker) {
        threads.emplace_back([&, worker] {
            Dir folder(Dir(Path("")), velmora::testing::WidenAscii("w" + std::to_string(worker)));
            folder.Create();
            for (int round = 0; round < kRounds; ++round) {
                try {
                    File file(folder, u"a.txt"_u16);
                    file.Create();
                    file.Rename(u"b.txt"_u16);
                    if (!file.Exists() || file.Size(kDataLogicalSize) != 0) ++failures;
                    file.Modified();
                    file.Delete();
                    if (file.Exists()) ++failures;
                } catch (...) {
                    ++failures;
                }
            }
            ++workersDone;
        });
    }
    threads.emplace_back([&] {
        // Bounded by the workers: it stops once they have all finished.
        while (workersDone.load() < workers) {
            platform::fs::InjectFault(platform::fs::Call::kQuerySize, EIO, ghost);
            platform::fs::InjectFault(platform::fs::Call::kMoveNoReplace, EACCES, ghost);
            platform::fs::ClearFaults();
        }
    });
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(failures.load(), 0);
    for (int worker = 0; worker < workers; ++worker)
        EXPECT_FALSE(Exists("w" + std::to_string(worker) + "/b.txt"));
}

// A number the OS does not know has its text made at the call, so a buffer shared by the threads
// would give one thread the number of another.
TEST(ErrorTextStressTest, EachThreadGetsTheTextOfItsOwnNumber) {
    constexpr int kUnknown = 100000;
    constexpr int kCalls = velmora::testing::StressCount(20000);
    const int threads = velmora::testing::StressThreads();
    const std::string missing = platform::fs::NativeErrorText(ENOENT);
    std::vector<std::string> expected;
    for (int thread = 0; thread < threads; ++thread) {
        expected.push_back(platform::fs::NativeErrorText(kUnknown + thread));
        EXPECT_NE(expected.back().find(std::to_string(kUnknown + thread)), std::string::npos)
            << expected.back();
    }
    std::atomic<int> wrong{0};
    velmora::testing::RunThreads(threads, [&](int inThread) {
        for (int call = 0; call < kCalls; ++call) {
            if (platform::fs::NativeErrorText(kUnknown + inThread) !=
                expected[static_cast<std::size_t>(inThread)])
                ++wrong;
            if (platform::fs::NativeErrorText(ENOENT) != missing) ++wrong;
        }
    });
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace velmora::filesupport
