/*
 * Checks the adaptor that lets other threads run functions on the thread that created it. A posted
 * function waits until the owner either pumps its messages, which reach the adaptor's window, or
 * calls ProcessPending. Delayed functions pass through a timer shared by the adaptors and then run
 * only through the window. The tests also cover exceptions on both routes, the lifetime of the
 * timer, and the destruction of an adaptor with work still waiting.
 */
#include "threads/src/EventLoopAdaptor.h"

#include "velmora/threads/EventLoop.h"

#include "platform/MessageQueue.h"
#include "tests/support/ExecutorProbes.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace velmora::threads {

namespace impl {
struct EventLoopAdaptorAccess {
    static boost::shared_ptr<AsyncThreadedExecutor> Timer(const AsyncEventLoopAdaptor& inAdaptor) {
        // The reference cast throws if the adaptor is of another type. The returned pointer shares
        // ownership, so a caller that keeps it also keeps the timer alive.
        return dynamic_cast<const EventLoopAdaptor&>(inAdaptor).mWindow.mTimer;
    }
};
}  // namespace impl

namespace {

using Adaptor = boost::shared_ptr<AsyncEventLoopAdaptor>;

// Pumps the calling thread's messages until inDone holds, within the tests' patience.
template <class Done>
bool PumpUntil(const Done& inDone) {
    return platform::PumpMessagesUntil(inDone, testing::kExecutorPatience);
}

// Waits, as a host's loop would, until the queue behind inFd holds a message, within the tests'
// patience.
bool AwaitMessage(int inFd) {
    pollfd entry{inFd, POLLIN, 0};
    const int timeout = static_cast<int>(std::chrono::milliseconds(testing::kExecutorPatience).count());
    // A timeout gives 0 and an error -1, so both count as no message. Polling leaves the message
    // in the queue.
    return poll(&entry, 1, timeout) == 1;
}

// Calls inBody on a thread of its own and waits for it.
template <class Body>
void OnOtherThread(const Body& inBody) {
    // Joining at once means that whatever the body posted has been handed over before the caller
    // goes on.
    std::thread(inBody).join();
}

TEST(EventLoopAdaptorTest, APostFromTheOwnerRunsOnlyWhenTheOwnerPumps) {
    const Adaptor adaptor = AdaptCurrentEventLoopAsExecutor();
    std::atomic<int> ran{0};
    ASSERT_TRUE(adaptor->Execute([&ran] { ++ran; }, 0));
    EXPECT_EQ(ran.load(), 0);
    EXPECT_TRUE(PumpUntil([&ran] { return ran.load() == 1; }));
}

TEST(EventLoopAdaptorTest, ProcessPendingRunsForeignPostsInOrderAndTheirWakeUpsFindNothing) {
    const Adaptor adaptor = AdaptCurrentEventLoopAsExecutor();
    std::vector<int> order;
    std::vector<bool> onOwner;
    OnOtherThread([&] {
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(adaptor->Execute(
                [&, i] {
                    order.push_back(i);
                    onOwner.push_back(adaptor->IsExecutorThread());
                },
                0));
        }
    });
    // Runs the three functions directly, without taking their messages from the queue. The later
    // pump meets those wake-ups and must not run anything twice.
    adaptor->ProcessPending();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(onOwner, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(ProcessCurrentThreadMessages());  // the three wake-ups
    EXPECT_EQ(order.size(), 3u);
}

TEST(EventLoopAdaptorTest, ADelayedFunctionWaitsForTheWindowNotForProcessPending) {
    const Adaptor adaptor = AdaptCurrentEventLoopAsExecutor();
    std::atomic<bool> ran{false};
    ASSERT_TRUE(adaptor->Execute([&ran] { ran = true; }, 50));
    // The timer has sent it: past its time and waiting for the window, however slow the machine.
    ASSERT_TRUE(AwaitMessage(GetCurrentThreadMessageFd()));
    adaptor->ProcessPending();
    EXPECT_FALSE(ran.load());
    EXPECT_TRUE(PumpUntil([&ran] { return ran.load(); }));
}

TEST(EventLoopAdaptorTest, ExceptionsAreSwallowedThroughTheWindowAndReachTheCallerOfProcessPending) {
    const Adaptor adaptor = AdaptCurrentEventLoopAsExecutor();
    std::atomic<int> ran{0};
    OnOtherThread([&] {
        adaptor->Execute([] { throw std::runtime_error("through the window"); }, 0);
        adaptor->Execute(boost::function<void()>(), 5);  // the window calls even an empty one
        adaptor->Execute([&ran] { ++ran; }, 0);
    });
    EXPECT_TRUE(PumpUntil([&ran] { return ran.load() == 1; }));

    OnOtherThread([&] {
        adaptor->Execute([] { throw 7; }, 0);
        adaptor->Execute([&ran] { ++ran; }, 0);
    });
    // The exception leaves ProcessPending before the next function is reached, so the counter
    // stays at 1. That function remains queued, and the second call runs it.
    EXPECT_THROW(adaptor->ProcessPending(), int);
    EXPECT_EQ(ran.load(), 1);
    adaptor->ProcessPending();
    EXPECT_EQ(ran.load(), 2);
}

TEST(EventLoopAdaptorTest, CountsOneThreadAndOnlyItsOwnerIsTheExecutorThread) {
    const Adaptor adaptor = AdaptCurrentEventLoopAsExecutor();
    EXPECT_EQ(adaptor->GetThreadCount(), 1);
    EXPECT_TRUE(adaptor->IsExecutorThread());
    OnOtherThread([&] { EXPECT_FALSE(adaptor->IsExecutorThread()); });
}

TEST(EventLoopAdaptorTest, AdaptorsShareOneTimerThatLivesOnlyWhileOneHoldsIt) {
    Adaptor first = AdaptCurrentEventLoopAsExecutor();
    Adaptor second;
    // This adaptor belongs to a thread that has already ended, yet it must hold the same timer as
    // the first.
    OnOtherThread([&] { second = AdaptCurrentEventLoopAsExecutor(); });
    boost::weak_ptr<AsyncThreadedExecutor> watch;
    {
        // Kept in a block of its own, since a pointer still held here would keep the timer alive
        // and the check for its end would fail.
        const boost::shared_ptr<AsyncThreadedExecutor> timer = impl::EventLoopAdaptorAccess::Timer(*first);
        EXPECT_EQ(impl::EventLoopAdaptorAccess::Timer(*second), timer);
        EXPECT_EQ(timer->GetThreadCount(), 1);
        watch = timer;
    }
    first.reset();
    EXPECT_FALSE(watch.expired());
    second.reset();
    EXPECT_TRUE(watch.expired());
    // The next adaptor starts a timer of its own.
    const Adaptor renewed = AdaptCurrentEventLoopAsExecutor();
    EXPECT_TRUE(impl::EventLoopAdaptorAccess::Timer(*renewed));
    EXPECT_TRUE(watch.expired());
}

TEST(EventLoopAdaptorTest, DestroyingAnAdaptorDestroysEverythingInFlightUnrun) {
    testing::Capture capture;
    std::atomic<int> ran{0};
    Adaptor adaptor = AdaptCurrentEventLoopAsExecutor();
    // Leaves functions on each route: a hundred immediate ones from another thread and ten due
    // after 20 to 29 milliseconds. The owner's ten follow below. Each holds a copy of the token,
    // so a use count of 1 shows that they have been destroyed.
    OnOtherThread([&] {
        for (int i = 0; i < 100; ++i) adaptor->Execute([&ran, token = capture.mToken] { ++ran; }, 0);
        for (int i = 0; i < 10; ++i) adaptor->Execute([&ran, token = capture.mToken] { ++ran; }, 20 + i);
    });
    for (int i = 0; i < 10; ++i) adaptor->Execute([&ran, token = capture.mToken] { ++ran; }, 0);
    // Released on another thread: the window may be destroyed from any.
    OnOtherThread([&] { adaptor.reset(); });
    EXPECT_TRUE(testing::EventuallyTrue([&] { return capture.mToken.use_count() == 1; }));
    EXPECT_TRUE(ProcessCurrentThreadMessages());
    EXPECT_EQ(ran.load(), 0);
}

TEST(EventLoopAdaptorTest, AHostLoopPollingTheDescriptorWakesForAPost) {
    const Adaptor adaptor = AdaptCurrentEventLoopAsExecutor();
    const int fd = GetCurrentThreadMessageFd();
    // poll ignores a negative descriptor, so waiting on one would only use up the whole timeout.
    ASSERT_GE(fd, 0);
    std::atomic<bool> ran{false};
    std::thread poster([&] { adaptor->Execute([&ran] { ran = true; }, 0); });
    // Waits before joining, so the wake-up may come while the poster is still running, as in a
    // real host loop.
    ASSERT_TRUE(AwaitMessage(fd));
    poster.join();
    EXPECT_TRUE(ProcessCurrentThreadMessages());
    EXPECT_TRUE(ran.load());
}

}  // namespace
}  // namespace velmora::threads
