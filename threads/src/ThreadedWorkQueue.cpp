// The thread-pool executor: workers over one delay queue, with a pause gate, a join that flushes
// or waits for the workers, and a shutdown that ends them after the queued work.
#include "velmora/threads/AsyncExecutor.h"

#include "velmora/threads/GuardedPointer.h"
#include "velmora/threads/SyncPoint.h"

#include "platform/Scheduling.h"
#include "threads/src/AllocatedFunction.h"
#include "threads/src/Gate.h"
#include "threads/src/RunThreadFunction.h"
#include "threads/src/ThreadPriority.h"
#include "threads/src/ThreadSafeDelayQueue.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <boost/noncopyable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include <cxxabi.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace velmora::threads {

namespace {

using QueuePtr = boost::shared_ptr<ThreadSafeDelayQueue>;

struct TerminateThreadException {};

void ThrowTerminateThreadException() { throw TerminateThreadException(); }

void WorkerMain(const QueuePtr& inQueue, ThreadPriority inPriority, const boost::shared_ptr<Gate>& inGate) {
    // Copies released when the worker returns: that release orders the worker's last use of the
    // queue and the gate before their destruction on whichever thread lets go last (the thread's
    // own bookkeeping, which holds the originals, is invisible to ThreadSanitizer).
    const QueuePtr queue = inQueue;
    const boost::shared_ptr<Gate> gate = inGate;
    if (!queue || !gate) return;
    SetCurrentThreadPriority(inPriority);
    for (;;) {
        try {
            for (;;) {
                AllocatedFunction* taken = nullptr;  // never a stale pointer from the last round
                const bool got = queue->Dequeue(taken, -1);
                // Destroys the item however the run ends.
                const AllocatedFunctionPtr item(taken);
                if (got && item && !item->mFunction.empty()) {
                    gate->Wait(-1);
                    item->mFunction();
                }
            }
        } catch (const TerminateThreadException&) {
            return;
        } catch (const abi::__forced_unwind&) {
            throw;  // thread cancellation must unwind
        } catch (...) {
            // A client function's exception never ends a worker.
        }
    }
}

class ThreadedWorkQueue final : public AsyncThreadedExecutor, private boost::noncopyable {
public:
    ThreadedWorkQueue(const std::string& inName, int inThreadCount, ThreadPriority inPriority);
    ~ThreadedWorkQueue() override;

    bool Execute(const boost::function<void()>& inFunction, unsigned long inDelay) override;
    bool IsExecutorThread() override;
    int GetThreadCount() override { return static_cast<int>(mThreads.size()); }
    void Shutdown() override;
    bool IsShutdown() override;
    void Join() override;
    void Pause() override;
    void Resume() override;
    void WaitWhilePaused() override;

private:
    // Withdraws the queue and tells the workers to end; never waits for them, so it may run on a
    // worker (the destructor, when the last reference goes there).
    void EndWorkers() noexcept;
    // The published queue, or null when shut down or while a Shutdown is withdrawing it.
    QueuePtr TryQueue() {
        const GuardedPointer<QueuePtr>::ReadAccess access(mQueue);
        return access.Get();
    }

    GuardedPointer<QueuePtr> mQueue;  // null once shut down
    boost::mutex mJoinMutex;
    bool mJoinedB = false;
    std::vector<boost::thread*> mThreads;
    // A worker's boost::thread compares by an id the calling thread cannot rebuild (a default
    // thread object is not-a-thread), so the ids are kept as the workers start.
    std::vector<boost::thread::id> mWorkerIds;
    boost::shared_ptr<Gate> mPauseGate;
    // One terminating item per worker, made up front so that ending the workers never allocates
    // and can never stop half-way.
    std::vector<AllocatedFunctionPtr> mTerminators;
};

ThreadedWorkQueue::ThreadedWorkQueue(const std::string& inName, int inThreadCount, ThreadPriority inPriority)
    : mQueue(boost::make_shared<ThreadSafeDelayQueue>(std::max(inThreadCount, 0))),
      mPauseGate(boost::make_shared<Gate>(false)) {
    const std::size_t count = static_cast<std::size_t>(std::max(inThreadCount, 0));
    mThreads.reserve(count);
    mWorkerIds.reserve(count);
    mTerminators.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        mTerminators.push_back(MakeAllocatedFunction(&ThrowTerminateThreadException));

    QueuePtr queue;
    {
        const GuardedPointer<QueuePtr>::ReadAccess access(mQueue, true);
        queue = access.Get();
    }
    try {
        for (std::size_t i = 0; i < count; ++i) {
            const boost::function0<void> worker = boost::bind(&WorkerMain, queue, inPriority, mPauseGate);
            mThreads.push_back(new boost::thread(boost::bind(&RunThreadFunction, inName, worker)));
            mWorkerIds.push_back(mThreads.back()->get_id());
        }
    } catch (...) {
        // No destructor runs for a half-made pool: end the workers already started.
        mTerminators.resize(mThreads.size());
        EndWorkers();
        for (boost::thread* thread : mThreads) {
            thread->detach();
            delete thread;
        }
        throw;
    }
    mPauseGate->Open();
}

ThreadedWorkQueue::~ThreadedWorkQueue() {
    EndWorkers();
    mPauseGate.reset();
    for (boost::thread* thread : mThreads) {
        thread->detach();
        delete thread;
    }
}

bool ThreadedWorkQueue::Execute(const boost::function<void()>& inFunction, unsigned long inDelay) {
    const GuardedPointer<QueuePtr>::ReadAccess access(mQueue);
    const QueuePtr& queue = access.Peek();
    if (!queue) return false;
    // A one-worker pool that delays work from its own worker takes the duty itself on its next
    // round, so it needs no wake-up packet.
    const bool wake = inDelay != 0 && (GetThreadCount() > 1 || !IsExecutorThread());
    return queue->Enqueue(MakeAllocatedFunction(inFunction), inDelay, wake);
}

bool ThreadedWorkQueue::IsExecutorThread() {
    const boost::thread::id self = boost::this_thread::get_id();
    return std::find(mWorkerIds.begin(), mWorkerIds.end(), self) != mWorkerIds.end();
}

void ThreadedWorkQueue::Shutdown() {
    if (IsExecutorThread()) return;
    EndWorkers();
}

void ThreadedWorkQueue::EndWorkers() noexcept {
    QueuePtr queue;
    {
        GuardedPointer<QueuePtr>::WriteAccess access(mQueue, true);
        queue = access.Exchange(QueuePtr());
    }
    if (!queue) return;
    queue->ClearDelayed();
    // Behind everything already in the port, so the workers run that first.
    for (AllocatedFunctionPtr& terminator : mTerminators) queue->Enqueue(std::move(terminator), 0, false);
    mTerminators.clear();
    mPauseGate->Open();
}

bool ThreadedWorkQueue::IsShutdown() { return !TryQueue(); }

void ThreadedWorkQueue::Join() {
    if (IsExecutorThread()) return;
    const boost::mutex::scoped_lock lock(mJoinMutex);
    if (mJoinedB) return;

    const std::size_t count = mThreads.size();
    SyncPoint meeting(static_cast<unsigned int>(count + 1));
    bool flushing = false;
    {
        const GuardedPointer<QueuePtr>::ReadAccess access(mQueue);
        const QueuePtr queue = access.Get();
        if (queue) {
            // All made before any is posted: a failure half-way must not leave workers waiting at
            // a meeting that can never fill.
            std::vector<AllocatedFunctionPtr> meetings;
            meetings.reserve(count);
            const boost::function<void()> wait = boost::bind(&SyncPoint::Wait, meeting);
            for (std::size_t i = 0; i < count; ++i) meetings.push_back(MakeAllocatedFunction(wait));
            for (AllocatedFunctionPtr& item : meetings) queue->Enqueue(std::move(item), 0, false);
            flushing = true;
        }
    }
    if (flushing) {
        meeting.Wait();
        return;
    }
    for (boost::thread* thread : mThreads) thread->join();
    mJoinedB = true;
}

void ThreadedWorkQueue::Pause() {
    const GuardedPointer<QueuePtr>::ReadAccess access(mQueue);
    if (access.Get()) mPauseGate->Close();
}

void ThreadedWorkQueue::Resume() {
    const GuardedPointer<QueuePtr>::ReadAccess access(mQueue);
    if (access.Get()) mPauseGate->Open();
}

void ThreadedWorkQueue::WaitWhilePaused() {
    // The read side is left before waiting: Shutdown needs it to open the gate.
    if (TryQueue()) mPauseGate->Wait(-1);
}

}  // namespace

boost::shared_ptr<AsyncThreadedExecutor> CreateAsyncThreadedExecutor(const std::string& inName,
                                                                     int inThreadCount,
                                                                     ThreadPriority inPriority) {
    if (inThreadCount == -1) inThreadCount = platform::ProcessorCount();
    return boost::shared_ptr<AsyncThreadedExecutor>(new ThreadedWorkQueue(inName, inThreadCount, inPriority));
}

}  // namespace velmora::threads
