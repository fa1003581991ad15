#include "platform/CompletionPort.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace velmora::platform {
namespace {

int gItems[4];

using Access = impl::CompletionPortAccess;

void AwaitSleepers(const CompletionPort& inPort, int inCount) {
    while (Access::Sleepers(inPort) < inCount) std::this_thread::yield();
}

TEST(CompletionPortTest, HandsItemsOutInPostOrderNullIncluded) {
    CompletionPort port;
    ASSERT_TRUE(port.Post(&gItems[0]));
    ASSERT_TRUE(port.Post(nullptr));  // a wake-up is a packet too
    ASSERT_TRUE(port.Post(&gItems[1]));
    std::vector<void*> out;
    void* item = &gItems[3];
    while (port.Get(item, 0)) out.push_back(item);
    EXPECT_EQ(out, (std::vector<void*>{&gItems[0], nullptr, &gItems[1]}));
    EXPECT_EQ(item, nullptr);  // a refused Get leaves no stale item behind
}

TEST(CompletionPortTest, CloseHandsBackWhatIsLeftAndRefusesFromThenOn) {
    CompletionPort port;
    port.Post(&gItems[0]);
    port.Post(&gItems[1]);
    void* item = nullptr;
    ASSERT_TRUE(port.Get(item, 0));
    EXPECT_EQ(port.Close(), std::vector<void*>{&gItems[1]});
    EXPECT_FALSE(port.Post(&gItems[2]));
    EXPECT_FALSE(port.Get(item, -1));  // at once: nothing can arrive any more
    EXPECT_TRUE(port.Close().empty());
}

TEST(CompletionPortTest, AWaiterWithoutLimitLeavesForAPostOrForClose) {
    CompletionPort port;
    void* got = nullptr;
    bool taken = false;
    std::thread waiter([&] { taken = port.Get(got, -1); });
    port.Post(&gItems[2]);
    waiter.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(got, &gItems[2]);

    std::thread closed([&] { taken = port.Get(got, -1); });
    port.Close();
    closed.join();
    EXPECT_FALSE(taken);
}

TEST(CompletionPortTest, TheLastWaiterToFallAsleepIsWokenFirst) {
    CompletionPort port;
    void* earlierGot = nullptr;
    void* laterGot = nullptr;
    std::thread earlier([&] { port.Get(earlierGot, -1); });
    AwaitSleepers(port, 1);
    std::thread later([&] { port.Get(laterGot, -1); });
    AwaitSleepers(port, 2);
    // The second item reaches the other waiter whoever took the first, so both joins return.
    port.Post(&gItems[0]);
    port.Post(&gItems[1]);
    earlier.join();
    later.join();
    EXPECT_EQ(laterGot, &gItems[0]);
    EXPECT_EQ(earlierGot, &gItems[1]);
    EXPECT_EQ(Access::Sleepers(port), 0);
}

TEST(CompletionPortTest, ABurstReachesEverySleeper) {
    // A post wakes nobody while a woken waiter still looks, so each waiter that takes one must
    // pass the wake on while items remain; these waiters take one item each and leave.
    constexpr int kWaiters = 4;
    CompletionPort port;
    void* got[kWaiters] = {};
    bool taken[kWaiters] = {};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        waiters.emplace_back([&, i] { taken[i] = port.Get(got[i], 60000); });
        AwaitSleepers(port, i + 1);
    }
    for (int& item : gItems) port.Post(&item);
    for (std::thread& waiter : waiters) waiter.join();
    for (int i = 0; i < kWaiters; ++i) {
        EXPECT_TRUE(taken[i]);
        EXPECT_NE(got[i], nullptr);
    }
}

TEST(CompletionPortTest, ATimedWaitOnAnEmptyPortEndsEmptyHanded) {
    CompletionPort port;
    void* item = &gItems[0];
    EXPECT_FALSE(port.Get(item, 20));
    EXPECT_EQ(item, nullptr);
    // It slept and left: a later post must not go to it.
    EXPECT_EQ(Access::Sleepers(port), 0);
    // Longer than the clock can count: a wait without end, which a post still ends.
    std::thread waiter([&] { port.Get(item, 0x7fffffffffffffffL); });
    port.Post(&gItems[1]);
    waiter.join();
    EXPECT_EQ(item, &gItems[1]);
}

}  // namespace
}  // namespace velmora::platform
