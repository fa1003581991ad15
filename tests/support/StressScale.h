// tests/support/StressScale.h — how hard stress tests push: less under the sanitizers, which
// slow every memory access down.
#pragma once

#include <algorithm>
#include <thread>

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

}  // namespace velmora::testing
