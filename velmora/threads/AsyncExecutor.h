// velmora/threads/AsyncExecutor.h — the executors hosts hand work to: a thread pool, a thread
// with an event loop of its own, and the caller's own event loop; and the factories that make them.
#pragma once

#include "velmora/Export.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace velmora::threads {

/// Runs functions on threads of its own, at once or after a delay. Executors refuse work by a
/// false result, never by an error report. Every operation is safe on any thread, including a
/// thread that runs one of the executor's functions.
class VELMORA_API AsyncExecutor {
public:
    virtual ~AsyncExecutor() {}

    /// Queues a copy of inFunction to run no earlier than inDelay milliseconds from now (0: as
    /// soon as possible); it never runs inside this call. True when the executor accepted it;
    /// false when it refused (it is shut down or has quit), and then inFunction was not run and
    /// the copy, if made, is gone. Raises std::bad_alloc when the copy cannot be made.
    virtual bool Execute(const boost::function<void()>& inFunction, unsigned long inDelay) = 0;
    /// True when the calling thread is one of the threads that run this executor's functions.
    virtual bool IsExecutorThread() = 0;
    /// The number of threads that run this executor's functions.
    virtual int GetThreadCount() = 0;
};

/// An executor over an event loop: its functions run between the loop's own events.
class VELMORA_API AsyncEventLoopAdaptor : public AsyncExecutor {
public:
    /// Runs on the calling thread every function queued without delay that is still waiting.
    /// An exception from one of them ends the call and reaches the caller; the next call goes on
    /// with the next function. Delayed functions are not run here.
    virtual void ProcessPending() = 0;
};

/// An event-loop adaptor running on a thread of its own.
class VELMORA_API AsyncEventLoopExecutor : public AsyncEventLoopAdaptor {
public:
    /// Ends the loop: functions queued without delay before the call still run on the loop
    /// thread, delayed ones that are not due never run. Later calls do nothing.
    virtual void Quit() = 0;
    /// True once Quit has been called.
    virtual bool HasQuit() = 0;
    /// Waits until the loop thread has ended; only after Quit, and never on the loop thread.
    virtual void Join() = 0;
};

/// A pool of worker threads that can be paused, resumed, joined and shut down.
class VELMORA_API AsyncThreadedExecutor : public AsyncExecutor {
public:
    /// Refuses further work, destroys the delayed functions that are not due yet (unrun) and lets
    /// the workers end once they have run what was queued without delay. Does nothing on one of
    /// the pool's workers, and nothing more the second time.
    virtual void Shutdown() = 0;
    /// True once Shutdown has begun.
    virtual bool IsShutdown() = 0;
    /// On a running pool, waits until every function queued without delay before the call has
    /// run (the pool keeps running); on a shut-down pool, waits for its workers to end, once.
    /// Does nothing on one of the pool's workers. A paused pool makes it wait until Resume.
    virtual void Join() = 0;
    /// Holds every worker before its next function; work is still accepted.
    virtual void Pause() = 0;
    /// Lets the held workers go on.
    virtual void Resume() = 0;
    /// Waits while the pool is paused; returns at once when it runs or is shut down.
    virtual void WaitWhilePaused() = 0;
};

/// The priority of a pool's workers. A value outside 0 to 5 counts as normal.
enum ThreadPriority : int {
    kThreadPriority_Idle = 0,  ///< runs only when nothing else wants the processor
    kThreadPriority_Lowest = 1,
    kThreadPriority_BelowNormal = 2,
    kThreadPriority_Normal = 3,
    kThreadPriority_AboveNormal = 4,  ///< needs privilege; without it the workers stay normal
    kThreadPriority_Highest = 5,      ///< needs privilege; without it the workers stay normal
};

/// A pool of inThreadCount workers at inPriority (-1: one per processor the process may use; 0
/// or another negative count: none, so functions are accepted and never run). The name is for
/// debugging only. The pool ends its workers when the last pointer to it goes. Raises
/// boost::thread_resource_error when a worker cannot be started (none is left running), or
/// std::bad_alloc.
VELMORA_API boost::shared_ptr<AsyncThreadedExecutor> CreateAsyncThreadedExecutor(const std::string& inName,
                                                                                 int inThreadCount,
                                                                                 ThreadPriority inPriority);

/// A thread named inName that runs an event loop and the executor's functions. Returns once the
/// thread has started; calls made before its loop is ready wait for it. Raises
/// boost::thread_resource_error (reported as 106/20 first) when the thread cannot be started.
/// The executor quits when the last pointer to it goes, on any thread.
VELMORA_API boost::shared_ptr<AsyncEventLoopExecutor> CreateAsyncEventLoopExecutor(const std::string& inName);

/// An executor over the calling thread's message queue: its functions run on this thread when
/// the thread pumps its messages (velmora/threads/EventLoop.h). The adaptor may be released
/// on any thread; functions still waiting then are destroyed unrun. One exception to Execute's
/// rule: when the wake-up for an immediate function cannot be sent (the thread's queue or the
/// adaptor's window is gone), Execute answers false but the function stays queued for
/// ProcessPending, so a caller that retries may see it run twice. Raises std::bad_alloc, or
/// what starting the shared timer thread raises.
VELMORA_API boost::shared_ptr<AsyncEventLoopAdaptor> AdaptCurrentEventLoopAsExecutor();

}  // namespace velmora::threads
