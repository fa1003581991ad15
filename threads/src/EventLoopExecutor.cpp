// The dedicated event-loop executor: a thread that adapts its own message loop and publishes
// the adaptor, to which every operation forwards.
#include "velmora/threads/AsyncExecutor.h"

#include "velmora/threads/GuardedPointer.h"
#include "velmora/threads/Thread.h"

#include "platform/MessageQueue.h"
#include "platform/base/ThreadId.h"
#include "threads/src/Gate.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <boost/noncopyable.hpp>

#include <cxxabi.h>

#include <cstdint>
#include <new>

namespace velmora::threads {

namespace {

using AdaptorPtr = boost::shared_ptr<AsyncEventLoopAdaptor>;

class MessageLoop {
public:
    // The queue is made here, before the loop is published: a Quit posted to a thread that has
    // none yet would be lost.
    MessageLoop() : mThreadID(platform::CurrentThreadId()) {
        if (!platform::EnsureMessageQueue()) throw std::bad_alloc();
    }

    void Run() {
        platform::Message message;
        while (platform::GetQueuedMessage(message)) platform::DispatchQueuedMessage(message);
    }
    void Quit() { platform::PostToThread(mThreadID, platform::kMessageQuit, 0, 0); }

private:
    const std::uint32_t mThreadID;
};

class EventLoopExecutor final : public AsyncEventLoopExecutor, private boost::noncopyable {
public:
    explicit EventLoopExecutor(const std::string& inName)
        : mStarted(boost::make_shared<Gate>(false)),
          mThread(inName, boost::bind(&EventLoopExecutor::Run, this, mStarted)) {}
    ~EventLoopExecutor() override { Quit(); }

    bool Execute(const boost::function<void()>& inFunction, unsigned long inDelay) override {
        // The read side stays held while the function is queued: Quit cannot withdraw the
        // adaptor in between, so a function accepted here runs in the loop's final drain.
        AwaitStart();
        const GuardedPointer<AdaptorPtr>::ReadAccess access(mAdaptor, true);
        const AdaptorPtr adaptor = access.Get();
        return adaptor && adaptor->Execute(inFunction, inDelay);
    }
    bool IsExecutorThread() override {
        AwaitStart();
        const GuardedPointer<AdaptorPtr>::ReadAccess access(mAdaptor, true);
        const AdaptorPtr adaptor = access.Get();
        return adaptor && adaptor->IsExecutorThread();
    }
    int GetThreadCount() override { return 1; }
    void ProcessPending() override {
        // Client functions run on a copy, outside the read side: one that calls back into this
        // executor while another thread's Quit waits for the write side would deadlock.
        AwaitStart();
        AdaptorPtr adaptor;
        {
            const GuardedPointer<AdaptorPtr>::ReadAccess access(mAdaptor, true);
            adaptor = access.Get();
        }
        if (adaptor) adaptor->ProcessPending();
    }
    void Quit() override {
        AwaitStart();
        AdaptorPtr adaptor;
        {
            GuardedPointer<AdaptorPtr>::WriteAccess access(mAdaptor, true);
            adaptor = access.Exchange(AdaptorPtr());
        }
        if (adaptor) mLoop->Quit();
    }
    bool HasQuit() override {
        AwaitStart();
        const GuardedPointer<AdaptorPtr>::ReadAccess access(mAdaptor, true);
        return !access.Get();
    }
    void Join() override { mThread.Join(); }

private:
    // Waits, with no lock held, until the loop thread has published its adaptor (or failed to).
    // Once open the gate costs one atomic read.
    void AwaitStart() { mStarted->Wait(-1); }

    // The loop thread's body. The gate comes by value: once it is open the executor may be
    // destroyed, and the loop goes on with its locals only.
    void Run(const boost::shared_ptr<Gate>& inStarted) {
        // Released as the thread ends, which orders its use of the gate before the gate's
        // destruction elsewhere (see WorkerMain).
        const boost::shared_ptr<Gate> started = inStarted;
        AdaptorPtr adaptor;
        boost::shared_ptr<MessageLoop> loop;
        try {
            adaptor = AdaptCurrentEventLoopAsExecutor();
            loop = boost::make_shared<MessageLoop>();
            GuardedPointer<AdaptorPtr>::WriteAccess access(mAdaptor, true);
            access.Set(adaptor);
            mLoop = loop;
        } catch (...) {
            // Callers must not wait for ever: they find no adaptor and are refused.
            started->Open();
            return;
        }
        started->Open();
        loop->Run();
        // What was queued without delay before the end still runs; an exception from one of
        // those functions must not end the process, so the drain goes on past it.
        for (;;) {
            try {
                adaptor->ProcessPending();
                break;
            } catch (const abi::__forced_unwind&) {
                throw;
            } catch (...) {
            }
        }
    }

    boost::shared_ptr<Gate> mStarted;
    GuardedPointer<AdaptorPtr> mAdaptor;
    boost::shared_ptr<MessageLoop> mLoop;  // set once with the adaptor, before the gate opens
    Thread mThread;
};

}  // namespace

boost::shared_ptr<AsyncEventLoopExecutor> CreateAsyncEventLoopExecutor(const std::string& inName) {
    return boost::shared_ptr<AsyncEventLoopExecutor>(new EventLoopExecutor(inName));
}

}  // namespace velmora::threads
