// threads/src/ThreadSafeQueue.h — a first-in-first-out queue of owned item pointers over a
// completion port.
#pragma once

#include "platform/CompletionPort.h"

#include <boost/noncopyable.hpp>

namespace velmora::threads {

/// Any number of threads may post to it and wait on it at once; it adds no lock to the port's.
/// Owners guard its lifetime, not its operations. A posted item belongs to the queue until Get
/// hands it out; a null item is an empty wake-up.
template <class T>
class ThreadSafeQueue : private boost::noncopyable {
public:
    ThreadSafeQueue() = default;
    /// Items still queued are destroyed (with delete), never run. Nobody may wait on it then.
    ~ThreadSafeQueue() {
        for (void* item : mPort.Close()) delete static_cast<T*>(item);
    }

    /// True when the queue took inItem; false leaves it with the caller.
    bool Post(T* inItem) { return mPort.Post(inItem); }

    /// True when an item (perhaps null) was taken into outItem within inTimeout milliseconds
    /// (negative: without limit); false on time-out, with outItem null.
    bool Get(T*& outItem, long inTimeout) {
        void* item = nullptr;
        const bool taken = mPort.Get(item, inTimeout);
        outItem = static_cast<T*>(item);
        return taken;
    }

    /// Get without waiting.
    bool TryGet(T*& outItem) { return Get(outItem, 0); }

private:
    platform::CompletionPort mPort;
};

}  // namespace velmora::threads
