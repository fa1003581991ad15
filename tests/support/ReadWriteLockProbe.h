// tests/support/ReadWriteLockProbe.h — white-box reads of a ReadWriteLock's state for tests.
#pragma once

#include "velmora/threads/GuardedPointer.h"

#include <cstdint>
#include <thread>

namespace velmora::threads::impl {

struct ReadWriteLockAccess {
    template <class P>
    static ReadWriteLock& LockOf(GuardedPointer<P>& inPointer) {
        return inPointer.mLock;
    }
    static std::int32_t State(const ReadWriteLock& inLock) { return inLock.mState.load(); }
    static std::int32_t Readers(const ReadWriteLock& inLock) { return State(inLock) & 0xFFFF; }
    static std::int32_t Writers(const ReadWriteLock& inLock) { return State(inLock) >> 16; }
    static std::int32_t WaitingWriters(ReadWriteLock& inLock) {
        boost::unique_lock<boost::mutex> guard(inLock.mMutex);
        return inLock.mWaitingWriters;
    }
    static bool WriterMutexFree(ReadWriteLock& inLock) {
        if (!inLock.mWriterMutex.try_lock()) return false;
        inLock.mWriterMutex.unlock();
        return true;
    }
    /// Adds (or with a negative count removes) announced writers without taking the write side.
    static void Announce(ReadWriteLock& inLock, int inWriters) { inLock.mState.fetch_add(inWriters * 0x10000); }

    /// Waits, yielding, until a writer of another thread waits on the lock's condition.
    static void AwaitWaitingWriter(ReadWriteLock& inLock) {
        while (WaitingWriters(inLock) == 0) std::this_thread::yield();
    }
    /// Waits, yielding, until inCount writers are announced.
    static void AwaitAnnouncedWriters(const ReadWriteLock& inLock, int inCount) {
        while (Writers(inLock) != inCount) std::this_thread::yield();
    }
};

}  // namespace velmora::threads::impl
