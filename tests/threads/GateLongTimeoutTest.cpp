// A time-out of several seconds, whose nanoseconds no longer fit 32 bits; apart because it is slow.
#include "threads/src/Gate.h"

#include <gtest/gtest.h>

#include <chrono>

namespace velmora::threads {
namespace {

TEST(GateLongTimeoutTest, AClosedGateWaitsOutAFiveSecondTimeOut) {
    Gate gate(false);
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    EXPECT_FALSE(gate.Wait(5000));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5000));
}

}  // namespace
}  // namespace velmora::threads
