// The event-loop adaptor: its queue, its hidden window and the shared timer thread.
#include "threads/src/EventLoopAdaptor.h"

#include "platform/base/ThreadId.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/weak_ptr.hpp>

#include <cxxabi.h>

#include <utility>

namespace velmora::threads {

namespace {

using Queue = ThreadSafeQueue<AllocatedFunction>;

// Takes one function from the queue, if it is still there, and runs it. Exceptions pass on.
bool ProcessOne(const boost::shared_ptr<Queue>& inQueue) {
    AllocatedFunction* taken = nullptr;
    if (!inQueue || !inQueue->TryGet(taken)) return false;
    const AllocatedFunctionPtr item(taken);  // destroyed however the run ends
    if (item && !item->mFunction.empty()) item->mFunction();
    return true;
}

// The wake-up's body: the adaptor may be gone, and its queue with it.
void WakeUp(const boost::weak_ptr<Queue>& inQueue) { ProcessOne(inQueue.lock()); }

std::intptr_t MessageLoopWindowProc(platform::WindowHandle, std::uint32_t inMessage, std::uintptr_t,
                                    std::intptr_t inLParam) {
    if (inMessage == platform::kMessageNcCreate) return 1;
    if (inMessage != platform::kMessageUser) return 0;
    const AllocatedFunctionPtr item(reinterpret_cast<AllocatedFunction*>(inLParam));
    if (item) {
        try {
            item->mFunction();  // an empty one raises bad_function_call, swallowed like the rest
        } catch (const abi::__forced_unwind&) {
            throw;
        } catch (...) {
        }
    }
    return 0;
}

void DiscardMessageLoopWindowMessage(std::uint32_t inMessage, std::uintptr_t, std::intptr_t inLParam) {
    if (inMessage == platform::kMessageUser)
        DestroyAllocatedFunction(reinterpret_cast<AllocatedFunction*>(inLParam));
}

platform::WindowAtom RegisterMessageLoopWindowClass() {
    // Registered once, by the first caller, while the others wait; a failed registration is kept
    // like a successful one and never tried again.
    static const platform::WindowAtom atom = platform::RegisterWindowClass(platform::WindowClass{
        u"MessageLoopWindow", &MessageLoopWindowProc, &DiscardMessageLoopWindowMessage});
    return atom;
}

// A timer job's item: destroyed with the job unless the window took it.
struct PendingDelivery {
    AllocatedFunctionPtr mItem;
};

void Deliver(const boost::shared_ptr<PendingDelivery>& inPending, platform::WindowHandle inWindow) {
    const std::intptr_t address = reinterpret_cast<std::intptr_t>(inPending->mItem.get());
    if (platform::SendNotify(inWindow, platform::kMessageUser, 0, address)) inPending->mItem.release();
}

}  // namespace

boost::shared_ptr<AsyncThreadedExecutor> GetSharedTimerThread() {
    static boost::mutex mutex;
    static boost::weak_ptr<AsyncThreadedExecutor> shared;
    const boost::mutex::scoped_lock lock(mutex);
    boost::shared_ptr<AsyncThreadedExecutor> timer = shared.lock();
    if (!timer) {
        timer = CreateAsyncThreadedExecutor("SharedTimerThread", 1, kThreadPriority_Normal);
        shared = timer;
    }
    return timer;
}

EventLoopAdaptor::NotifyWindow::NotifyWindow(std::uint32_t inOwnerThreadId)
    : mTimer(GetSharedTimerThread()),
      mWindowHandle(platform::CreateMessageWindow(RegisterMessageLoopWindowClass())),
      mOwnerThreadID(inOwnerThreadId) {}

EventLoopAdaptor::NotifyWindow::~NotifyWindow() {
    // From any thread: what still waits for the window is destroyed undelivered.
    if (mWindowHandle != 0) platform::DestroyMessageWindow(mWindowHandle);
}

bool EventLoopAdaptor::NotifyWindow::Post(AllocatedFunctionPtr inItem, unsigned long inDelay) {
    if (inDelay > 0 || platform::CurrentThreadId() == mOwnerThreadID) {
        // Through the timer, so that a post from the owner thread never runs inside its call.
        auto pending = boost::make_shared<PendingDelivery>(PendingDelivery{std::move(inItem)});
        return mTimer->Execute(boost::bind(&Deliver, pending, mWindowHandle), inDelay);
    }
    if (!platform::SendNotify(mWindowHandle, platform::kMessageUser, 0,
                              reinterpret_cast<std::intptr_t>(inItem.get()))) {
        return false;
    }
    inItem.release();
    return true;
}

EventLoopAdaptor::EventLoopAdaptor()
    : mOwnerThreadID(platform::CurrentThreadId()),
      mQueue(boost::make_shared<Queue>()),
      mWindow(mOwnerThreadID) {}

EventLoopAdaptor::~EventLoopAdaptor() = default;

bool EventLoopAdaptor::Execute(const boost::function<void()>& inFunction, unsigned long inDelay) {
    AllocatedFunctionPtr item = MakeAllocatedFunction(inFunction);
    if (inDelay > 0) return mWindow.Post(std::move(item), inDelay);

    const GuardedPointer<QueuePtr>::ReadAccess access(mQueue, true);
    const QueuePtr queue = access.Get();
    if (!queue) return false;
    // Made before the function is queued, so that running out of memory never leaves a
    // function queued behind an exception.
    AllocatedFunctionPtr wakeUp = MakeAllocatedFunction(boost::bind(&WakeUp, boost::weak_ptr<Queue>(queue)));
    if (!queue->Post(item.get())) return false;
    item.release();
    return mWindow.Post(std::move(wakeUp), 0);
}

bool EventLoopAdaptor::IsExecutorThread() { return platform::CurrentThreadId() == mOwnerThreadID; }

void EventLoopAdaptor::ProcessPending() {
    for (;;) {
        QueuePtr queue;
        {
            const GuardedPointer<QueuePtr>::ReadAccess access(mQueue, true);
            queue = access.Get();
        }
        if (!ProcessOne(queue)) return;
    }
}

boost::shared_ptr<AsyncEventLoopAdaptor> AdaptCurrentEventLoopAsExecutor() {
    return boost::shared_ptr<AsyncEventLoopAdaptor>(new EventLoopAdaptor());
}

}  // namespace velmora::threads
