// Files and folders used from several threads at once while the fault seam is armed and cleared
// for a path none of them uses: the seam must neither race nor leak a fault into their calls.
#include "velmora/filesupport/Dir.h"
#include "velmora/filesupport/File.h"

#include "tests/support/FileSystemFaults.h"
#include "tests/support/StressScale.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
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

}  // namespace
}  // namespace velmora::filesupport
