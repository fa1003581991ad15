/*
 * Drives an event-loop executor through creation, posting, quitting and release, and checks which
 * thread runs the posted work. Tests that need work to stay queued first park the loop thread on a
 * promise, then post, act from another thread and set the promise. Futures that carry an answer
 * are waited for with a time limit, so a lost function shows as a failure.
 */
#include "velmora/threads/AsyncExecutor.h"

#include "tests/support/ExecutorProbes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

namespace velmora::threads {
namespace {

using Loop = boost::shared_ptr<AsyncEventLoopExecutor>;

Loop MakeLoop() { return CreateAsyncEventLoopExecutor("test loop"); }

// Keeps the loop thread busy until the returned promise is set, so that what is posted next
// waits in the queue.
std::promise<void> OccupyLoopThread(AsyncEventLoopExecutor& inLoop) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Held by shared_ptr so that the lambda stays copyable, since a promise can only be moved, and
    // because the function is still running when this call returns.
    auto started = std::make_shared<std::promise<void>>();
    std::future<void> running = started->get_future();
    EXPECT_TRUE(inLoop.Execute(
        [released, started] {
            started->set_value();
            released.wait();
        },
        0));
    // Until the function has started it could still sit in the queue, where a ProcessPending by
    // the caller would run it and block on the promise the caller itself holds.
    EXPECT_EQ(running.wait_for(testing::kExecutorPatience), std::future_status::ready);
    return release;
}

// A deadlock would hang the whole run; end it with a failure instead.
void ExpectFinishes(std::future<void>& inFuture) {
    if (inFuture.wait_for(testing::kExecutorPatience) != std::future_status::ready) {
        ADD_FAILURE() << "deadlock";
        // _Exit skips destructors. The futures come from std::async, and destroying one would wait
        // for the stuck thread.
        std::_Exit(1);
    }
    // Rethrows whatever the asynchronous call threw, so that an exception is not taken for
    // success.
    inFuture.get();
}

TEST(EventLoopExecutorTest, APostRightAfterCreationRunsOnTheLoopThread) {
    const Loop loop = MakeLoop();
    EXPECT_FALSE(loop->HasQuit());  // waits for the loop to be ready
    std::promise<bool> inside;
    ASSERT_TRUE(loop->Execute([&] { inside.set_value(loop->IsExecutorThread()); }, 0));
    auto answer = inside.get_future();
    ASSERT_EQ(answer.wait_for(testing::kExecutorPatience), std::future_status::ready);
    EXPECT_TRUE(answer.get());
    EXPECT_FALSE(loop->IsExecutorThread());
    EXPECT_EQ(loop->GetThreadCount(), 1);
}

TEST(EventLoopExecutorTest, QuitRunsWhatWasQueuedDropsWhatWasDelayedAndRefusesMore) {
    const Loop loop = MakeLoop();
    std::atomic<int> ran{0};
    testing::Capture delayed;
    std::atomic<bool> delayedRan{false};
    // The lambda holds a second reference to the token, so the use count tells whether the
    // function still exists without running it.
    ASSERT_TRUE(loop->Execute([token = delayed.mToken, &delayedRan] { delayedRan = true; }, 10000));
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(loop->Execute([&ran] { ++ran; }, 0));
    loop->Quit();
    loop->Quit();  // nothing more
    EXPECT_TRUE(loop->HasQuit());
    EXPECT_FALSE(loop->Execute([&ran] { ++ran; }, 0));
    EXPECT_FALSE(loop->IsExecutorThread());
    loop->ProcessPending();
    loop->Join();
    // Read only after Join. The 1000 functions accepted before Quit all count; the one refused
    // after it adds nothing.
    EXPECT_EQ(ran.load(), 1000);
    EXPECT_TRUE(testing::EventuallyTrue([&] { return delayed.mToken.use_count() == 1; }));
    EXPECT_FALSE(delayedRan.load());
}

TEST(EventLoopExecutorTest, ProcessPendingRunsQueuedWorkOnTheCallingThread) {
    const Loop loop = MakeLoop();
    std::promise<void> release = OccupyLoopThread(*loop);
    std::atomic<bool> onCaller{false};
    const std::thread::id caller = std::this_thread::get_id();
    ASSERT_TRUE(loop->Execute([&] { onCaller = std::this_thread::get_id() == caller; }, 0));
    loop->ProcessPending();
    EXPECT_TRUE(onCaller.load());
    release.set_value();
}

TEST(EventLoopExecutorTest, ANestedPostInsideProcessPendingDoesNotDeadlockAgainstQuit) {
    const Loop loop = MakeLoop();
    // With the loop thread parked, the function posted next is left for the ProcessPending call
    // below, while Quit comes from yet another thread.
    std::promise<void> release = OccupyLoopThread(*loop);
    std::future<void> quitter;
    std::atomic<bool> quitWhileInside{false};
    std::atomic<bool> nestedAccepted{true};
    ASSERT_TRUE(loop->Execute(
        [&] {
            // Quit must not wait for this function to end: were it waiting for the write side,
            // the post below would wait behind it and neither could go on.
            quitter = std::async(std::launch::async, [&loop] { loop->Quit(); });
            quitWhileInside = quitter.wait_for(testing::kExecutorPatience) == std::future_status::ready;
            nestedAccepted = loop->Execute([] {}, 0);
        },
        0));
    std::future<void> pending = std::async(std::launch::async, [&loop] { loop->ProcessPending(); });
    // The function that pending runs assigns quitter, so pending has to finish before this thread
    // touches that future.
    ExpectFinishes(pending);
    ExpectFinishes(quitter);
    EXPECT_TRUE(quitWhileInside.load());
    EXPECT_FALSE(nestedAccepted.load());  // after Quit
    // Must come before Join, which waits for the loop thread that is still parked on this promise.
    release.set_value();
    loop->Join();
    EXPECT_TRUE(loop->HasQuit());
}

TEST(EventLoopExecutorTest, TheLastReferenceReleasedOnTheLoopThreadEndsTheLoop) {
    const std::size_t before = testing::SettledThreadCount();
    Loop loop = MakeLoop();
    std::promise<void> argumentGone;
    std::shared_future<void> gone = argumentGone.get_future().share();
    // Taken before the move below empties loop; the posted function then owns the executor.
    AsyncEventLoopExecutor* const raw = loop.get();
    ASSERT_TRUE(raw->Execute([owner = std::move(loop), gone] { gone.wait(); }, 0));
    // The Execute statement is over by now and its temporary argument, which may have held a
    // reference, is gone, so the last reference is released on the loop thread.
    argumentGone.set_value();
    EXPECT_TRUE(testing::EventuallyTrue([&] { return testing::LiveThreadCount() == before; }));
}

}  // namespace
}  // namespace velmora::threads
