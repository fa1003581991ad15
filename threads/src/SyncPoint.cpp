// Sync points: one barrier shared by every copy.
#include "velmora/threads/SyncPoint.h"

namespace velmora::threads {

SyncPoint::SyncPoint(unsigned int inCount) : mBarrier(new Barrier(inCount)) {}

SyncPoint::SyncPoint(const std::string& inName, unsigned int inCount)
    : mBarrier(new Barrier(inName, inCount)) {}

SyncPoint::~SyncPoint() = default;

bool SyncPoint::Wait() {
    // The copy keeps the barrier alive while this thread leaves it, even if this object is
    // destroyed as soon as the last thread has arrived.
    const boost::shared_ptr<Barrier> barrier = mBarrier;
    return barrier->Wait();
}

}  // namespace velmora::threads
