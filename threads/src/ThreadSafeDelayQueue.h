// threads/src/ThreadSafeDelayQueue.h — a thread pool's queue: a completion port for work due now
// and a heap of delayed work that the pool's own workers watch in turn.
#pragma once

#include "threads/src/AllocatedFunction.h"

#include "platform/CompletionPort.h"

#include <boost/noncopyable.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace velmora::threads {

/// No thread exists for timing: one worker at a time holds the timer duty, waits on the port no
/// longer than until the earliest deadline, and moves what is due into the port. The duty passes
/// between workers through mTimerState and empty wake-up packets. Every operation is safe on any
/// thread. Deadlines run on a monotonic clock.
class ThreadSafeDelayQueue : private boost::noncopyable {
public:
    using Clock = std::chrono::steady_clock;
    /// The clock deadlines are read from; tests pass a fake one.
    using NowFn = std::function<Clock::time_point()>;

    /// Delays below this are raised to it, so that an item leaves no earlier than
    /// kMinimumDelay - kDispatchSlack after it was queued.
    static constexpr std::chrono::milliseconds kMinimumDelay{7};
    /// One dispatch takes everything due within this much from now.
    static constexpr std::chrono::milliseconds kDispatchSlack{6};

    /// A queue served by inThreadCount workers.
    explicit ThreadSafeDelayQueue(int inThreadCount, NowFn inNow = &Clock::now);
    /// Items still in the heap or the port are destroyed, never run. Nobody may wait on it then.
    ~ThreadSafeDelayQueue();

    /// Takes inItem: with inDelay 0 into the port, else into the heap, due inDelay milliseconds
    /// from now (at least kMinimumDelay). inWake asks for a wake-up packet when the new item
    /// becomes the earliest, so that a waiting worker recomputes its wait; without it the duty is
    /// only freed, for the caller's own worker to take on its next Dequeue. True when the item
    /// was queued; false when the port refused it (the item is then destroyed). Raises
    /// std::bad_alloc, destroying the item, when the heap cannot grow.
    bool Enqueue(AllocatedFunctionPtr inItem, unsigned long inDelay, bool inWake);

    /// With the duty free (or inForced, for a holder), moves every item due within kDispatchSlack
    /// into the port, earliest first. The milliseconds until the next deadline (at least
    /// kDispatchSlack, at most INT32_MAX: a longer wait is recomputed when it ends), or -1 when
    /// the heap is empty or another worker holds the duty.
    long DispatchDue(bool inForced);

    /// Waits up to inTimeout milliseconds (-1: without limit) for an item, taking the duty on the
    /// way when it is free. True with the item in outItem (the caller owns it); false with null
    /// on time-out. Writes outItem and nothing else of the caller's.
    bool Dequeue(AllocatedFunction*& outItem, long inTimeout);

    /// Destroys every item of the heap unrun; their functions' captures are released after the
    /// heap's lock.
    void ClearDelayed();

private:
    enum TimerDuty : std::int32_t { kTimerDutyFree = 0, kTimerDutyTaken = 1, kTimerDutyDispatching = 2 };

    struct DelayEntry {
        Clock::time_point mDeadline;
        AllocatedFunction* mItem;  // owned
    };
    // The heap keeps the earliest deadline on top.
    struct Later {
        bool operator()(const DelayEntry& inLeft, const DelayEntry& inRight) const {
            return inLeft.mDeadline > inRight.mDeadline;
        }
    };

    bool InsertDelayed(AllocatedFunctionPtr& ioItem, Clock::time_point inDeadline, Clock::time_point inNow,
                       bool inWake);

    platform::CompletionPort mPort;
    std::atomic<std::int32_t> mTimerState;
    std::mutex mMutex;  // guards mHeap
    std::vector<DelayEntry> mHeap;
    const int mThreadCount;
    const NowFn mNow;
};

}  // namespace velmora::threads
