// velmora/threads/ScopedLock.h — holds a RecursiveMutex for the lifetime of a scope.
#pragma once

#include "velmora/threads/RecursiveMutex.h"
#include "velmora/threads/TranslateThreadErrors.h"

#include <boost/thread/exceptions.hpp>
#include <boost/thread/lock_types.hpp>

#include <string>

namespace velmora::threads {

/// A guard over a mutex wrapper (instantiated as ScopedLock<RecursiveMutex,
/// boost::recursive_mutex>). The mutex must outlive the guard. Locking takes no heap block: the
/// Boost lock lives inside the guard. Belongs to the thread that made it; not shared.
template <class Wrapper, class Mutex>
class ScopedLock {
public:
    /// Takes inMutex when inLockNow is true, waiting while another thread holds it. A lock that
    /// fails raises boost::lock_error (reported as 106/21 first), also for a mutex emptied by a
    /// transfer; the guard is then not made and nothing is held.
    ScopedLock(Wrapper& inMutex, bool inLockNow) : mUnused(false), mLock(Acquire(inMutex, inLockNow)) {}
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

    /// Releases the mutex once when this guard took it.
    virtual ~ScopedLock() {
        // Through the Boost lock, which clears its own flag; unlocking the raw mutex would leave
        // the flag set and the lock's destructor would unlock a second time.
        if (mLock.owns_lock()) mLock.unlock();
    }

private:
    using Lock = typename Mutex::scoped_lock;

    // Returned as a prvalue, so the lock is built in place in mLock and never moved.
    static Lock Acquire(Wrapper& inMutex, bool inLockNow) {
        return TranslateThreadErrors([&inMutex, inLockNow]() -> Lock {
            Mutex* const mutex = inMutex.GetMutex();
            if (mutex == nullptr) {
                throw boost::lock_error(static_cast<int>(boost::system::errc::invalid_argument),
                                        "velmora::threads::ScopedLock: the mutex was handed away");
            }
            if (inLockNow) return Lock(*mutex);
            return Lock(*mutex, boost::defer_lock);
        });
    }

    bool mUnused;
    std::string mUnusedName;
    Lock mLock;
};

}  // namespace velmora::threads
