// velmora/threads/Thread.h — a named handle on one thread: one it starts, or the one that made it.
#pragma once

#include "velmora/Export.h"

#include <boost/function.hpp>
#include <boost/thread/thread.hpp>
#include <boost/thread/xtime.hpp>

#include <string>

namespace velmora::threads {

class ThreadGroup;

namespace impl {
struct ThreadAccess;
}

/// Owns one boost::thread on the heap and a name, which is kept with the handle and used for
/// nothing else. Either it starts a thread that runs a function, or it stands for the thread
/// that made it. Not thread-safe: its owner uses it from one thread at a time.
///
/// Copying transfers: the copy (or the assigned-to object) takes the thread and the source is
/// left empty; Join and the comparisons need a handle that is not empty. Destroying a handle
/// never waits: a running thread goes on to its end, detached.
class VELMORA_API Thread {
public:
    /// A handle on the calling thread. It cannot be joined: Join returns at once.
    explicit Thread(const std::string& inName);
    /// Starts a new thread that calls a copy of inFunction (nothing when it is empty) and returns
    /// once the thread has been started. An exception that escapes inFunction ends the process
    /// (std::terminate), so the function handles its own. Raises boost::thread_resource_error
    /// (reported as 106/20 first) when the system refuses a new thread.
    Thread(const std::string& inName, const boost::function0<void>& inFunction);
    /// Takes inOther's thread; inOther is left empty.
    Thread(Thread& inOther);
    /// Takes inOther's name and thread; the thread held before is detached and deleted.
    /// Self-assignment keeps the thread.
    Thread& operator=(Thread& inOther);
    virtual ~Thread();

    /// Waits without limit until the started thread has ended; once only. Joining a thread from
    /// itself raises boost::thread_resource_error (reported as 106/20 first).
    void Join();

    /// The calling thread sleeps until inTime, an absolute time of boost::xtime_get(TIME_UTC_).
    static void Sleep(const boost::xtime& inTime);
    /// The calling thread gives up the rest of its time slice.
    static void YieldTime();

    /// True when both handles stand for the same thread: a started thread and a handle made on
    /// it by its own function compare equal, and so do two handles made on one thread.
    bool operator==(const Thread& inOther) const noexcept;
    bool operator!=(const Thread& inOther) const noexcept;

protected:
    /// Adopts inThread, which must be a thread object of its own (not a calling-thread one).
    Thread(const std::string& inName, boost::thread* inThread);

    /// The Boost thread: not a thread for a calling-thread handle; null once handed away.
    boost::thread* GetThread() const noexcept { return mThread; }

private:
    friend class ThreadGroup;
    friend struct impl::ThreadAccess;

    void Release() noexcept;

    std::string mName;
    boost::thread* mThread;
    // The thread this handle stands for. A calling-thread handle holds no Boost thread of its
    // own, and a joined Boost thread forgets its id, so comparisons use the one recorded here.
    boost::thread::id mId;
    // The Boost group that lists mThread and deletes it; null while this handle owns it.
    const boost::thread_group* mListedIn;
};

/// The kernel id of the calling thread (the number trace lines print). Safe on any thread.
VELMORA_API unsigned long GetCurrentThreadID() noexcept;

}  // namespace velmora::threads
