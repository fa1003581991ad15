#include "threads/src/ThreadSafeDelayQueue.h"

#include "tests/support/ExecutorProbes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace velmora::threads {
namespace {

using namespace std::chrono_literals;
using Clock = ThreadSafeDelayQueue::Clock;

// A queue on a clock that moves only when the test says; no worker thread exists.
class DelayQueueTest : public ::testing::Test {
protected:
    DelayQueueTest() : mQueue(1, [this] { return mNow; }) {}

    bool Enqueue(const std::string& inTag, unsigned long inDelay) {
        return mQueue.Enqueue(MakeAllocatedFunction([this, inTag] { mRan.push_back(inTag); }), inDelay,
                              false);
    }
    void AdvanceTo(Clock::duration inSinceStart) { mNow = kStart + inSinceStart; }
    // Runs whatever the queue hands out now, as a worker would; the tags in the order taken.
    std::vector<std::string> TakeDue() {
        mRan.clear();
        AllocatedFunction* raw = nullptr;
        while (mQueue.Dequeue(raw, 0)) {
            const AllocatedFunctionPtr item(raw);
            item->mFunction();
        }
        return mRan;
    }

    static constexpr Clock::time_point kStart = Clock::time_point(1000h);
    Clock::time_point mNow = kStart;
    ThreadSafeDelayQueue mQueue;
    std::vector<std::string> mRan;
};

TEST_F(DelayQueueTest, AnItemLeavesItsDelayLessTheSlackAfterItWasQueued) {
    struct DueCase {
        const char* mName;
        unsigned long mDelay;
        Clock::duration mNotYet;
        Clock::duration mDue;
    };
    const DueCase kCases[] = {
        // 1 ms is raised to 7, and a dispatch takes what is due within 6.
        {"OneMillisecond", 1, 900us, 1ms},
        {"SixMilliseconds", 6, 900us, 1ms},
        {"FiveSeconds", 5000, 4994ms - 1ns, 4994ms},
        // The longest 32-bit delay, 49.7 days: a wait too long for 32 bits is clamped, not lost.
        {"LongestThirtyTwoBit", 4294967295ul, 4294967289ms - 1ns, 4294967289ms},
    };
    for (const DueCase& c : kCases) {
        SCOPED_TRACE(c.mName);
        AdvanceTo(0ms);
        ASSERT_TRUE(Enqueue(c.mName, c.mDelay));
        AdvanceTo(c.mNotYet);
        EXPECT_TRUE(TakeDue().empty());
        AdvanceTo(c.mDue);
        EXPECT_EQ(TakeDue(), std::vector<std::string>{c.mName});
    }
}

TEST_F(DelayQueueTest, NoDelayGoesStraightToThePort) {
    ASSERT_TRUE(Enqueue("now", 0));
    EXPECT_EQ(mQueue.DispatchDue(true), -1);  // the heap never saw it
    EXPECT_EQ(TakeDue(), std::vector<std::string>{"now"});
}

TEST_F(DelayQueueTest, EarlierDeadlinesLeaveFirstWhateverTheOrderOfQueuing) {
    ASSERT_TRUE(Enqueue("100", 100));
    ASSERT_TRUE(Enqueue("50", 50));
    ASSERT_TRUE(Enqueue("70", 70));
    AdvanceTo(100ms);
    EXPECT_EQ(TakeDue(), (std::vector<std::string>{"50", "70", "100"}));
}

TEST_F(DelayQueueTest, DispatchAnswersTheWaitUntilTheNextDeadline) {
    EXPECT_EQ(mQueue.DispatchDue(true), -1);
    ASSERT_TRUE(Enqueue("100", 100));
    EXPECT_EQ(mQueue.DispatchDue(true), 100);
    AdvanceTo(93500us);  // 6.5 ms ahead: not taken, and the wait is truncated
    EXPECT_EQ(mQueue.DispatchDue(true), 6);
    AdvanceTo(94ms);
    EXPECT_EQ(mQueue.DispatchDue(true), -1);
    EXPECT_EQ(TakeDue(), std::vector<std::string>{"100"});

    ASSERT_TRUE(Enqueue("far", 4294967295ul));
    EXPECT_EQ(mQueue.DispatchDue(true), std::numeric_limits<std::int32_t>::max());
    // Unforced, it dispatches only when the duty is free.
    EXPECT_EQ(mQueue.DispatchDue(false), -1);
}

TEST_F(DelayQueueTest, ClearDelayedDestroysEveryWaitingItemUnrun) {
    testing::Capture capture;
    for (unsigned long delay : {10ul, 20ul, 30ul}) {
        mQueue.Enqueue(MakeAllocatedFunction([this, token = capture.mToken] { mRan.push_back("ran"); }),
                       delay, true);
    }
    EXPECT_EQ(capture.mToken.use_count(), 4);
    mQueue.ClearDelayed();
    EXPECT_EQ(capture.mToken.use_count(), 1);
    EXPECT_EQ(mQueue.DispatchDue(true), -1);
    AdvanceTo(1h);
    EXPECT_TRUE(TakeDue().empty());
}

TEST_F(DelayQueueTest, DequeueWritesOnlyTheCallersSlot) {
    // A stale pointer left in the slot is the caller's business, never destroyed by the queue.
    testing::Capture capture;
    const AllocatedFunctionPtr stale = MakeAllocatedFunction([token = capture.mToken] {});
    AllocatedFunction* slot = stale.get();
    EXPECT_FALSE(mQueue.Dequeue(slot, 0));
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(capture.mToken.use_count(), 2);
}

TEST(DelayQueueLifetimeTest, DestroyingTheQueueDestroysEveryItemUnrun) {
    testing::Capture capture;
    bool ran = false;
    {
        ThreadSafeDelayQueue queue(2);
        for (unsigned long delay : {0ul, 0ul, 60000ul}) {
            queue.Enqueue(MakeAllocatedFunction([token = capture.mToken, &ran] { ran = true; }), delay, true);
        }
    }
    EXPECT_EQ(capture.mToken.use_count(), 1);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace velmora::threads
