// Gates opened while waiters arrive, and destroyed as soon as a waiter sees them open.
#include "threads/src/Gate.h"

#include "tests/support/StressScale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace velmora::threads {
namespace {

TEST(GateStressTest, AnOpenRacingWithArrivingWaitersReleasesThemAll) {
    const int waiters = testing::StressThreads() - 1;
    const int rounds = testing::StressCount(1000);
    for (int round = 0; round < rounds; ++round) {
        Gate gate(false);
        std::atomic<int> released{0};
        std::vector<std::thread> threads;
        for (int w = 0; w < waiters; ++w) {
            threads.emplace_back([&gate, &released] {
                if (gate.Wait(-1)) ++released;
            });
        }
        gate.Open();  // a lost wake-up leaves a waiter blocked and the join below hanging
        for (std::thread& thread : threads) thread.join();
        ASSERT_EQ(released.load(), waiters) << "round " << round;
    }
}

// The dedicated event-loop executor's start: its loop thread opens the gate, and a caller that
// passes the open gate may destroy the executor, gate and all, while Open is still finishing.
TEST(GateStressTest, AWaiterMayDestroyTheGateAsSoonAsItSeesItOpen) {
    std::atomic<Gate*> handedOver{nullptr};
    std::atomic<bool> done{false};
    std::thread opener([&handedOver, &done] {
        while (!done.load()) {
            if (Gate* gate = handedOver.exchange(nullptr)) {
                gate->Open();
            } else {
                std::this_thread::yield();
            }
        }
    });
    const int rounds = testing::StressCount(200000);
    for (int round = 0; round < rounds; ++round) {
        Gate* const gate = new Gate(false);
        handedOver.store(gate);
        // Half the rounds only look, so that the destruction often follows the flag at once;
        // the others sleep on the gate and leave through the generation.
        if (round % 2 == 0) {
            while (!gate->Wait(0)) std::this_thread::yield();
        } else {
            ASSERT_TRUE(gate->Wait(-1));
        }
        delete gate;
    }
    done.store(true);
    opener.join();
}

}  // namespace
}  // namespace velmora::threads
