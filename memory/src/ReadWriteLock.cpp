// The reader/writer lock: the parts of both sides that involve a writer.
#include "velmora/threads/ReadWriteLock.h"

#include <boost/thread/detail/thread_interruption.hpp>
#include <boost/thread/lock_types.hpp>

namespace velmora::threads {

ReadWriteLock::ReadWriteLock() : mState(0), mWaitingWriters(0) {}

ReadWriteLock::~ReadWriteLock() = default;

void ScopedReadLock::LockBehindWriter() {
    // A blocking reader queues behind the writer inside, then enters even if more writers have
    // announced themselves meanwhile; they wait for it like for any reader.
    boost::unique_lock<boost::try_mutex> writer(mLock->mWriterMutex);
    mLock->mState.fetch_add(1);
}

void ScopedReadLock::UnlockAndWakeWriter() {
    mLock->mState.fetch_sub(1);
    // The writer tests the reader count under mMutex before each wait, so taking mMutex after
    // the decrement cannot lose the wake-up.
    boost::unique_lock<boost::mutex> guard(mLock->mMutex);
    if (mLock->mWaitingWriters > 0) mLock->mCondition.notify_one();
}

ScopedWriteLock::ScopedWriteLock(ReadWriteLock& inLock, bool inLockNow)
    : mLock(&inLock), mWriterLock(inLock.mWriterMutex, boost::defer_lock), mLockedB(false) {
    if (inLockNow) {
        Lock(false);
        mLockedB = true;
    }
}

ScopedWriteLock::~ScopedWriteLock() {
    if (mLockedB) Unlock();
    if (mWriterLock.owns_lock()) mWriterLock.unlock();
}

bool ScopedWriteLock::Lock(bool inTryOnly) {
    if (mWriterLock.owns_lock()) throw boost::lock_error();
    mLock->mState.fetch_add(ReadWriteLock::kWriter);
    if (inTryOnly) {
        if (!mWriterLock.try_lock()) {
            mLock->mState.fetch_sub(ReadWriteLock::kWriter);
            return false;
        }
    } else {
        mWriterLock.lock();
    }
    if ((mLock->mState.load() & ReadWriteLock::kReaderMask) == 0) return true;
    if (inTryOnly) {
        mWriterLock.unlock();
        mLock->mState.fetch_sub(ReadWriteLock::kWriter);
        return false;
    }
    // Readers never stay long, and an interrupted wait would leave the writer half-announced.
    boost::this_thread::disable_interruption uninterruptible;
    boost::unique_lock<boost::mutex> guard(mLock->mMutex);
    ++mLock->mWaitingWriters;
    while ((mLock->mState.load() & ReadWriteLock::kReaderMask) != 0) mLock->mCondition.wait(guard);
    --mLock->mWaitingWriters;
    return true;
}

void ScopedWriteLock::Unlock() {
    if (!mWriterLock.owns_lock()) throw boost::lock_error();
    mWriterLock.unlock();
    mLock->mState.fetch_sub(ReadWriteLock::kWriter);
}

}  // namespace velmora::threads
