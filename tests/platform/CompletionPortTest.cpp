#include "platform/CompletionPort.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace velmora::platform {
namespace {

int gItems[4];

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

TEST(CompletionPortTest, ATimedWaitOnAnEmptyPortEndsEmptyHanded) {
    CompletionPort port;
    void* item = &gItems[0];
    EXPECT_FALSE(port.Get(item, 20));
    EXPECT_EQ(item, nullptr);
    // Longer than the clock can count: a wait without end, which a post still ends.
    std::thread waiter([&] { port.Get(item, 0x7fffffffffffffffL); });
    port.Post(&gItems[1]);
    waiter.join();
    EXPECT_EQ(item, &gItems[1]);
}

}  // namespace
}  // namespace velmora::platform
