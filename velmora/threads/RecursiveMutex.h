// velmora/threads/RecursiveMutex.h — a lock that one thread may take again while it holds it.
#pragma once

#include "velmora/Export.h"

#include <boost/thread/recursive_mutex.hpp>

#include <string>

namespace velmora::threads {

template <class Wrapper, class Mutex>
class ScopedLock;

/// Owns one boost::recursive_mutex on the heap; taken for a scope with
/// ScopedLock<RecursiveMutex, boost::recursive_mutex>. The owning thread may take it again any
/// number of times; it is free once every guard has ended. Shared between threads by reference;
/// construction, copy and assignment are not thread-safe against use of the same object.
///
/// Copying transfers: the copy (or the assigned-to object) takes the mutex and the source is
/// left empty for the rest of its life. An empty mutex cannot be locked (ScopedLock raises
/// boost::lock_error). Destroying or assigning onto a mutex that any thread holds is undefined.
class VELMORA_API RecursiveMutex {
public:
    /// Raises boost::thread_resource_error (reported as 106/20 first) when the system has no lock
    /// for it, std::bad_alloc when memory runs out.
    RecursiveMutex();
    /// The same; the name is not kept.
    explicit RecursiveMutex(const std::string& inName);
    /// Takes inOther's mutex; inOther is left empty.
    RecursiveMutex(RecursiveMutex& inOther) noexcept;
    /// Takes inOther's mutex and deletes the one held before; self-assignment keeps it.
    RecursiveMutex& operator=(RecursiveMutex& inOther) noexcept;
    virtual ~RecursiveMutex();

protected:
    template <class Wrapper, class Mutex>
    friend class ScopedLock;

    /// The Boost mutex; null once it was handed to another RecursiveMutex.
    boost::recursive_mutex* GetMutex() const noexcept { return mMutex; }

private:
    boost::recursive_mutex* mMutex;
};

}  // namespace velmora::threads
