// velmora/threads/GuardedPointer.h — a value published under a ReadWriteLock: readers take it
// without waiting, writers replace it once every reader has left.
#pragma once

#include "velmora/threads/ReadWriteLock.h"

#include <boost/noncopyable.hpp>
#include <boost/thread/exceptions.hpp>

#include <utility>

namespace velmora::threads {

/// A value P (a raw or shared pointer) published under a ReadWriteLock. A ReadAccess holds the
/// read side and sees the value; Set, a WriteAccess and a ScopedWithdraw replace it under the
/// write side, which waits until every reader that could see the old value has left. Safe for
/// any number of threads; the value itself is as thread-safe as what it points to.
template <class P>
class GuardedPointer : private boost::noncopyable {
public:
    /// Publishes a null value.
    GuardedPointer() : mValue() {}
    /// Publishes inValue.
    explicit GuardedPointer(const P& inValue) : mValue(inValue) {}

    /// Replaces the value: waits until the readers inside have left and other writers are done,
    /// stores inValue and returns; every later reader sees inValue. The old value is released
    /// after the write side.
    void Set(P inValue) {
        ScopedWriteLock lock(mLock, false);
        lock.Lock(false);
        lock.mLockedB = true;
        using std::swap;
        swap(mValue, inValue);
    }

    /// Holds the read side of a GuardedPointer for its lifetime, if it obtained it.
    class ReadAccess : private boost::noncopyable {
    public:
        /// Tries the read side once, without waiting; refused while a writer is announced.
        explicit ReadAccess(GuardedPointer& inOwner) : mReadLock(inOwner.mLock), mOwner(&inOwner) {
            mReadLock.mLockedB = mReadLock.Lock(true);
        }
        /// With inLockNow, enters the read side, waiting for a writer inside to finish; without
        /// it, holds nothing.
        ReadAccess(GuardedPointer& inOwner, bool inLockNow) : mReadLock(inOwner.mLock), mOwner(&inOwner) {
            if (inLockNow) {
                mReadLock.Lock(false);
                mReadLock.mLockedB = true;
            }
        }

        /// The published value while the read side is held, else null. A refused access and a
        /// published null look alike.
        P Get() const { return mReadLock.mLockedB ? mOwner->mValue : P(); }

        /// What Get returns, without a copy: for a P that costs to copy (a shared pointer, whose
        /// count every reader would write). Valid while this access lives.
        const P& Peek() const {
            static const P sNone{};
            return mReadLock.mLockedB ? mOwner->mValue : sNone;
        }

    private:
        ScopedReadLock mReadLock;
        GuardedPointer* mOwner;
    };

    /// Holds the write side of a GuardedPointer for its lifetime, so that its holder may replace
    /// the value.
    class WriteAccess : private boost::noncopyable {
    public:
        /// With inLockNow, enters the write side, waiting as long as it takes; without it, holds
        /// nothing.
        WriteAccess(GuardedPointer& inOwner, bool inLockNow)
            : mWriteLock(inOwner.mLock, inLockNow), mOwner(&inOwner) {}

        /// Replaces the published value; raises boost::lock_error when this access does not hold
        /// the write side.
        void Set(P inValue) {
            if (!mWriteLock.mLockedB) throw boost::lock_error();
            using std::swap;
            swap(mOwner->mValue, inValue);
        }

        /// Replaces the published value and hands back the one it held; raises boost::lock_error
        /// when this access does not hold the write side.
        P Exchange(P inValue) {
            if (!mWriteLock.mLockedB) throw boost::lock_error();
            using std::swap;
            swap(mOwner->mValue, inValue);
            return inValue;
        }

    private:
        ScopedWriteLock mWriteLock;
        GuardedPointer* mOwner;
    };

    /// Publishes null for the length of a scope, and inSaved again when the scope ends, by an
    /// exception too.
    class ScopedWithdraw : private boost::noncopyable {
    public:
        ScopedWithdraw(GuardedPointer& inOwner, P inSaved) : mOwner(&inOwner), mSaved(std::move(inSaved)) {
            mOwner->Set(P());
        }
        ~ScopedWithdraw() { mOwner->Set(mSaved); }

    private:
        GuardedPointer* mOwner;
        P mSaved;
    };

private:
    friend struct impl::ReadWriteLockAccess;

    P mValue;
    ReadWriteLock mLock;
};

}  // namespace velmora::threads
