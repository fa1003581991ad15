// tests/support/GateProbe.h — white-box reads of a Gate's waiters and generation for tests.
#pragma once

#include "threads/src/Gate.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace velmora::threads::impl {

struct GateAccess {
    static int Waiters(const Gate& inGate) {
        const std::lock_guard<std::mutex> lock(inGate.mState->mMutex);
        return inGate.mState->mWaiters;
    }
    static int Generation(const Gate& inGate) {
        const std::lock_guard<std::mutex> lock(inGate.mState->mMutex);
        return inGate.mState->mGeneration;
    }
    /// Yields until inCount threads are blocked in the gate's Wait, or until inReturned says
    /// that one of the waiters came back instead (so a wait that wrongly returns at once fails
    /// the test rather than hanging it).
    static void AwaitWaiters(const Gate& inGate, int inCount, const std::atomic<int>& inReturned) {
        while (Waiters(inGate) < inCount && inReturned.load() == 0) std::this_thread::yield();
    }
};

}  // namespace velmora::threads::impl
