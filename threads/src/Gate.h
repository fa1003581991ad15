// threads/src/Gate.h — an open or closed signal that threads wait on, with time-outs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace velmora::threads {

namespace impl {
struct GateAccess;
}

/// Wait returns at once while the gate is open and otherwise blocks until someone opens it or
/// the time-out runs out. Any thread may Open, Close and Wait at any time; on an open gate Wait
/// is one atomic read, and Close never takes a lock.
///
/// The gate's state lives as long as a call still needs it, so the gate may be destroyed as
/// soon as a waiter has seen it open, while the Open that released it is still finishing, and
/// while threads are blocked in Wait (the destructor opens it, which releases them). Hold it
/// by value or through any shared pointer.
class Gate {
public:
    /// Raises std::bad_alloc when memory runs out.
    explicit Gate(bool inOpen);
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;
    /// Opens the gate.
    ~Gate();

    /// Opens the gate and releases every thread waiting on it; nothing when it is open.
    void Open();
    /// Closes the gate; wakes nobody, and threads that an Open released stay released.
    void Close() noexcept;
    /// True when the gate is open or was opened while this thread waited; false when it stayed
    /// closed for inTimeout milliseconds. -1 waits without limit, 0 only looks, and any other
    /// value counts as unsigned (-2 is 4294967294 ms). The time-out runs on a monotonic clock.
    bool Wait(std::int32_t inTimeout) {
        if (mState->mOpen.load(std::memory_order_acquire) != 0) return true;
        return WaitWhileClosed(inTimeout);
    }

private:
    friend struct impl::GateAccess;

    struct State {
        explicit State(bool inOpen) : mOpen(inOpen ? 1 : 0) {}

        std::atomic<std::int32_t> mOpen;  // 1 open, 0 closed
        std::mutex mMutex;                // guards the two counts and the condition's waits
        std::condition_variable mCondition;
        // Changed by each Open that finds waiters; a waiter leaves when it changes, whatever
        // mOpen reads by then, so an Open followed at once by Close still releases it.
        int mGeneration = 0;
        int mWaiters = 0;
    };

    bool WaitWhileClosed(std::int32_t inTimeout);

    std::shared_ptr<State> mState;
};

}  // namespace velmora::threads
