// threads/src/EventLoopAdaptor.h — the executor over a thread's own message queue, its hidden
// window, and the timer thread that every adaptor of the process shares.
#pragma once

#include "velmora/threads/AsyncExecutor.h"
#include "velmora/threads/GuardedPointer.h"

#include "platform/MessageQueue.h"
#include "threads/src/AllocatedFunction.h"
#include "threads/src/ThreadSafeQueue.h"

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace velmora::threads {

namespace impl {
struct EventLoopAdaptorAccess;
}

/// Immediate functions wait in a queue and each is announced to the owner thread by a wake-up
/// sent to the adaptor's hidden "MessageLoopWindow"; delayed ones, and wake-ups for posts made
/// on the owner thread itself, travel through the shared timer thread, which sends the window
/// its message when they are due. Wake-ups hold only a weak reference to the queue and timer
/// jobs only the window's handle (never reused), so nothing in flight reaches a destroyed
/// adaptor: once it is gone, they are destroyed undelivered. May be destroyed on any thread.
class EventLoopAdaptor final : public AsyncEventLoopAdaptor, private boost::noncopyable {
public:
    /// Binds the adaptor to the calling thread. Raises std::bad_alloc, or what starting the
    /// shared timer thread raises. Without a window (the system refused one) functions stay
    /// queued for ProcessPending.
    EventLoopAdaptor();
    ~EventLoopAdaptor() override;

    /// A wake-up that cannot be sent leaves its function queued for ProcessPending while the
    /// result is false, so a caller that retries may see it run twice.
    bool Execute(const boost::function<void()>& inFunction, unsigned long inDelay) override;
    bool IsExecutorThread() override;
    int GetThreadCount() override { return 1; }
    void ProcessPending() override;

private:
    friend struct impl::EventLoopAdaptorAccess;

    using Queue = ThreadSafeQueue<AllocatedFunction>;
    using QueuePtr = boost::shared_ptr<Queue>;

    // The hidden window on the owner thread, and the timer that delivers to it later.
    class NotifyWindow : private boost::noncopyable {
    public:
        explicit NotifyWindow(std::uint32_t inOwnerThreadId);
        ~NotifyWindow();
        // Delivers inItem to the window's procedure, on the owner thread and never inside the
        // caller's call; true when it is on its way.
        bool Post(AllocatedFunctionPtr inItem, unsigned long inDelay);

        boost::shared_ptr<AsyncThreadedExecutor> mTimer;
        platform::WindowHandle mWindowHandle;
        std::uint32_t mOwnerThreadID;
    };

    const std::uint32_t mOwnerThreadID;
    GuardedPointer<QueuePtr> mQueue;
    NotifyWindow mWindow;
};

/// The one-worker pool "SharedTimerThread" that all adaptors share; it lives while one of them
/// holds it, and the next one after the last has gone starts a new one.
boost::shared_ptr<AsyncThreadedExecutor> GetSharedTimerThread();

}  // namespace velmora::threads
