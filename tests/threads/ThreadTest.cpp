/*
 * Checks thread handles as they are started, joined, compared, copied and assigned, along with the
 * thread id and sleep functions. A handle made with a function starts a thread, while one made
 * with just a name stands for the thread that makes it. Latches fix the order of events between
 * threads where it matters, and results are read after a join or a latch. The failure tests set up
 * a recording manager first, because an error is both reported there and thrown.
 */
#include "velmora/threads/Thread.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/RecordingErrorManager.h"
#include "tests/support/ThreadProbes.h"

#include <gtest/gtest.h>
#include <boost/thread/xtime.hpp>

#include <unistd.h>

#include <atomic>
#include <latch>
#include <memory>
#include <thread>

namespace velmora::threads {
namespace {

using Probe = impl::ThreadAccess;

void ExpectThreadResourceErrorReported(const testing::RecordingErrorManager& inManager) {
    // ASSERT leaves this helper on failure, so LastError is not asked for when nothing was
    // reported.
    ASSERT_EQ(inManager.ErrorCount(), 1u);
    EXPECT_TRUE(testing::IsLibraryError(inManager.LastError(), config::kErrorLevelNonFatal,
                                        config::keys::kNotEnoughThreadResources, config::kErrorDomainThreads,
                                        config::kErrorNotEnoughThreadResources));
}

TEST(ThreadTest, RunsTheFunctionOnceOnANewThreadAndJoinWaitsForIt) {
    std::atomic<int> runs{0};
    std::atomic<unsigned long> runningOn{0};
    Thread thread("worker", [&runs, &runningOn] {
        runningOn = GetCurrentThreadID();
        ++runs;
    });
    thread.Join();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_NE(runningOn.load(), GetCurrentThreadID());

    // Calling an empty function0 throws, and an exception leaving a thread's function would end
    // the process; this thread simply ends and can be joined.
    Thread empty("empty", boost::function0<void>());
    empty.Join();
}

TEST(ThreadTest, HandlesEqualExactlyWhenTheyStandForTheSameThread) {
    Thread first("first");
    Thread second("second");
    std::unique_ptr<Thread> fromInside;
    // The handle is made on the started thread and so stands for that thread, not for the test's.
    Thread started("started", [&fromInside] { fromInside = std::make_unique<Thread>("inside"); });
    Thread other("other", boost::function0<void>());
    // The started thread writes fromInside, so it must be joined before the cases below
    // dereference that pointer.
    started.Join();
    other.Join();  // a joined thread still compares by the thread it ran

    struct EqualityCase {
        const char* mName;
        const Thread& mLeft;
        const Thread& mRight;
        bool mEqual;
    };
    const EqualityCase cases[] = {
        {"TwoHandlesOnTheCallingThread", first, second, true},
        {"StartedAndItsCreator", started, first, false},
        {"StartedAndAHandleMadeInsideIt", started, *fromInside, true},
        {"TwoStartedThreads", started, other, false},
    };
    for (const EqualityCase& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(c.mLeft == c.mRight, c.mEqual);
        EXPECT_EQ(c.mLeft != c.mRight, !c.mEqual);
        EXPECT_EQ(c.mRight == c.mLeft, c.mEqual);
    }
}

TEST(ThreadTest, DestroyingAStartedThreadDoesNotWaitAndTheFunctionStillCompletes) {
    std::latch release(1);
    std::latch finished(1);
    auto thread = std::make_unique<Thread>("detached", [&release, &finished] {
        release.wait();
        finished.count_down();
    });
    thread.reset();  // would never return if it joined
    release.count_down();
    // The detached thread uses both latches, which are locals here, so the test may not return
    // before that thread has counted down.
    finished.wait();
}

TEST(ThreadTest, ACopyOfAStartedThreadJoinsIt) {
    std::atomic<int> runs{0};
    Thread source("source", [&runs] { ++runs; });
    Thread copy(source);
    // Copying hands the boost thread over: source is left without one, and only the copy can join
    // it.
    EXPECT_EQ(Probe::BoostThread(source), nullptr);
    EXPECT_EQ(Probe::Name(copy), "source");
    copy.Join();
    EXPECT_EQ(runs.load(), 1);
}

TEST(ThreadTest, AssignmentLetsTheThreadHeldBeforeRunOnDetached) {
    std::latch release(1);
    std::latch finished(1);
    Thread target("target", [&release, &finished] {
        release.wait();
        finished.count_down();
    });
    Thread source("source", boost::function0<void>());
    // The first thread is still held at release, which is counted down only below, so an
    // assignment that joined it would never return.
    target = source;
    EXPECT_EQ(Probe::Name(target), "source");
    release.count_down();
    finished.wait();
    // This joins the thread that source started; the one target began with was detached.
    target.Join();
}

TEST(ThreadTest, JoinOnACallingThreadHandleReturnsAtOnce) {
    Thread self("self");
    // Unlike a started thread joining itself, this is no error: there is nothing to wait for and
    // nothing is thrown.
    self.Join();
}

TEST(ThreadTest, AThreadJoiningItselfIsReportedAndRefused) {
    testing::RecordingErrorManager manager;
    std::latch made(1);
    std::atomic<bool> refused{false};
    Thread* handle = nullptr;
    Thread thread("self-joining", [&made, &handle, &refused] {
        // The thread may run before handle is set. Waiting here delays the use of the pointer and
        // also makes the other thread's plain write visible.
        made.wait();
        try {
            handle->Join();
        } catch (const boost::thread_resource_error&) {
            refused = true;
        }
    });
    handle = &thread;
    made.count_down();
    // The refused join leaves the thread joinable from outside. This join comes before the flag
    // and the recorded error are read.
    thread.Join();
    EXPECT_TRUE(refused.load());
    ExpectThreadResourceErrorReported(manager);
}

TEST(ThreadTest, ARefusedStartIsReportedAndMakesNoThread) {
    testing::RecordingErrorManager manager;
    bool refuse = false;
    const boost::function0<void> function = testing::RefusedThreadFunction(&refuse);
    // Off while the function is made, so that the failure comes from the Thread constructor.
    refuse = true;
    EXPECT_THROW(Thread("refused", function), boost::thread_resource_error);
    ExpectThreadResourceErrorReported(manager);
}

TEST(ThreadTest, GetCurrentThreadIDIsTheKernelIdOnEveryThread) {
    EXPECT_EQ(GetCurrentThreadID(), static_cast<unsigned long>(gettid()));
    std::atomic<bool> sameOnStarted{false};
    Thread started("started", [&sameOnStarted] {
        sameOnStarted = GetCurrentThreadID() == static_cast<unsigned long>(gettid());
    });
    started.Join();
    EXPECT_TRUE(sameOnStarted.load());
    bool sameOnForeign = false;
    // Started without the Thread class, so the id cannot depend on anything that class sets up
    // when it starts a thread.
    std::thread foreign(
        [&sameOnForeign] { sameOnForeign = GetCurrentThreadID() == static_cast<unsigned long>(gettid()); });
    foreign.join();
    EXPECT_TRUE(sameOnForeign);

    // The parent's id is known by now; a forked child must still report its own.
    const unsigned long parent = GetCurrentThreadID();
    testing::ChildProcess child([parent] {
        const unsigned long own = GetCurrentThreadID();
        // An id remembered from before the fork would fail both conditions: it would differ from
        // the child's kernel id and equal the parent's.
        return own == static_cast<unsigned long>(gettid()) && own != parent ? 0 : 1;
    });
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(), 0);
}

TEST(ThreadTest, SleepLastsUntilTheAbsoluteTimeGiven) {
    boost::xtime until;
    boost::xtime_get(&until, boost::TIME_UTC_);
    until.nsec += 20 * 1000 * 1000;
    // Nanoseconds must stay below one second, so the excess is carried over. For example,
    // 990000000 + 20000000 gives 1010000000, which becomes 10000000 with one more second.
    if (until.nsec >= 1000 * 1000 * 1000) {
        until.nsec -= 1000 * 1000 * 1000;
        ++until.sec;
    }
    Thread::Sleep(until);
    boost::xtime now;
    boost::xtime_get(&now, boost::TIME_UTC_);
    // The comparison is negative when its first time is the earlier one, so 0 or more means that
    // the sleep did not end too soon.
    EXPECT_GE(boost::xtime_cmp(now, until), 0);
    Thread::YieldTime();
}

}  // namespace
}  // namespace velmora::threads
