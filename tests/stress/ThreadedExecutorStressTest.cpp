/*
 * Drives the threaded executor with many posting threads while it is paused, resumed, joined, shut
 * down or dropped, and checks what became of each posted function. The functions count their own
 * runs in atomics that belong to the test, and these counts are compared with the number of posts
 * that Execute accepted. Where release matters, the functions also carry a copy of a shared token,
 * whose use count falls back to 1 once they are all destroyed. Since the functions refer to the
 * test's locals, the tests that count runs join the pool before they make their final comparison.
 */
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
    // Sized once and never grown: the posted functions keep references to the entries, and the
    // atomics in them cannot be moved.
    std::vector<Entry> entries(static_cast<std::size_t>(count));
    testing::RunCounter done;
    const Pool pool = CreateAsyncThreadedExecutor("delays", 4, kThreadPriority_Normal);
    // The fixed seed makes the engine give the same sequence on every run.
    std::mt19937 random(15);
    std::uniform_int_distribution<unsigned long> delays(0, 50);
    for (Entry& entry : entries) {
        entry.mDelay = delays(random);
        // Taken before Execute, so that the time spent in the call can only lengthen the measured
        // wait, never make a function look early.
        entry.mPosted = Clock::now();
        ASSERT_TRUE(pool->Execute(
            [&entry, &done] {
                entry.mRanAt = Clock::now().time_since_epoch().count();
                ++entry.mRuns;
                // Hit comes last, so that the time and the run count are already stored when
                // WaitFor sees the function as done.
                done.Hit();
            },
            entry.mDelay));
    }
    // Waits for all functions before the shutdown, so that none of the delayed ones is still
    // pending when the pool ends.
    ASSERT_TRUE(done.WaitFor(count));
    pool->Shutdown();
    pool->Join();
    int early = 0;
    int notOnce = 0;
    for (const Entry& entry : entries) {
        if (entry.mRuns.load() != 1) ++notOnce;
        const Clock::time_point ranAt{Clock::duration(entry.mRanAt.load())};
        // The slack is 6 ms: a function posted at 100 ms with a delay of 20 may run from 114 ms
        // on. Functions without a delay have no time to be early for.
        if (entry.mDelay > 0 && ranAt < entry.mPosted + std::chrono::milliseconds(entry.mDelay) - 6ms)
            ++early;
    }
    EXPECT_EQ(notOnce, 0);
    EXPECT_EQ(early, 0);
}

TEST(ThreadedExecutorStressTest, EveryFunctionIsDestroyedOnceAndRunsAtMostOnceThroughPausesJoinsAndShutdown) {
    const int producers = testing::StressThreads();
    // The + 1 makes up for the division rounding down and gives each producer at least one post.
    const int perProducer = testing::StressCount(10000) / producers + 1;
    const Pool pool = CreateAsyncThreadedExecutor("churn", 4, kThreadPriority_Normal);
    // Each function and each nested function captures a copy, so the use count tells how many of
    // them still exist.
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
            // Comes after the last producer has left, so the shutdown races only with the
            // functions still in the pool and the posts they make themselves.
            pool->Shutdown();
            pool->Join();
            return;
        }
        for (int i = 0; i < perProducer; ++i) {
            // Every seventh post gets a delay of i % 20 ms: 7 for i = 7, 14 for i = 14, 1 for i =
            // 21. At i = 0 or 140 the result is 0, and the post counts as immediate.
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
    // Immediate functions must all have run if accepted. For nested ones only an upper bound is
    // checked, because they may be delayed or posted around the shutdown.
    EXPECT_EQ(immediateRan.load(), immediateAccepted.load());
    EXPECT_LE(nestedRan.load(), nestedAccepted.load());
    // Every copy of every function has been destroyed, run or not.
    EXPECT_EQ(token.use_count(), 1);
}

TEST(ThreadedExecutorStressTest, PoolsMadeAndDroppedWithWorkPendingEndTheirWorkersAndReleaseEverything) {
    // Taken before the first pool exists, as the baseline to which the thread count must return.
    const std::size_t threadsBefore = testing::SettledThreadCount();
    auto token = std::make_shared<int>(0);
    const int rounds = testing::StressCount(200);
    for (int round = 0; round < rounds; ++round) {
        Pool pool = CreateAsyncThreadedExecutor("dropped", 2, kThreadPriority_Normal);
        // The delays go 0, 5, 10, 0 and so on, so some functions are still waiting for their time
        // when the pool is dropped.
        for (int i = 0; i < 10; ++i) pool->Execute([token] {}, static_cast<unsigned long>(i % 3) * 5);
        if (round % 2 == 0) {
            // Dropped on one of its own workers.
            AsyncThreadedExecutor* const raw = pool.get();
            raw->Execute([owner = std::move(pool), token] {}, 0);
        }
    }
    // Nothing here joins the pools, so their threads and functions may outlast the loop for a
    // while and both conditions are polled.
    EXPECT_TRUE(testing::EventuallyTrue([&] { return testing::LiveThreadCount() == threadsBefore; }));
    EXPECT_TRUE(testing::EventuallyTrue([&] { return token.use_count() == 1; }));
}

TEST(ThreadedExecutorStressTest, BurstsFromManyThreadsWakeAnIdlePoolThroughPausesAndShutdown) {
    const int posters = testing::StressThreads() / 2;
    const int rounds = testing::StressCount(60);
    constexpr int kPerRound = 25;
    // One round more than rounds, for the final burst that meets the shutdown. With 60 rounds that
    // is 61 * 25 = 1525 numbers for each poster.
    const int perPoster = (rounds + 1) * kPerRound;
    for (const int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        const Pool pool = CreateAsyncThreadedExecutor("bursts", workers, kThreadPriority_Normal);
        // One worker runs each poster's functions in the order posted.
        const bool ordered = workers == 1;
        // A flat table with perPoster counters for each poster: with 1525 each, number 10 of
        // poster 2 is at 2 * 1525 + 10 = 3060.
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(posters * perPoster));
        std::vector<std::atomic<int>> lastRun(static_cast<std::size_t>(posters));
        // Numbers start at 0, so the value before the first run must be lower.
        for (std::atomic<int>& last : lastRun) last = -1;
        std::atomic<int> outOfOrder{0};
        std::atomic<int> ran{0};
        // Plain ints are enough: each poster writes only its own slot, and the sum is formed after
        // RunThreads.
        std::vector<int> accepted(static_cast<std::size_t>(posters), 0);
        int acceptedInAll = 0;
        for (int round = 0; round <= rounds; ++round) {
            const bool last = round == rounds;
            std::atomic<int> postersDone{0};
            testing::RunThreads(posters + 1, [&](int inThread) {
                if (inThread == posters) {
                    // Steered while the posts go in: held paused through a whole burst, paused
                    // and resumed over and over, or shut down in the middle of the last one.
                    if (last) {
                        // acceptedInAll still holds the total before this burst, and ran had
                        // reached it. The wait thus ends when a function of this burst has run, or
                        // when a poster has finished.
                        while (postersDone.load() == 0 && ran.load() == acceptedInAll)
                            std::this_thread::yield();
                        pool->Shutdown();
                    } else if (round % 3 == 1) {
                        // Keeps the pool paused until every poster is done, so that Resume alone
                        // has to get the whole burst going.
                        pool->Pause();
                        while (postersDone.load() < posters) std::this_thread::yield();
                        pool->Resume();
                    } else if (round % 3 == 2) {
                        while (postersDone.load() < posters) {
                            pool->Pause();
                            pool->Resume();
                        }
                    }
                    return;
                }
                const std::size_t poster = static_cast<std::size_t>(inThread);
                for (int i = 0; i < kPerRound; ++i) {
                    const int number = round * kPerRound + i;
                    const bool taken = pool->Execute(
                        [&, poster, number, ordered] {
                            // exchange returns the number that ran before this one. If it is equal
                            // or higher, a later post overtook this one or this one ran twice.
                            if (ordered && lastRun[poster].exchange(number) >= number) ++outOfOrder;
                            ++runs[poster * static_cast<std::size_t>(perPoster) +
                                   static_cast<std::size_t>(number)];
                            ++ran;
                        },
                        0);
                    // Only the shutdown in the last round may refuse a post. Stopping at the first
                    // refusal keeps the accepted numbers without gaps, from 0 to accepted - 1,
                    // which the final check relies on.
                    if (!taken) {
                        EXPECT_TRUE(last);
                        break;
                    }
                    ++accepted[poster];
                }
                // Also reached after a refusal, since the steering thread waits for this count.
                ++postersDone;
            });
            acceptedInAll = 0;
            for (int count : accepted) acceptedInAll += count;
            if (!last) {
                // The next burst finds every worker asleep.
                ASSERT_TRUE(testing::EventuallyTrue([&] { return ran.load() == acceptedInAll; }));
                ASSERT_TRUE(testing::EventuallyTrue([] { return testing::OtherRunnableThreadCount() == 0; }));
            }
        }
        pool->Join();
        EXPECT_EQ(ran.load(), acceptedInAll);
        EXPECT_EQ(outOfOrder.load(), 0);
        int wrong = 0;
        for (std::size_t poster = 0; poster < accepted.size(); ++poster) {
            for (int number = 0; number < perPoster; ++number) {
                // Numbers below the accepted count must have run once; the refused one and those
                // never posted must not have run.
                const int expected = number < accepted[poster] ? 1 : 0;
                if (runs[poster * static_cast<std::size_t>(perPoster) + static_cast<std::size_t>(number)] !=
                    expected)
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(ThreadedExecutorStressTest, PostsRacingShutdownRunExactlyWhenAccepted) {
    for (int round = 0; round < testing::StressCount(100); ++round) {
        const Pool pool = CreateAsyncThreadedExecutor("racing shutdown", 2, kThreadPriority_Normal);
        std::atomic<int> ran{0};
        // Posts and the shutdown overlap, so the accepted count differs from round to round. The
        // test demands only that it equals the number of runs once Join has returned.
        const int accepted = testing::PostWhileEnding(
            testing::StressCount(400), [&] { return pool->Execute([&ran] { ++ran; }, 0); },
            [&] { pool->Shutdown(); });
        pool->Join();
        ASSERT_EQ(ran.load(), accepted) << "round " << round;
    }
}

}  // namespace
}  // namespace velmora::threads
