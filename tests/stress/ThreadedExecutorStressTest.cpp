#include "velmora/threads/AsyncExecutor.h"

#include "tests/support/ExecutorProbes.h"
#include "tests/support/StressScale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace velmora::threads {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Pool = boost::shared_ptr<AsyncThreadedExecutor>;

TEST(ThreadedExecutorStressTest, RandomDelaysRunOnceEachAndNeverBeforeTheirTimeLessTheSlack) {
    const int count = testing::StressCount(1000);
    struct Entry {
        unsigned long mDelay = 0;
        Clock::time_point mPosted;
        std::atomic<Clock::rep> mRanAt{0};
        std::atomic<int> mRuns{0};
    };
    std::vector<Entry> entries(static_cast<std::size_t>(count));
    testing::RunCounter done;
    const Pool pool = CreateAsyncThreadedExecutor("delays", 4, kThreadPriority_Normal);
    std::mt19937 random(15);
    std::uniform_int_distribution<unsigned long> delays(0, 50);
    for (Entry& entry : entries) {
        entry.mDelay = delays(random);
        entry.mPosted = Clock::now();
        ASSERT_TRUE(pool->Execute(
            [&entry, &done] {
                entry.mRanAt = Clock::now().time_since_epoch().count();
                ++entry.mRuns;
                done.Hit();
            },
            entry.mDelay));
    }
    ASSERT_TRUE(done.WaitFor(count));
    pool->Shutdown();
    pool->Join();
    int early = 0;
    int notOnce = 0;
    for (const Entry& entry : entries) {
        if (entry.mRuns.load() != 1) ++notOnce;
        const Clock::time_point ranAt{Clock::duration(entry.mRanAt.load())};
        if (entry.mDelay > 0 && ranAt < entry.mPosted + std::chrono::milliseconds(entry.mDelay) - 6ms)
            ++early;
    }
    EXPECT_EQ(notOnce, 0);
    EXPECT_EQ(early, 0);
}

TEST(ThreadedExecutorStressTest, EveryFunctionIsDestroyedOnceAndRunsAtMostOnceThroughPausesJoinsAndShutdown) {
    const int producers = testing::StressThreads();
    const int perProducer = testing::StressCount(10000) / producers + 1;
    const Pool pool = CreateAsyncThreadedExecutor("churn", 4, kThreadPriority_Normal);
    auto token = std::make_shared<int>(0);
    std::atomic<int> immediateAccepted{0};
    std::atomic<int> immediateRan{0};
    std::atomic<int> nestedAccepted{0};
    std::atomic<int> nestedRan{0};
    std::atomic<int> producersLeft{producers};
    testing::RunThreads(producers + 1, [&](int inThread) {
        if (inThread == producers) {
            // The pool is steered while the others post; the last producer's exit ends it.
            while (producersLeft.load() > 0) {
                pool->Pause();
                pool->Resume();
                pool->Join();
            }
            pool->Shutdown();
            pool->Join();
            return;
        }
        for (int i = 0; i < perProducer; ++i) {
            const unsigned long delay = i % 7 == 0 ? static_cast<unsigned long>(i % 20) : 0;
            const bool accepted = pool->Execute(
                [&, delay, token] {
                    if (delay == 0) ++immediateRan;
                    // Posting from a worker, with and without delay.
                    if (pool->Execute([&nestedRan, token] { ++nestedRan; }, delay)) ++nestedAccepted;
                },
                delay);
            if (accepted && delay == 0) ++immediateAccepted;
        }
        --producersLeft;
    });
    EXPECT_EQ(immediateRan.load(), immediateAccepted.load());
    EXPECT_LE(nestedRan.load(), nestedAccepted.load());
    // Every copy of every function has been destroyed, run or not.
    EXPECT_EQ(token.use_count(), 1);
}

TEST(ThreadedExecutorStressTest, PoolsMadeAndDroppedWithWorkPendingEndTheirWorkersAndReleaseEverything) {
    const std::size_t threadsBefore = testing::SettledThreadCount();
    auto token = std::make_shared<int>(0);
    const int rounds = testing::StressCount(200);
    for (int round = 0; round < rounds; ++round) {
        Pool pool = CreateAsyncThreadedExecutor("dropped", 2, kThreadPriority_Normal);
        for (int i = 0; i < 10; ++i) pool->Execute([token] {}, static_cast<unsigned long>(i % 3) * 5);
        if (round % 2 == 0) {
            // Dropped on one of its own workers.
            AsyncThreadedExecutor* const raw = pool.get();
            raw->Execute([owner = std::move(pool), token] {}, 0);
        }
    }
    EXPECT_TRUE(testing::EventuallyTrue([&] { return testing::LiveThreadCount() == threadsBefore; }));
    EXPECT_TRUE(testing::EventuallyTrue([&] { return token.use_count() == 1; }));
}

TEST(ThreadedExecutorStressTest, PostsRacingShutdownRunExactlyWhenAccepted) {
    for (int round = 0; round < testing::StressCount(100); ++round) {
        const Pool pool = CreateAsyncThreadedExecutor("racing shutdown", 2, kThreadPriority_Normal);
        std::atomic<int> ran{0};
        const int accepted = testing::PostWhileEnding(
            testing::StressCount(400), [&] { return pool->Execute([&ran] { ++ran; }, 0); },
            [&] { pool->Shutdown(); });
        pool->Join();
        ASSERT_EQ(ran.load(), accepted) << "round " << round;
    }
}

}  // namespace
}  // namespace velmora::threads
