// Barriers, sync points and one-time calls under many threads at once.
#include "velmora/threads/Barrier.h"
#include "velmora/threads/CallOnce.h"
#include "velmora/threads/SyncPoint.h"

#include "tests/support/StressScale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace velmora::threads {
namespace {

TEST(BarrierStressTest, EveryGenerationHasExactlyOneLastArrival) {
    const int threads = testing::StressThreads();
    const int generations = testing::StressCount(2000);
    Barrier barrier("generations", static_cast<unsigned int>(threads));
    std::vector<std::atomic<int>> last(static_cast<std::size_t>(generations));
    testing::RunThreads(threads, [&](int) {
        for (int g = 0; g < generations; ++g) {
            if (barrier.Wait()) ++last[static_cast<std::size_t>(g)];
        }
    });
    for (int g = 0; g < generations; ++g)
        ASSERT_EQ(last[static_cast<std::size_t>(g)].load(), 1) << "generation " << g;
}

// The thread pool's join: workers wait by reference on a sync point that lives on the joiner's
// stack, and the joiner destroys it as soon as its own Wait returns.
TEST(BarrierStressTest, ASyncPointMayGoWhileOthersAreStillLeavingIt) {
    const int workers = testing::StressThreads() - 1;
    const int rounds = testing::StressCount(400);
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::thread> threads;
        std::atomic<int> last{0};
        {
            SyncPoint point(static_cast<unsigned int>(workers + 1));
            for (int w = 0; w < workers; ++w) {
                threads.emplace_back([&point, &last] {
                    if (point.Wait()) ++last;
                });
            }
            if (point.Wait()) ++last;
        }
        for (std::thread& thread : threads) thread.join();
        ASSERT_EQ(last.load(), 1) << "round " << round;
    }
}

std::atomic<int> gOnceRuns{0};
std::atomic<bool> gOnceFinished{false};

void SlowOnce() {
    ++gOnceRuns;
    for (int i = 0; i < 100; ++i) std::this_thread::yield();  // widen the window for late callers
    gOnceFinished = true;
}

TEST(BarrierStressTest, CallOnceFromSixteenThreadsRunsOnceAndEveryCallerWaitsForIt) {
    const int rounds = testing::StressCount(300);
    for (int round = 0; round < rounds; ++round) {
        gOnceRuns = 0;
        gOnceFinished = false;
        auto flag = std::make_unique<long>(0);
        std::atomic<int> early{0};
        testing::RunThreads(16, [&](int) {
            CallOnce(&SlowOnce, *flag);
            if (!gOnceFinished.load()) ++early;
        });
        ASSERT_EQ(gOnceRuns.load(), 1) << "round " << round;
        ASSERT_EQ(early.load(), 0) << "round " << round;
        ASSERT_EQ(*flag, 1);
    }
}

}  // namespace
}  // namespace velmora::threads
