/*
 * Drives the per-thread message queues through windows of one test class whose procedure and
 * discard hook record what reaches them. A message sent on the thread that owns the window runs
 * the procedure at once; sent from another thread, it waits until the owner peeks or pumps.
 * Messages that can no longer be delivered go to the discard hook. The records are globals shared
 * by the tests, so those that count reset the counters first, and helper threads are joined before
 * results are read.
 */
#include "platform/MessageQueue.h"

#include "platform/base/ThreadId.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace velmora::platform {
namespace {

using namespace std::chrono_literals;

// What the test class's procedure and hook saw, in order: "p<message>" or "d<message>".
std::vector<std::string> gSeen;
// Atomic because the hook and the procedure can run on a thread other than the one that checks the
// counts, for instance when another thread destroys the window.
std::atomic<int> gDiscarded{0};
std::atomic<int> gDelivered{0};
// Makes the procedure turn down new windows; a test that sets it has to clear it before the next
// window is created.
bool gRefuseCreation = false;

// Creation is answered before anything is recorded, so it shows up neither in gSeen nor in
// gDelivered. Other messages return 7, which differs from the 0 that dispatching gives when no
// procedure is called.
std::intptr_t RecordingProcedure(WindowHandle, std::uint32_t inMessage, std::uintptr_t, std::intptr_t) {
    if (inMessage == kMessageNcCreate) return gRefuseCreation ? 0 : 1;
    gSeen.push_back("p" + std::to_string(inMessage));
    ++gDelivered;
    return 7;
}

void RecordingDiscard(std::uint32_t, std::uintptr_t, std::intptr_t) { ++gDiscarded; }

// Registers on first use and hands out the same atom afterwards, because a second registration
// under the same name would give 0.
WindowAtom TestClass() {
    static const WindowAtom atom =
        RegisterWindowClass({u"MessageQueueTestWindow", &RecordingProcedure, &RecordingDiscard});
    return atom;
}

// The zero timeout makes this a look at the present state: it neither waits nor takes anything
// from the descriptor.
bool Readable(int inFd) {
    pollfd entry{inFd, POLLIN, 0};
    return poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

TEST(MessageQueueTest, ClassesNeedANewNameAndAProcedure) {
    // Registers the shared class first, so that the "NameTaken" case finds its name in use even
    // when this test runs alone.
    ASSERT_NE(TestClass(), 0);
    struct ClassCase {
        const char* mName;
        WindowClass mClass;
        bool mRegisters;
    };
    // The discard hook may be null, as in the first case; the name and the procedure may not be
    // missing.
    const ClassCase kCases[] = {
        {"Fresh", {u"MessageQueueTestOther", &RecordingProcedure, nullptr}, true},
        {"NameTaken", {u"MessageQueueTestWindow", &RecordingProcedure, nullptr}, false},
        {"EmptyName", {u"", &RecordingProcedure, nullptr}, false},
        {"NoProcedure", {u"MessageQueueTestNone", nullptr, nullptr}, false},
    };
    for (const ClassCase& c : kCases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(RegisterWindowClass(c.mClass) != 0, c.mRegisters);
    }
    // Neither number is the atom of a registered class, and creation answers 0, the handle that
    // means no window.
    EXPECT_EQ(CreateMessageWindow(0), 0u);
    EXPECT_EQ(CreateMessageWindow(0xFFFF), 0u);
}

TEST(MessageQueueTest, HandlesAreNeverReusedAndADeadOneOnlyFails) {
    const WindowHandle first = CreateMessageWindow(TestClass());
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(DestroyMessageWindow(first));
    // Destroying twice is harmless but reported: the second call returns false.
    EXPECT_FALSE(DestroyMessageWindow(first));
    const WindowHandle second = CreateMessageWindow(TestClass());
    EXPECT_NE(second, first);
    // The old handle must fail even though a new window of the same class exists, instead of
    // reaching that one.
    EXPECT_FALSE(SendNotify(first, kMessageUser, 0, 0));
    gRefuseCreation = true;  // a procedure that answers 0 to its creation refuses the window
    EXPECT_EQ(CreateMessageWindow(TestClass()), 0u);
    gRefuseCreation = false;
    DestroyMessageWindow(second);
}

TEST(MessageQueueTest, SendingOnTheOwnerThreadCallsAtOnceAndFromElsewhereQueuesBeforePosts) {
    const WindowHandle window = CreateMessageWindow(TestClass());
    // The procedure has already run when SendNotify returns, without any look at the queue.
    ASSERT_TRUE(SendNotify(window, 1, 0, 0));
    EXPECT_EQ(gSeen, std::vector<std::string>{"p1"});

    gSeen.clear();
    // Posted before the two sends, and yet it is seen after them: the peek first runs the waiting
    // sends, 2 and then 4, and only then returns the post.
    ASSERT_TRUE(PostToThread(CurrentThreadId(), 3, 0, 0));
    std::thread([window] {
        EXPECT_TRUE(SendNotify(window, 2, 0, 0));
        EXPECT_TRUE(SendNotify(window, 4, 0, 0));
    }).join();
    EXPECT_TRUE(gSeen.empty());  // nothing runs until the owner looks at its queue
    Message message;
    ASSERT_TRUE(PeekQueuedMessage(message));
    EXPECT_EQ(gSeen, (std::vector<std::string>{"p2", "p4"}));
    EXPECT_EQ(message.mMessage, 3u);
    EXPECT_EQ(message.mWindow, 0u);
    // mWindow is 0 for a message posted to a thread, so there is no window whose procedure could
    // be called.
    EXPECT_EQ(DispatchQueuedMessage(message), 0);  // a thread message has no procedure
    EXPECT_FALSE(PeekQueuedMessage(message));
    DestroyMessageWindow(window);
}

TEST(MessageQueueTest, GetWaitsForAPostAndAnswersFalseForQuit) {
    const std::uint32_t self = CurrentThreadId();
    // Without this call the posts below would fail, since a thread has no queue until it uses one.
    ASSERT_GE(WakeFd(), 0);  // makes this thread's queue
    Message message;
    std::thread([self] {
        PostToThread(self, 5, 6, 7);
        // Quit is queued behind message 5, so the first get still returns the ordinary message.
        PostToThread(self, kMessageQuit, 0, 0);
    }).join();
    ASSERT_TRUE(GetQueuedMessage(message));
    EXPECT_EQ(message.mMessage, 5u);
    EXPECT_EQ(message.mWParam, 6u);
    EXPECT_EQ(message.mLParam, 7);
    // False means quit here and not an empty result: the message is filled in all the same.
    EXPECT_FALSE(GetQueuedMessage(message));
    EXPECT_EQ(message.mMessage, kMessageQuit);
}

TEST(MessageQueueTest, APostToAThreadWithoutAQueueFails) {
    std::atomic<std::uint32_t> id{0};
    // Keeps the other thread alive during the post, so that the failure comes from its missing
    // queue and not from its having ended. Asking for the thread id alone does not make a queue.
    std::latch posted(1);
    std::thread other([&] {
        id = CurrentThreadId();
        posted.wait();
    });
    while (id.load() == 0) std::this_thread::yield();
    EXPECT_FALSE(PostToThread(id.load(), 5, 0, 0));
    posted.count_down();
    other.join();
}

TEST(MessageQueueTest, WhatNeverReachesItsWindowGoesThroughTheDiscardHook) {
    gDiscarded = 0;
    gDelivered = 0;
    // Destroyed from another thread with messages waiting.
    const WindowHandle destroyed = CreateMessageWindow(TestClass());
    // The window belongs to the test's thread, so both sends from here are queued, and the
    // destruction finds them still waiting.
    std::thread([destroyed] {
        SendNotify(destroyed, 1, 0, 0);
        SendNotify(destroyed, 2, 0, 0);
        EXPECT_TRUE(DestroyMessageWindow(destroyed));
    }).join();
    // Both were discarded during the destruction itself, before the owner looked at its queue; the
    // pump that follows has nothing to deliver.
    EXPECT_EQ(gDiscarded.load(), 2);
    EXPECT_TRUE(PumpPendingMessages());

    // Undelivered when its thread ends; the window dies with the thread.
    std::atomic<WindowHandle> orphan{0};
    // Holds the owner until message 3 is in its queue. The owner never looks there, so the message
    // is still undelivered when the thread ends.
    std::latch sent(1);
    std::thread owner([&] {
        orphan = CreateMessageWindow(TestClass());
        sent.wait();
    });
    while (orphan.load() == 0) std::this_thread::yield();
    EXPECT_TRUE(SendNotify(orphan.load(), 3, 0, 0));
    sent.count_down();
    owner.join();
    // The two from the destroyed window plus the one left by the ended thread. The join must come
    // first, as the hook is run by the ending of that thread.
    EXPECT_EQ(gDiscarded.load(), 3);
    EXPECT_FALSE(SendNotify(orphan.load(), 4, 0, 0));
    // No message of this test was both discarded and delivered.
    EXPECT_EQ(gDelivered.load(), 0);
}

TEST(MessageQueueTest, TheWakeDescriptorIsReadableExactlyWhileMessagesWait) {
    gDelivered = 0;
    const int fd = WakeFd();
    ASSERT_GE(fd, 0);
    // A thread keeps one descriptor for its queue, so it can be registered once with an outside
    // poll loop.
    EXPECT_EQ(WakeFd(), fd);
    const WindowHandle window = CreateMessageWindow(TestClass());
    // Creating a window leaves nothing waiting, so the descriptor stays quiet.
    EXPECT_FALSE(Readable(fd));
    std::thread([window] {
        SendNotify(window, 1, 0, 0);
        SendNotify(window, 2, 0, 0);
    }).join();
    EXPECT_TRUE(Readable(fd));
    EXPECT_TRUE(PumpPendingMessages());
    EXPECT_EQ(gDelivered.load(), 2);
    // One pump delivered both messages and also cleared the descriptor; if it stayed readable, a
    // loop polling it would spin.
    EXPECT_FALSE(Readable(fd));
    DestroyMessageWindow(window);
}

}  // namespace
}  // namespace velmora::platform
