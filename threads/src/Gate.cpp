// The gate's slow paths: opening with waiters, and waiting on a closed gate.
#include "threads/src/Gate.h"

#include <chrono>

namespace velmora::threads {

Gate::Gate(bool inOpen) : mState(std::make_shared<State>(inOpen)) {}

Gate::~Gate() { Open(); }

void Gate::Open() {
    // Once the flag reads open, a waiter on its fast path may destroy this gate; the copy keeps
    // the state alive for the rest of this call.
    const std::shared_ptr<State> state = mState;
    std::int32_t closed = 0;
    if (!state->mOpen.compare_exchange_strong(closed, 1, std::memory_order_acq_rel)) return;
    // A waiter reads the flag again under the mutex before it sleeps, so it either sees the
    // gate open or is counted here.
    const std::lock_guard<std::mutex> lock(state->mMutex);
    if (state->mWaiters > 0) {
        ++state->mGeneration;
        state->mCondition.notify_all();
    }
}

void Gate::Close() noexcept { mState->mOpen.exchange(0, std::memory_order_acq_rel); }

bool Gate::WaitWhileClosed(std::int32_t inTimeout) {
    if (inTimeout == 0) return false;
    const bool forever = inTimeout == -1;
    // Fixed once, so that wake-ups without an Open do not stretch the wait.
    const std::chrono::steady_clock::time_point deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<std::uint32_t>(inTimeout));

    const std::shared_ptr<State> state = mState;  // the gate may go while this thread sleeps
    std::unique_lock<std::mutex> lock(state->mMutex);
    if (state->mOpen.load(std::memory_order_acquire) != 0) return true;
    ++state->mWaiters;
    const int generation = state->mGeneration;
    while (state->mGeneration == generation) {
        if (forever) {
            state->mCondition.wait(lock);
        } else if (state->mCondition.wait_until(lock, deadline) == std::cv_status::timeout) {
            break;
        }
    }
    --state->mWaiters;
    return state->mGeneration != generation;
}

}  // namespace velmora::threads
