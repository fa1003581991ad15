// The delay queue: deadlines, dispatch of due work, and the passing of the timer duty.
#include "threads/src/ThreadSafeDelayQueue.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace velmora::threads {

namespace {

using Clock = ThreadSafeDelayQueue::Clock;

// inNow + inDelay ms, saturating: a 64-bit delay may exceed what the clock can express.
Clock::time_point DeadlineAfter(Clock::time_point inNow, unsigned long inDelay) {
    const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - inNow);
    if (inDelay >= static_cast<unsigned long>(room.count())) return Clock::time_point::max();
    return inNow + std::chrono::milliseconds(static_cast<long long>(inDelay));
}

}  // namespace

ThreadSafeDelayQueue::ThreadSafeDelayQueue(int inThreadCount, NowFn inNow)
    : mTimerState(kTimerDutyTaken), mThreadCount(inThreadCount), mNow(std::move(inNow)) {}

ThreadSafeDelayQueue::~ThreadSafeDelayQueue() {
    ClearDelayed();
    for (void* item : mPort.Close()) DestroyAllocatedFunction(static_cast<AllocatedFunction*>(item));
}

bool ThreadSafeDelayQueue::Enqueue(AllocatedFunctionPtr inItem, unsigned long inDelay, bool inWake) {
    if (inDelay == 0) {
        if (!mPort.Post(inItem.get())) return false;
        inItem.release();
        return true;
    }
    inDelay = std::max<unsigned long>(inDelay, kMinimumDelay.count());
    const Clock::time_point now = mNow();
    return InsertDelayed(inItem, DeadlineAfter(now, inDelay), now, inWake);
}

bool ThreadSafeDelayQueue::InsertDelayed(AllocatedFunctionPtr& ioItem, Clock::time_point inDeadline,
                                         Clock::time_point inNow, bool inWake) {
    const std::lock_guard<std::mutex> lock(mMutex);
    // A new earliest entry, or an overdue top, needs a holder that recomputes its wait.
    const bool wakeCandidate =
        mHeap.empty() || inDeadline < mHeap.front().mDeadline || !(mHeap.front().mDeadline > inNow);
    mHeap.push_back(DelayEntry{inDeadline, ioItem.get()});
    std::push_heap(mHeap.begin(), mHeap.end(), Later());
    ioItem.release();
    if (wakeCandidate) {
        std::int32_t taken = kTimerDutyTaken;
        if (mTimerState.compare_exchange_strong(taken, kTimerDutyFree) && inWake) {
            // Should the packet be refused, the item stays in the heap, which owns it, and runs
            // when a worker next dispatches: still a success.
            mPort.Post(nullptr);
        }
    }
    return true;
}

long ThreadSafeDelayQueue::DispatchDue(bool inForced) {
    if (!inForced) {
        // Looked at first: every Dequeue comes here, and a compare-exchange that fails would
        // still take the word's cache line from the other workers.
        if (mTimerState.load(std::memory_order_relaxed) != kTimerDutyFree) return -1;
        std::int32_t free = kTimerDutyFree;
        if (!mTimerState.compare_exchange_strong(free, kTimerDutyDispatching)) return -1;
    }
    const std::lock_guard<std::mutex> lock(mMutex);
    const Clock::time_point now = mNow();
    const Clock::time_point limit = now + kDispatchSlack;
    while (!mHeap.empty() && !(mHeap.front().mDeadline > limit)) {
        std::pop_heap(mHeap.begin(), mHeap.end(), Later());
        AllocatedFunction* const item = mHeap.back().mItem;
        mHeap.pop_back();
        // Only a closed port refuses; the item has left the heap, so it is destroyed here.
        if (!mPort.Post(item)) DestroyAllocatedFunction(item);
    }
    long wait = -1;
    if (!mHeap.empty()) {
        const auto ahead =
            std::chrono::duration_cast<std::chrono::milliseconds>(mHeap.front().mDeadline - now);
        wait =
            static_cast<long>(std::min<long long>(ahead.count(), std::numeric_limits<std::int32_t>::max()));
    }
    mTimerState.exchange(kTimerDutyTaken);
    return wait;
}

bool ThreadSafeDelayQueue::Dequeue(AllocatedFunction*& outItem, long inTimeout) {
    bool holdsDuty = false;
    long remaining = inTimeout;
    bool taken = false;
    void* item = nullptr;
    do {
        const long due = DispatchDue(holdsDuty);
        holdsDuty = due != -1;
        long wait = due;
        if (remaining >= 0) {
            wait = due == -1 ? remaining : std::min(remaining, due);
            remaining -= wait;
        }
        taken = mPort.Get(item, wait);
    } while (taken && item == nullptr);  // a wake-up: recompute the wait
    outItem = static_cast<AllocatedFunction*>(item);

    if (holdsDuty) {
        // Someone must watch the clock while this worker runs its function.
        std::int32_t held = kTimerDutyTaken;
        if (mTimerState.compare_exchange_strong(held, kTimerDutyFree) && mThreadCount > 1)
            mPort.Post(nullptr);
    }
    return taken;
}

void ThreadSafeDelayQueue::ClearDelayed() {
    std::vector<DelayEntry> entries;
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        entries.swap(mHeap);
    }
    // Earliest first, outside the lock: a capture's destructor may queue work again.
    std::sort(entries.begin(), entries.end(), [](const DelayEntry& inLeft, const DelayEntry& inRight) {
        return inLeft.mDeadline < inRight.mDeadline;
    });
    for (const DelayEntry& entry : entries) DestroyAllocatedFunction(entry.mItem);
}

}  // namespace velmora::threads
