/*
 * Runs real thread pools through sizing, priority, ordering, pausing, shutdown and release, and
 * checks what their workers did. Work enters through Execute with a delay in milliseconds, where 0
 * means at once, and reports back through a promise, an atomic or a RunCounter. The test thread
 * waits on these with a time limit or calls Join before it reads results. Functions that must be
 * dropped unrun carry a shared token, whose use count shows when they were destroyed. Pause comes
 * before the work is queued wherever a test needs that work to be still waiting.
 */
#include "velmora/threads/AsyncExecutor.h"

#include "tests/support/ExecutorProbes.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace velmora::threads {
namespace {

using namespace std::chrono_literals;
using Pool = boost::shared_ptr<AsyncThreadedExecutor>;
using testing::RunCounter;

Pool MakePool(int inThreads) {
    return CreateAsyncThreadedExecutor("test pool", inThreads, kThreadPriority_Normal);
}

// Runs inQuestion on one of the pool's workers and hands back its answer.
template <class Question>
auto AskWorker(AsyncThreadedExecutor& inPool, const Question& inQuestion) {
    // Execute stores a boost::function, which needs a copyable callable. A promise can only be
    // moved, so the function shares one through a pointer.
    auto answer = std::make_shared<std::promise<decltype(inQuestion())>>();
    auto future = answer->get_future();
    EXPECT_TRUE(inPool.Execute([answer, inQuestion] { answer->set_value(inQuestion()); }, 0));
    EXPECT_EQ(future.wait_for(testing::kExecutorPatience), std::future_status::ready);
    return future.get();
}

// Whether this process may raise a thread above normal priority.
bool MayRaisePriority() {
    bool allowed = false;
    // The attempt is made on a throwaway thread: on Linux setpriority with a thread id changes
    // that thread alone, so the test thread keeps its own nice value. The join also makes it valid
    // to read allowed afterwards.
    std::thread([&allowed] {
        allowed = setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -1) == 0;
    }).join();
    return allowed;
}

TEST(ThreadedExecutorTest, ThreadCountsFollowTheRequest) {
    // A request of -1 gives one worker for each processor in the caller's affinity mask, which can
    // be fewer than the machine has. Other negative requests are not treated this way: -2 gives no
    // workers.
    const Pool processors = MakePool(-1);
    cpu_set_t affinity;
    ASSERT_EQ(sched_getaffinity(0, sizeof(affinity), &affinity), 0);
    EXPECT_EQ(processors->GetThreadCount(), CPU_COUNT(&affinity));
    EXPECT_EQ(MakePool(3)->GetThreadCount(), 3);
    EXPECT_EQ(MakePool(-2)->GetThreadCount(), 0);
}

TEST(ThreadedExecutorTest, APoolWithoutWorkersAcceptsAndNeverRuns) {
    // Each queued function holds a copy of the token, so a use count back at 1 proves that both
    // the immediate and the delayed one were destroyed.
    testing::Capture capture;
    bool ran = false;
    Pool pool = MakePool(0);
    EXPECT_TRUE(pool->Execute([token = capture.mToken, &ran] { ran = true; }, 0));
    EXPECT_TRUE(pool->Execute([token = capture.mToken, &ran] { ran = true; }, 50));
    pool->Join();  // nothing to wait for
    pool.reset();
    // Gone unrun with the pool, captures and all.
    EXPECT_EQ(capture.mToken.use_count(), 1);
    EXPECT_FALSE(ran);
}

TEST(ThreadedExecutorTest, WorkersRunAtThePriorityAsked) {
    struct PriorityCase {
        const char* mName;
        int mPriority;
        int mPolicy;
        int mNice;
        // Marks the rows that need the right to go above normal priority; they are skipped where
        // the process lacks it.
        bool mRaises;
    };
    // Priorities 0 to 5 each have their own setting. Values outside that range, here 6 and -1,
    // fall back to the normal one: SCHED_OTHER with nice 0.
    constexpr PriorityCase kCases[] = {
        {"Idle", 0, SCHED_IDLE, 0, false},
        {"Lowest", 1, SCHED_OTHER, 10, false},
        {"BelowNormal", 2, SCHED_OTHER, 5, false},
        {"Normal", 3, SCHED_OTHER, 0, false},
        {"AboveNormal", 4, SCHED_OTHER, -5, true},
        {"Highest", 5, SCHED_OTHER, -10, true},
        {"BeyondTheRange", 6, SCHED_OTHER, 0, false},
        {"Negative", -1, SCHED_OTHER, 0, false},
    };
    const bool mayRaise = MayRaisePriority();
    for (const PriorityCase& c : kCases) {
        SCOPED_TRACE(c.mName);
        if (c.mRaises && !mayRaise) continue;
        const Pool pool = CreateAsyncThreadedExecutor(c.mName, 1, static_cast<ThreadPriority>(c.mPriority));
        // Both calls ask about the thread that makes them, so they have to run on the worker and
        // not in the test.
        const auto [policy, nice] = AskWorker(*pool, [] {
            return std::pair<int, int>(sched_getscheduler(0),
                                       getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())));
        });
        EXPECT_EQ(policy, c.mPolicy);
        // The nice value has no influence under SCHED_IDLE, so the 0 in that row is not compared.
        if (c.mPolicy != SCHED_IDLE) EXPECT_EQ(nice, c.mNice);
    }
}

TEST(ThreadedExecutorTest, IsExecutorThreadIsTrueOnlyOnTheWorkers) {
    const Pool pool = MakePool(2);
    const Pool other = MakePool(1);
    EXPECT_FALSE(pool->IsExecutorThread());
    EXPECT_TRUE(AskWorker(*pool, [&pool] { return pool->IsExecutorThread(); }));
    // A worker of another pool does not count: the answer belongs to the pool that is asked, not
    // to pool threads in general.
    EXPECT_FALSE(AskWorker(*other, [&pool] { return pool->IsExecutorThread(); }));
}

TEST(ThreadedExecutorTest, AThrowingFunctionDoesNotStopTheNext) {
    // With a single worker, the second hit can come only if that same thread survived both
    // exceptions and the empty function.
    const Pool pool = MakePool(1);
    RunCounter after;
    EXPECT_TRUE(pool->Execute([] { throw std::runtime_error("client"); }, 0));
    EXPECT_TRUE(pool->Execute([&after] { after.Hit(); }, 0));
    // An int is not a std::exception, so a worker that caught only that type would end here.
    EXPECT_TRUE(pool->Execute([] { throw 42; }, 0));
    EXPECT_TRUE(pool->Execute(boost::function<void()>(), 0));  // empty: skipped
    EXPECT_TRUE(pool->Execute([&after] { after.Hit(); }, 0));
    EXPECT_TRUE(after.WaitFor(2));
}

TEST(ThreadedExecutorTest, OperationsOnAWorkerThatWouldWaitForItselfDoNothing) {
    const Pool pool = MakePool(2);
    // Shutdown and Join from inside would wait for the calling worker; they return at once.
    AskWorker(*pool, [&pool] {
        pool->Shutdown();
        pool->Join();
        // AskWorker passes the answer to set_value, so the question has to return something; the
        // value itself is not used.
        return 0;
    });
    EXPECT_FALSE(pool->IsShutdown());
    RunCounter runs;
    EXPECT_TRUE(pool->Execute([&runs] { runs.Hit(); }, 0));
    EXPECT_TRUE(runs.WaitFor(1));
}

TEST(ThreadedExecutorTest, ShutdownRunsTheQueuedWorkDropsTheDelayedAndRefusesMore) {
    const Pool pool = MakePool(4);
    std::atomic<int> ran{0};
    testing::Capture delayed;
    std::atomic<bool> delayedRan{false};
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(pool->Execute([&ran] { ++ran; }, 0));
    ASSERT_TRUE(pool->Execute([token = delayed.mToken, &delayedRan] { delayedRan = true; }, 60000));
    pool->Shutdown();
    EXPECT_EQ(delayed.mToken.use_count(), 1);  // destroyed unrun, at once
    pool->Join();
    // Join returns only after the queue has drained, so the count can be read without polling.
    EXPECT_EQ(ran.load(), 500);
    EXPECT_FALSE(delayedRan.load());
    pool->Join();  // the second returns at once

    // Every operation of a shut-down pool declines.
    EXPECT_TRUE(pool->IsShutdown());
    EXPECT_FALSE(pool->Execute([&ran] { ++ran; }, 0));
    EXPECT_FALSE(pool->Execute([&ran] { ++ran; }, 10));
    // Pause has to do nothing on a pool that is shut down; if it took effect, the WaitWhilePaused
    // after it would block the test.
    pool->Pause();
    pool->WaitWhilePaused();
    pool->Resume();
    pool->Shutdown();
    EXPECT_EQ(ran.load(), 500);
}

TEST(ThreadedExecutorTest, JoinOnARunningPoolWaitsForEarlierWorkAndLeavesItRunning) {
    const Pool pool = MakePool(4);
    std::atomic<int> ran{0};
    for (int i = 0; i < 200; ++i) pool->Execute([&ran] { ++ran; }, 0);
    pool->Join();
    EXPECT_EQ(ran.load(), 200);
    EXPECT_FALSE(pool->IsShutdown());
    RunCounter later;
    EXPECT_TRUE(pool->Execute([&later] { later.Hit(); }, 0));
    EXPECT_TRUE(later.WaitFor(1));
}

TEST(ThreadedExecutorTest, APausedPoolHoldsItsWorkUntilResume) {
    // One worker and a pause before the first Execute make the order predictable: nothing starts
    // early, and nothing runs side by side.
    const Pool pool = MakePool(1);
    pool->Pause();
    std::mutex mutex;
    std::vector<int> order;
    RunCounter runs;
    for (int i = 0; i < 3; ++i) {
        pool->Execute(
            [&, i] {
                const std::lock_guard<std::mutex> lock(mutex);
                order.push_back(i);
                runs.Hit();
            },
            0);
    }
    // Join and WaitWhilePaused both block while the pool is paused, so each gets a thread of its
    // own and the test thread stays free to resume.
    auto joined = std::async(std::launch::async, [&pool] { pool->Join(); });
    auto waited = std::async(std::launch::async, [&pool] { pool->WaitWhilePaused(); });
    // Nothing moves while paused: not the work, not Join, not WaitWhilePaused.
    EXPECT_FALSE(runs.WaitFor(1, 100ms));
    // A zero wait is enough here, because the line above has already given both calls 100 ms in
    // which to return wrongly.
    EXPECT_EQ(joined.wait_for(0ms), std::future_status::timeout);
    EXPECT_EQ(waited.wait_for(0ms), std::future_status::timeout);
    pool->Resume();
    EXPECT_EQ(joined.wait_for(testing::kExecutorPatience), std::future_status::ready);
    EXPECT_EQ(waited.wait_for(testing::kExecutorPatience), std::future_status::ready);
    // Reading order without the mutex is sound, since Join has returned and the three functions
    // are done.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(ThreadedExecutorTest, AnIdlePoolAndAPausedPoolLeaveTheProcessorsAlone) {
    const Pool pool = MakePool(4);
    RunCounter runs;
    for (int i = 0; i < 100; ++i) pool->Execute([&runs] { runs.Hit(); }, 0);
    ASSERT_TRUE(runs.WaitFor(100));
    // Workers that find nothing more look only briefly before they sleep.
    EXPECT_TRUE(testing::EventuallyTrue([] { return testing::OtherRunnableThreadCount() == 0; }));
    pool->Pause();
    // Now there is work in the queue that may not be taken. The workers must sleep through this
    // too, and not spin on a queue that isn't empty.
    for (int i = 0; i < 8; ++i) pool->Execute([&runs] { runs.Hit(); }, 0);
    EXPECT_TRUE(testing::EventuallyTrue([] { return testing::OtherRunnableThreadCount() == 0; }));
    EXPECT_EQ(runs.Count(), 100);
    pool->Resume();
    // The 100 from before the pause plus the 8 held back by it.
    EXPECT_TRUE(runs.WaitFor(108));
}

TEST(ThreadedExecutorTest, ShutdownWhilePausedStillRunsTheQueuedWork) {
    const Pool pool = MakePool(2);
    pool->Pause();
    std::atomic<int> ran{0};
    for (int i = 0; i < 20; ++i) pool->Execute([&ran] { ++ran; }, 0);
    // Whether this thread reaches WaitWhilePaused before or after Shutdown is left open; it has to
    // return in both cases.
    auto waited = std::async(std::launch::async, [&pool] { pool->WaitWhilePaused(); });
    pool->Shutdown();  // a waiter in WaitWhilePaused must not hold it up
    pool->Join();
    EXPECT_EQ(ran.load(), 20);
    EXPECT_EQ(waited.wait_for(testing::kExecutorPatience), std::future_status::ready);
}

TEST(ThreadedExecutorTest, ALaterShorterDelayOvertakesAnEarlierLongOne) {
    // The idle worker waits for the 60 s item; the 10 ms one must cut that wait short.
    const Pool pool = MakePool(1);
    RunCounter runs;
    std::atomic<bool> longRan{false};
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(pool->Execute([&longRan] { longRan = true; }, 60000));
    // Written on the worker and read on the test thread, hence atomic. It is stored before Hit, so
    // it is set once WaitFor succeeds.
    std::atomic<std::chrono::steady_clock::time_point> ranAt{};
    ASSERT_TRUE(pool->Execute(
        [&] {
            ranAt = std::chrono::steady_clock::now();
            runs.Hit();
        },
        10));
    // The limit of 30 s lies well below the 60 s of the first item, so a worker that slept through
    // to that one would fail here.
    EXPECT_TRUE(runs.WaitFor(1, 30s));
    // Accepts a run up to 6 ms early, so the lower bound is 4 ms after start.
    EXPECT_GE(ranAt.load() - start, 10ms - 6ms);
    EXPECT_FALSE(longRan.load());
}

TEST(ThreadedExecutorTest, TheLastReferenceReleasedOnAWorkerEndsTheWorkers) {
    const std::size_t before = testing::SettledThreadCount();
    Pool pool = MakePool(3);
    ASSERT_EQ(testing::LiveThreadCount(), before + 3);
    testing::Capture delayed;
    pool->Execute([token = delayed.mToken] {}, 60000);
    // The function holds the only reference once the caller's argument is gone; it goes when
    // the worker destroys the function.
    std::promise<void> argumentGone;
    std::shared_future<void> gone = argumentGone.get_future().share();
    // The move below empties pool, so Execute has to be called through a plain pointer taken
    // beforehand.
    AsyncThreadedExecutor* const raw = pool.get();
    raw->Execute([owner = std::move(pool), gone] { gone.wait(); }, 0);
    // Set only after the Execute statement has ended and its temporary argument is destroyed.
    // Released earlier, the worker could finish first and the last reference would go on the test
    // thread.
    argumentGone.set_value();
    // The pool ends on one of its own workers, so there is nothing here to join; the test polls
    // until the thread count is back at its starting value.
    EXPECT_TRUE(testing::EventuallyTrue([&] { return testing::LiveThreadCount() == before; }));
    EXPECT_EQ(delayed.mToken.use_count(), 1);
}

}  // namespace
}  // namespace velmora::threads
