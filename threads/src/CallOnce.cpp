// The one-time call over a caller's long flag.
#include "velmora/threads/CallOnce.h"

#include "velmora/threads/TranslateThreadErrors.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace velmora::threads {
namespace {

// One lock for every flag in the process: first calls are rare, and the functions run
// outside it, so one slow function does not hold up the flags of others.
struct OnceRegistry {
    std::mutex mMutex;
    std::condition_variable mFinished;
    std::vector<const long*> mRunning;  // the flags whose function runs now
};

OnceRegistry& Registry() {
    // Never destroyed: static destructors and detached threads may still call in at exit.
    static OnceRegistry* const registry = new OnceRegistry;
    return *registry;
}

void RunOnce(void (*inFunction)(), long& ioFlag) {
    std::atomic_ref<long> flag(ioFlag);
    OnceRegistry& registry = Registry();
    std::unique_lock<std::mutex> lock(registry.mMutex);
    for (;;) {
        if (flag.load(std::memory_order_acquire) == 1) return;
        if (std::find(registry.mRunning.begin(), registry.mRunning.end(), &ioFlag) == registry.mRunning.end())
            break;
        registry.mFinished.wait(lock);
    }
    registry.mRunning.push_back(&ioFlag);
    lock.unlock();

    try {
        inFunction();
    } catch (...) {
        lock.lock();
        std::erase(registry.mRunning, &ioFlag);
        registry.mFinished.notify_all();
        throw;
    }
    lock.lock();
    // Release: whoever reads 1 without the lock also sees what the function did.
    flag.store(1, std::memory_order_release);
    std::erase(registry.mRunning, &ioFlag);
    registry.mFinished.notify_all();
}

}  // namespace

void CallOnce(void (*inFunction)(), long& ioFlag) {
    if (std::atomic_ref<long>(ioFlag).load(std::memory_order_acquire) == 1) return;
    TranslateThreadErrors([inFunction, &ioFlag] { RunOnce(inFunction, ioFlag); });
}

}  // namespace velmora::threads
