// tests/support/StressScale.h — how hard stress and concurrency tests push (less under the
// sanitizers, which slow every memory access down), and the threads they push with.
#pragma once

#include <algorithm>
#include <cstddef>
#include <latch>
#include <thread>
#include <vector>

namespace velmora::testing {

#if defined(VELMORA_WITH_TSAN)
inline constexpr int kStressDivisor = 20;
#elif defined(VELMORA_WITH_ASAN)
inline constexpr int kStressDivisor = 4;
#else
inline constexpr int kStressDivisor = 1;
#endif

/// inFullCount operations scaled down for sanitizer builds, at least 1.
constexpr int StressCount(int inFullCount) { return std::max(1, inFullCount / kStressDivisor); }

/// Threads for a stress test: between 8 and 16, by the cores there are (8 under ThreadSanitizer).
inline int StressThreads() {
#if defined(VELMORA_WITH_TSAN)
    return 8;
#else
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 8, 16);
#endif
}

/// Calls inBody(i) for i from 0 to inCount - 1, each on a thread of its own, and joins them all.
/// The threads start together, each once all have been made, so that they meet in the code under
/// test instead of running one after another. inBody is shared by the threads.
template <class Body>
void RunThreads(int inCount, const Body& inBody) {
    std::latch start(inCount);
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(inCount));
    for (int i = 0; i < inCount; ++i) {
        threads.emplace_back([&start, &inBody, i] {
            start.arrive_and_wait();
            inBody(i);
        });
    }
    for (std::thread& thread : threads) thread.join();
}

}  // namespace velmora::testing
