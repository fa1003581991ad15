// velmora/threads/Barrier.h — a meeting point for a fixed number of threads.
#pragma once

#include "velmora/Export.h"

#include <boost/thread/barrier.hpp>

#include <string>

namespace velmora::threads {

namespace impl {
struct BarrierAccess;
}

/// Owns one boost::barrier on the heap and a name, which is kept and used for nothing else.
/// Any number of threads may Wait on one barrier at once; construction, copy, assignment and
/// destruction are not thread-safe.
///
/// Copying transfers: the copy (or the assigned-to object) takes the barrier and the source is
/// left empty; Wait needs a barrier that is not empty.
class VELMORA_API Barrier {
public:
    /// A barrier for inCount threads, unnamed. A count of 0 raises
    /// std::invalid_argument("count cannot be zero."), which is not reported;
    /// boost::thread_resource_error (reported as 106/20 first) when its lock cannot be made.
    explicit Barrier(unsigned int inCount);
    /// The same, named.
    Barrier(const std::string& inName, unsigned int inCount);
    /// Takes inOther's barrier; inOther is left empty.
    Barrier(Barrier& inOther);
    /// Takes inOther's name and barrier and deletes the barrier held before, which no thread may
    /// be waiting on. Self-assignment keeps the barrier.
    Barrier& operator=(Barrier& inOther);
    /// Deletes the barrier, which no thread may be waiting on.
    virtual ~Barrier();

    /// Blocks until the count of threads (this one included) have called Wait in the current
    /// generation; then all go on and the barrier is ready for the next generation. True in
    /// exactly one of them, the last to arrive. Threads beyond the count start the next
    /// generation.
    bool Wait();

private:
    friend struct impl::BarrierAccess;

    std::string mName;
    boost::barrier* mBarrier;
};

}  // namespace velmora::threads
