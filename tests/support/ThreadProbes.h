// tests/support/ThreadProbes.h — white-box reads of the thread wrappers' owned Boost objects.
#pragma once

#include "velmora/threads/Barrier.h"
#include "velmora/threads/RecursiveMutex.h"
#include "velmora/threads/Thread.h"

#include <boost/thread/exceptions.hpp>

#include <string>

namespace velmora::threads::impl {

struct ThreadAccess {
    static const std::string& Name(const Thread& inThread) { return inThread.mName; }
    static boost::thread* BoostThread(const Thread& inThread) { return inThread.GetThread(); }
};

struct BarrierAccess {
    static boost::barrier* BoostBarrier(const Barrier& inBarrier) { return inBarrier.mBarrier; }
};

// GetMutex is protected so that subclasses reach it; this one reaches it on any mutex.
struct RecursiveMutexAccess : RecursiveMutex {
    static boost::recursive_mutex* BoostMutex(const RecursiveMutex& inMutex) {
        return (inMutex.*&RecursiveMutexAccess::GetMutex)();
    }
};

}  // namespace velmora::threads::impl

namespace velmora::testing {

/// A thread function (doing nothing) whose copies raise boost::thread_resource_error while
/// *mRefuse is set: a start refused while the thread is being made, as the system refuses one.
struct RefusedThreadFunction {
    explicit RefusedThreadFunction(const bool* inRefuse) : mRefuse(inRefuse) {}
    RefusedThreadFunction(const RefusedThreadFunction& inOther) : mRefuse(inOther.mRefuse) {
        if (*mRefuse) throw boost::thread_resource_error();
    }
    RefusedThreadFunction& operator=(const RefusedThreadFunction&) = default;
    void operator()() const {}

    const bool* mRefuse;
};

}  // namespace velmora::testing
