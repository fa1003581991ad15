/*
 * Checks how threads wait on a gate: an open one lets them through, a closed one holds them until
 * it is opened, is destroyed or the time-out ends. Waiters starts the waiting threads and passes
 * through the probe before its constructor returns, so that the step under test meets threads
 * already waiting. A test then confirms that none has returned early, acts on the gate and joins
 * to collect the answers.
 */
#include "threads/src/Gate.h"

#include "tests/support/GateProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace velmora::threads {
namespace {

using Probe = impl::GateAccess;
using Clock = std::chrono::steady_clock;

// Threads that wait on a gate with one time-out and keep what Wait answered.
class Waiters {
public:
    Waiters(Gate& inGate, int inCount, std::int32_t inTimeout) : mResults(static_cast<std::size_t>(inCount)) {
        for (int i = 0; i < inCount; ++i) {
            mThreads.emplace_back([this, &inGate, inTimeout, i] {
                mResults[static_cast<std::size_t>(i)] = inGate.Wait(inTimeout) ? 1 : 0;
                ++mReturned;
            });
        }
        Probe::AwaitWaiters(inGate, inCount, mReturned);
    }
    // Destroying a joinable std::thread ends the process. After an explicit Join this does
    // nothing, as joined threads are skipped.
    ~Waiters() { Join(); }

    // What each waiter answered, once all have returned.
    std::vector<int> Join() {
        for (std::thread& thread : mThreads) {
            if (thread.joinable()) thread.join();
        }
        return mResults;
    }
    int ReturnedEarly() const { return mReturned.load(); }

private:
    // Sized before the first thread starts, so elements never move. They are int because
    // vector<bool> packs its elements, and threads writing neighbouring ones would race.
    std::vector<int> mResults;
    std::atomic<int> mReturned{0};
    std::vector<std::thread> mThreads;
};

TEST(GateTest, WaitAnswersAtOnceOrAfterTheWholeTimeOut) {
    struct TimeoutCase {
        const char* mName;
        bool mOpen;
        std::int32_t mTimeout;
        bool mExpected;
    };
    constexpr TimeoutCase kCases[] = {
        {"OpenWithoutLimit", true, -1, true},
        {"OpenOnlyLooking", true, 0, true},
        {"ClosedOnlyLooking", false, 0, false},
        {"ClosedFor100ms", false, 100, false},
    };
    for (const TimeoutCase& c : kCases) {
        SCOPED_TRACE(c.mName);
        Gate gate(c.mOpen);
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(gate.Wait(c.mTimeout), c.mExpected);
        // Never early: a time-out is only a lower bound.
        if (c.mTimeout > 0) EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(c.mTimeout));
        // A wait that timed out has to leave the count just as a released one does.
        EXPECT_EQ(Probe::Waiters(gate), 0);
    }
}

TEST(GateTest, OneOpenReleasesEveryWaiter) {
    Gate gate(false);
    Waiters waiters(gate, 3, -1);
    ASSERT_EQ(waiters.ReturnedEarly(), 0);
    gate.Open();
    EXPECT_EQ(waiters.Join(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(Probe::Waiters(gate), 0);
}

// Read as an unsigned 32-bit number, -2 is 2^32 - 2 milliseconds, about 49.7 days, so the waiter
// is still there when the gate opens.
TEST(GateTest, ANegativeTimeOutOtherThanMinusOneIsALongWait) {
    Gate gate(false);
    Waiters waiters(gate, 1, -2);  // 4294967294 ms
    ASSERT_EQ(waiters.ReturnedEarly(), 0);
    gate.Open();
    EXPECT_EQ(waiters.Join(), std::vector<int>{1});
}

TEST(GateTest, AWaiterReleasedByOpenStaysReleasedWhenCloseFollowsAtOnce) {
    Gate gate(false);
    Waiters waiters(gate, 1, -1);
    ASSERT_EQ(waiters.ReturnedEarly(), 0);
    gate.Open();
    // The waiter may not have woken yet. It still answers 1, so the answer cannot rest only on
    // whether the gate is open at the moment of waking.
    gate.Close();
    EXPECT_EQ(waiters.Join(), std::vector<int>{1});
    // A wait begun after Close gains nothing from the earlier Open and times out.
    EXPECT_FALSE(gate.Wait(50));
}

TEST(GateTest, OpenAndCloseAreIdempotent) {
    Gate gate(true);
    gate.Open();
    EXPECT_TRUE(gate.Wait(0));
    gate.Close();
    gate.Close();
    EXPECT_FALSE(gate.Wait(0));
    gate.Open();  // with nobody waiting, nobody is notified
    gate.Open();
    EXPECT_TRUE(gate.Wait(0));
    // None of the three Open calls had a waiter, and two of them met a gate already open, so the
    // generation has not moved.
    EXPECT_EQ(Probe::Generation(gate), 0);
}

TEST(GateTest, DestroyingAClosedGateReleasesItsWaiters) {
    auto gate = std::make_unique<Gate>(false);
    Waiters waiters(*gate, 2, -1);
    ASSERT_EQ(waiters.ReturnedEarly(), 0);
    // Both threads are inside Wait on this object when its destruction begins; they answer 1, as
    // after an Open.
    gate.reset();
    EXPECT_EQ(waiters.Join(), (std::vector<int>{1, 1}));
}

}  // namespace
}  // namespace velmora::threads
