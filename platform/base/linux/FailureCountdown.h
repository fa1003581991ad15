// A count of injected failures that the next calls of a platform service take one by one.
#pragma once

#include <atomic>

namespace velmora::platform::impl {

/// Fault seam state of one service: Arm(n) makes the next n Take() calls true, on whichever
/// threads they come. Constant-initialised, so a seam works from static constructors too.
class FailureCountdown {
public:
    constexpr FailureCountdown() noexcept = default;

    void Arm(int inCount) noexcept { mPending.store(inCount > 0 ? inCount : 0, std::memory_order_relaxed); }

    bool Take() noexcept {
        int pending = mPending.load(std::memory_order_relaxed);
        while (pending > 0) {
            if (mPending.compare_exchange_weak(pending, pending - 1, std::memory_order_relaxed)) return true;
        }
        return false;
    }

private:
    std::atomic<int> mPending{0};
};

}  // namespace velmora::platform::impl
