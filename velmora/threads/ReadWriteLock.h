// velmora/threads/ReadWriteLock.h — a reader/writer lock whose readers never have to wait,
// and the guards of its two sides.
#pragma once

#include "velmora/Export.h"

#include <boost/noncopyable.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>

#include <atomic>
#include <cstdint>

namespace velmora::threads {

template <class P>
class GuardedPointer;

namespace impl {
struct ReadWriteLockAccess;
}

/// A reader/writer lock made for readers that must not wait. While no writer is about, entering
/// and leaving the read side is one compare-exchange each, and a reader may merely try. A writer
/// first announces itself, which turns new try-readers away at once, then waits for the readers
/// already inside to leave. Writers are served one at a time and come before blocking readers.
/// At most 65,535 readers may be inside at once. A thread that holds the read side must not take
/// the write side, nor take the read side again blocking. Used through ScopedReadLock and
/// ScopedWriteLock; any number of threads may use one lock. Destroy it only when it is free.
class VELMORA_API ReadWriteLock : private boost::noncopyable {
public:
    /// Raises boost::thread_resource_error when a mutex or the condition cannot be created.
    ReadWriteLock();
    ~ReadWriteLock();

private:
    friend class ScopedReadLock;
    friend class ScopedWriteLock;
    friend struct impl::ReadWriteLockAccess;

    static constexpr std::int32_t kReaderMask = 0xFFFF;
    static constexpr std::int32_t kWriter = 0x10000;

    // Low 16 bits: readers inside; high bits: announced writers. Changed only atomically, with
    // sequentially consistent operations, which are the barriers that order what readers and
    // writers see of the guarded data.
    std::atomic<std::int32_t> mState;
    boost::condition_variable mCondition;  // a writer waits here for the readers to leave
    boost::mutex mMutex;                   // goes with mCondition; guards mWaitingWriters
    boost::try_mutex mWriterMutex;         // held by the writer inside; serialises writers
    std::int32_t mWaitingWriters;
};

/// The read side of a ReadWriteLock. The guard's owner records a successful Lock; the guard
/// leaves a recorded read side when it is destroyed. Not thread-safe itself: one thread uses it.
class VELMORA_API ScopedReadLock : private boost::noncopyable {
public:
    explicit ScopedReadLock(ReadWriteLock& inLock) noexcept : mLock(&inLock), mLockedB(false) {}
    ~ScopedReadLock() {
        if (mLockedB) Unlock();
    }

    /// Enters the read side; true when entered. With inTryOnly it never waits and returns false
    /// while a writer is announced; otherwise it waits for a writer inside to finish. Does not
    /// record the result.
    bool Lock(bool inTryOnly) {
        std::int32_t state = mLock->mState.load();
        while ((state & ~ReadWriteLock::kReaderMask) == 0) {
            if (mLock->mState.compare_exchange_weak(state, state + 1)) return true;
        }
        if (inTryOnly) return false;
        LockBehindWriter();
        return true;
    }

    /// Leaves the read side; only after a successful Lock. The last reader to leave while a
    /// writer is announced wakes the writer.
    void Unlock() {
        std::int32_t state = mLock->mState.load();
        for (;;) {
            if ((state & ~ReadWriteLock::kReaderMask) != 0 && (state & ReadWriteLock::kReaderMask) == 1) {
                UnlockAndWakeWriter();
                return;
            }
            if (mLock->mState.compare_exchange_weak(state, state - 1)) return;
        }
    }

private:
    template <class P>
    friend class GuardedPointer;

    void LockBehindWriter();
    void UnlockAndWakeWriter();

    ReadWriteLock* mLock;
    bool mLockedB;
};

/// The write side of a ReadWriteLock. The guard's owner records a successful Lock; the guard
/// leaves a recorded write side when it is destroyed, and releases the writer mutex if it still
/// holds it. Not thread-safe itself: one thread uses it.
class VELMORA_API ScopedWriteLock : private boost::noncopyable {
public:
    /// With inLockNow, enters the write side at once (waiting as long as it takes) and records
    /// it.
    ScopedWriteLock(ReadWriteLock& inLock, bool inLockNow);
    ~ScopedWriteLock();

    /// Announces the writer, takes the writer mutex and waits for the readers inside to leave;
    /// true when entered. With inTryOnly it never waits: false, with the announcement taken back,
    /// when another writer is inside or readers are. Raises boost::lock_error, changing nothing,
    /// when this guard already holds the write side. Does not record the result.
    bool Lock(bool inTryOnly);

    /// Leaves the write side. Raises boost::lock_error, changing nothing, when this guard does
    /// not hold it.
    void Unlock();

private:
    template <class P>
    friend class GuardedPointer;

    ReadWriteLock* mLock;
    boost::try_mutex::scoped_try_lock mWriterLock;
    bool mLockedB;
};

}  // namespace velmora::threads
