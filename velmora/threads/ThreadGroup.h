// velmora/threads/ThreadGroup.h — a named set of threads that are joined together.
#pragma once

#include "velmora/Export.h"
#include "velmora/threads/Thread.h"

#include <boost/function.hpp>
#include <boost/thread/thread.hpp>

#include <string>

namespace velmora::threads {

/// Owns one boost::thread_group on the heap, which deletes (detaches) every thread it still
/// lists when the group goes. A Thread whose thread the group lists does not delete it; it owns
/// it again after RemoveThread. AddThread, RemoveThread, JoinAll, Size and the listing in
/// CreateThread may run on several threads at once; JoinAll holds the group's lock while it
/// waits, so AddThread, RemoveThread and CreateThread wait for it (from a listed thread, for
/// ever). CreateThread is called from one thread at a time, and one Thread is added or removed
/// by one thread at a time. Copy, assignment and destruction are not thread-safe.
///
/// Copying transfers: the copy (or the assigned-to object) takes the group, its count and name;
/// the source is left empty and must not be used but to be destroyed or assigned to.
class VELMORA_API ThreadGroup {
public:
    /// Raises boost::thread_resource_error (reported as 106/20 first) when the group's lock
    /// cannot be made.
    explicit ThreadGroup(const std::string& inName);
    /// Takes inOther's group; inOther is left empty.
    ThreadGroup(ThreadGroup& inOther);
    /// Takes inOther's group and deletes the one held before (with the threads it lists).
    /// Self-assignment keeps the group.
    ThreadGroup& operator=(ThreadGroup& inOther);
    virtual ~ThreadGroup();

    /// Lists inThread's thread; a thread this group or another already lists is not added
    /// again, nor is an empty handle.
    void AddThread(Thread* inThread);
    /// Takes inThread's thread out of the list without joining it, handing it back to inThread;
    /// a thread this group does not list is ignored.
    void RemoveThread(Thread* inThread);
    /// Joins every listed thread that can be joined, in the order they were listed; handles
    /// made for a calling thread are skipped.
    void JoinAll();
    /// The number of listed threads.
    long Size() const;
    /// Starts a thread running a copy of inFunction, lists it, and returns a new handle on it
    /// named "<group name> created thread #<n>", n counting this group's successful starts from
    /// 1. The caller owns the handle; the group deletes the thread. Raises
    /// boost::thread_resource_error (reported as 106/20 first) when the system refuses a new
    /// thread; the count then stays as it was.
    Thread* CreateThread(const boost::function0<void>& inFunction);

private:
    long mCreatedCount;
    std::string mName;
    boost::thread_group* mGroup;
};

}  // namespace velmora::threads
