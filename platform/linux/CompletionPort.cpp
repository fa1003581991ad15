// The completion port: a deque under a mutex, with a condition for its waiters.
#include "platform/CompletionPort.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>

namespace velmora::platform {

struct CompletionPort::State {
    std::mutex mMutex;
    std::condition_variable mArrived;
    std::deque<void*> mItems;
    bool mClosed = false;
};

CompletionPort::CompletionPort() : mState(std::make_unique<State>()) {}

CompletionPort::~CompletionPort() = default;

bool CompletionPort::Post(void* inItem) noexcept {
    {
        const std::lock_guard<std::mutex> lock(mState->mMutex);
        if (mState->mClosed) return false;
        try {
            mState->mItems.push_back(inItem);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    mState->mArrived.notify_one();
    return true;
}

bool CompletionPort::Get(void*& outItem, long inTimeoutMs) noexcept {
    using Clock = std::chrono::steady_clock;
    outItem = nullptr;
    std::unique_lock<std::mutex> lock(mState->mMutex);
    const auto ready = [this] { return mState->mClosed || !mState->mItems.empty(); };
    if (!ready() && inTimeoutMs != 0) {
        const Clock::time_point now = Clock::now();
        const auto room =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now);
        // A wait too long for the clock to express is a wait without end.
        if (inTimeoutMs < 0 || inTimeoutMs >= room.count()) {
            mState->mArrived.wait(lock, ready);
        } else {
            mState->mArrived.wait_until(lock, now + std::chrono::milliseconds(inTimeoutMs), ready);
        }
    }
    if (mState->mClosed || mState->mItems.empty()) return false;
    outItem = mState->mItems.front();
    mState->mItems.pop_front();
    return true;
}

std::vector<void*> CompletionPort::Close() noexcept {
    std::vector<void*> left;
    {
        const std::lock_guard<std::mutex> lock(mState->mMutex);
        mState->mClosed = true;
        try {
            left.assign(mState->mItems.begin(), mState->mItems.end());
        } catch (const std::bad_alloc&) {
            // Only the caller could release them; dropping them is all that is left.
        }
        mState->mItems.clear();
    }
    mState->mArrived.notify_all();
    return left;
}

}  // namespace velmora::platform
