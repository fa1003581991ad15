// velmora/threads/SyncPoint.h — a barrier that every copy shares.
#pragma once

#include "velmora/Export.h"
#include "velmora/threads/Barrier.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace velmora::threads {

/// A Barrier held by a boost::shared_ptr: all copies meet at the same one, and it lives until
/// the last copy goes. Distinct copies may be used and destroyed on different threads at once,
/// and Wait keeps the barrier alive for itself, so a sync point may be destroyed or assigned to
/// while other threads are still leaving a Wait on it. One object is not made, copied, assigned
/// or destroyed by two threads at once.
class VELMORA_API SyncPoint {
public:
    /// A new barrier for inCount threads; fails as Barrier(unsigned int) does, or with
    /// std::bad_alloc.
    explicit SyncPoint(unsigned int inCount);
    /// The same, named.
    SyncPoint(const std::string& inName, unsigned int inCount);
    /// Shares inOther's barrier.
    SyncPoint(const SyncPoint& inOther) = default;
    /// Shares inOther's barrier, letting go of the one held before.
    SyncPoint& operator=(const SyncPoint& inOther) = default;
    virtual ~SyncPoint();

    /// Barrier::Wait on the shared barrier.
    bool Wait();

private:
    boost::shared_ptr<Barrier> mBarrier;
};

}  // namespace velmora::threads
