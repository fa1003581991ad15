// Per-thread message queues with an eventfd each, the window-class table and the live windows.
#include "platform/MessageQueue.h"

#include "platform/base/ThreadId.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmora::platform {

namespace {

struct ClassRecord {
    std::u16string mName;
    WindowProcedure mProcedure;
    DiscardHook mDiscard;
};

// A sent message carries its class, so that it can be discarded once its window is gone.
struct SentMessage {
    Message mMessage;
    const ClassRecord* mClass = nullptr;
};

struct QueueState {
    explicit QueueState(std::uint32_t inThreadId, int inFd) : mThreadId(inThreadId), mFd(inFd) {}
    ~QueueState() { close(mFd); }

    // Under mMutex. The eventfd counts while messages wait and is emptied when none is left, so
    // a host's poll sees exactly whether there is work.
    void Signal() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(mFd, &one, sizeof(one));
        mArrived.notify_one();
    }
    void DrainSignalIfEmpty() {
        if (!mSent.empty() || !mPosted.empty()) return;
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t taken = read(mFd, &count, sizeof(count));
    }

    const std::uint32_t mThreadId;
    const int mFd;
    std::mutex mMutex;
    std::condition_variable mArrived;
    std::deque<SentMessage> mSent;
    std::deque<Message> mPosted;
    bool mDead = false;
};

struct WindowRecord {
    const ClassRecord* mClass;
    std::shared_ptr<QueueState> mQueue;
};

struct Registry {
    std::mutex mMutex;  // never held while a queue's mutex is taken, nor while a hook or procedure runs
    std::deque<ClassRecord> mClasses;  // the atom is the index plus 1; a deque keeps records in place
    std::unordered_map<WindowHandle, WindowRecord> mWindows;
    std::unordered_map<std::uint32_t, std::weak_ptr<QueueState>> mQueues;
    WindowHandle mLastHandle = 0;
};

// Never destroyed: threads may retire their queues while the process exits.
Registry& TheRegistry() {
    static Registry* const registry = new Registry;
    return *registry;
}

void Discard(const SentMessage& inSent) noexcept {
    if (inSent.mClass->mDiscard != nullptr) {
        inSent.mClass->mDiscard(inSent.mMessage.mMessage, inSent.mMessage.mWParam, inSent.mMessage.mLParam);
    }
}

// The calling thread's window record, if inWindow is alive and belongs to inQueue.
const ClassRecord* LiveClassOf(WindowHandle inWindow, const QueueState* inQueue) {
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> lock(registry.mMutex);
    const auto found = registry.mWindows.find(inWindow);
    if (found == registry.mWindows.end() || found->second.mQueue.get() != inQueue) return nullptr;
    return found->second.mClass;
}

void Retire(const std::shared_ptr<QueueState>& inQueue) noexcept;

// Holds the calling thread's queue; retires it when the thread ends.
struct ThreadQueue {
    ~ThreadQueue() {
        if (mState) Retire(mState);
    }
    std::shared_ptr<QueueState> mState;
};

thread_local ThreadQueue tQueue;

QueueState* CurrentQueue() noexcept {
    if (tQueue.mState) return tQueue.mState.get();
    const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) return nullptr;
    try {
        auto state = std::make_shared<QueueState>(CurrentThreadId(), fd);
        Registry& registry = TheRegistry();
        const std::lock_guard<std::mutex> lock(registry.mMutex);
        registry.mQueues[state->mThreadId] = state;
        tQueue.mState = std::move(state);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return tQueue.mState.get();
}

void Retire(const std::shared_ptr<QueueState>& inQueue) noexcept {
    Registry& registry = TheRegistry();
    {
        const std::lock_guard<std::mutex> lock(registry.mMutex);
        const auto found = registry.mQueues.find(inQueue->mThreadId);
        if (found != registry.mQueues.end() && found->second.lock() == inQueue) registry.mQueues.erase(found);
        for (auto window = registry.mWindows.begin(); window != registry.mWindows.end();) {
            window = window->second.mQueue == inQueue ? registry.mWindows.erase(window) : std::next(window);
        }
    }
    {
        const std::lock_guard<std::mutex> lock(inQueue->mMutex);
        inQueue->mDead = true;
        inQueue->mPosted.clear();
    }
    // One at a time, outside the lock, since a hook may send again; nothing new arrives once
    // the queue is dead. (Even an empty deque allocates, so none is made here.)
    for (;;) {
        SentMessage sent;
        {
            const std::lock_guard<std::mutex> lock(inQueue->mMutex);
            if (inQueue->mSent.empty()) break;
            sent = inQueue->mSent.front();
            inQueue->mSent.pop_front();
        }
        Discard(sent);
    }
}

// Delivers one sent message on its window's thread, or discards it when the window has gone.
void Deliver(const SentMessage& inSent, const QueueState* inQueue) noexcept {
    if (LiveClassOf(inSent.mMessage.mWindow, inQueue) == nullptr) {
        Discard(inSent);
        return;
    }
    const Message& message = inSent.mMessage;
    inSent.mClass->mProcedure(message.mWindow, message.mMessage, message.mWParam, message.mLParam);
}

// Takes the next message of inQueue, waiting until inDeadline (forever with inForever). A sent
// message is delivered here and reported as kSent.
enum class Taken { kNothing, kSent, kPosted };
Taken TakeNext(QueueState* inQueue, Message& outMessage, bool inWait,
               std::chrono::steady_clock::time_point inDeadline, bool inForever) {
    std::unique_lock<std::mutex> lock(inQueue->mMutex);
    const auto ready = [inQueue] { return !inQueue->mSent.empty() || !inQueue->mPosted.empty(); };
    if (inWait) {
        if (inForever) {
            inQueue->mArrived.wait(lock, ready);
        } else {
            inQueue->mArrived.wait_until(lock, inDeadline, ready);
        }
    }
    if (!inQueue->mSent.empty()) {
        const SentMessage sent = inQueue->mSent.front();
        inQueue->mSent.pop_front();
        inQueue->DrainSignalIfEmpty();
        lock.unlock();
        Deliver(sent, inQueue);
        return Taken::kSent;
    }
    if (!inQueue->mPosted.empty()) {
        outMessage = inQueue->mPosted.front();
        inQueue->mPosted.pop_front();
        inQueue->DrainSignalIfEmpty();
        return Taken::kPosted;
    }
    return Taken::kNothing;
}

}  // namespace

bool EnsureMessageQueue() noexcept { return CurrentQueue() != nullptr; }

WindowAtom RegisterWindowClass(const WindowClass& inClass) noexcept {
    if (inClass.mName.empty() || inClass.mProcedure == nullptr) return 0;
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> lock(registry.mMutex);
    if (registry.mClasses.size() >= 0xFFFF) return 0;
    for (const ClassRecord& known : registry.mClasses) {
        if (known.mName == inClass.mName) return 0;
    }
    try {
        registry.mClasses.push_back(
            ClassRecord{std::u16string(inClass.mName), inClass.mProcedure, inClass.mDiscard});
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return static_cast<WindowAtom>(registry.mClasses.size());
}

WindowHandle CreateMessageWindow(WindowAtom inAtom) noexcept {
    QueueState* const queue = CurrentQueue();
    if (queue == nullptr || inAtom == 0) return 0;
    Registry& registry = TheRegistry();
    const ClassRecord* windowClass = nullptr;
    WindowHandle handle = 0;
    {
        const std::lock_guard<std::mutex> lock(registry.mMutex);
        if (inAtom > registry.mClasses.size()) return 0;
        windowClass = &registry.mClasses[inAtom - 1u];
        handle = ++registry.mLastHandle;
        try {
            registry.mWindows.emplace(handle, WindowRecord{windowClass, tQueue.mState});
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    if (windowClass->mProcedure(handle, kMessageNcCreate, 0, 0) == 0) {
        DestroyMessageWindow(handle);
        return 0;
    }
    return handle;
}

bool DestroyMessageWindow(WindowHandle inWindow) noexcept {
    Registry& registry = TheRegistry();
    std::shared_ptr<QueueState> queue;
    {
        const std::lock_guard<std::mutex> lock(registry.mMutex);
        const auto found = registry.mWindows.find(inWindow);
        if (found == registry.mWindows.end()) return false;
        queue = std::move(found->second.mQueue);
        registry.mWindows.erase(found);
    }
    std::vector<SentMessage> orphans;
    {
        const std::lock_guard<std::mutex> lock(queue->mMutex);
        for (auto sent = queue->mSent.begin(); sent != queue->mSent.end();) {
            if (sent->mMessage.mWindow != inWindow) {
                ++sent;
                continue;
            }
            try {
                orphans.push_back(*sent);
            } catch (const std::bad_alloc&) {
                ++sent;  // left for delivery, which discards it since the window is gone
                continue;
            }
            sent = queue->mSent.erase(sent);
        }
        queue->DrainSignalIfEmpty();
    }
    for (const SentMessage& sent : orphans) Discard(sent);
    return true;
}

bool SendNotify(WindowHandle inWindow, std::uint32_t inMessage, std::uintptr_t inWParam,
                std::intptr_t inLParam) noexcept {
    Registry& registry = TheRegistry();
    std::shared_ptr<QueueState> queue;
    const ClassRecord* windowClass = nullptr;
    {
        const std::lock_guard<std::mutex> lock(registry.mMutex);
        const auto found = registry.mWindows.find(inWindow);
        if (found == registry.mWindows.end()) return false;
        queue = found->second.mQueue;
        windowClass = found->second.mClass;
    }
    if (queue == tQueue.mState) {
        windowClass->mProcedure(inWindow, inMessage, inWParam, inLParam);
        return true;
    }
    const std::lock_guard<std::mutex> lock(queue->mMutex);
    if (queue->mDead) return false;
    try {
        queue->mSent.push_back(SentMessage{Message{inWindow, inMessage, inWParam, inLParam}, windowClass});
    } catch (const std::bad_alloc&) {
        return false;
    }
    queue->Signal();
    return true;
}

bool PostToThread(std::uint32_t inThreadId, std::uint32_t inMessage, std::uintptr_t inWParam,
                  std::intptr_t inLParam) noexcept {
    Registry& registry = TheRegistry();
    std::shared_ptr<QueueState> queue;
    {
        const std::lock_guard<std::mutex> lock(registry.mMutex);
        const auto found = registry.mQueues.find(inThreadId);
        if (found == registry.mQueues.end()) return false;
        queue = found->second.lock();
    }
    if (!queue) return false;
    const std::lock_guard<std::mutex> lock(queue->mMutex);
    if (queue->mDead) return false;
    try {
        queue->mPosted.push_back(Message{0, inMessage, inWParam, inLParam});
    } catch (const std::bad_alloc&) {
        return false;
    }
    queue->Signal();
    return true;
}

bool GetQueuedMessage(Message& outMessage) noexcept {
    QueueState* const queue = CurrentQueue();
    if (queue == nullptr) return false;
    while (TakeNext(queue, outMessage, true, {}, true) != Taken::kPosted) {
    }
    return outMessage.mMessage != kMessageQuit;
}

bool PeekQueuedMessage(Message& outMessage) noexcept {
    QueueState* const queue = CurrentQueue();
    if (queue == nullptr) return false;
    for (;;) {
        const Taken taken = TakeNext(queue, outMessage, false, {}, false);
        if (taken != Taken::kSent) return taken == Taken::kPosted;
    }
}

std::intptr_t DispatchQueuedMessage(const Message& inMessage) noexcept {
    if (inMessage.mWindow == 0 || !tQueue.mState) return 0;
    const ClassRecord* const windowClass = LiveClassOf(inMessage.mWindow, tQueue.mState.get());
    if (windowClass == nullptr) return 0;
    return windowClass->mProcedure(inMessage.mWindow, inMessage.mMessage, inMessage.mWParam,
                                   inMessage.mLParam);
}

bool PumpPendingMessages() noexcept {
    Message message;
    while (PeekQueuedMessage(message)) {
        if (message.mMessage == kMessageQuit) return false;
        DispatchQueuedMessage(message);
    }
    return true;
}

bool PumpMessagesUntil(const std::function<bool()>& inDone, std::chrono::milliseconds inLimit) {
    QueueState* const queue = CurrentQueue();
    const auto deadline = std::chrono::steady_clock::now() + inLimit;
    while (!inDone()) {
        if (queue == nullptr || std::chrono::steady_clock::now() >= deadline) return inDone();
        Message message;
        const Taken taken = TakeNext(queue, message, true, deadline, false);
        if (taken == Taken::kPosted) {
            if (message.mMessage == kMessageQuit) return inDone();
            DispatchQueuedMessage(message);
        }
    }
    return true;
}

int WakeFd() noexcept {
    QueueState* const queue = CurrentQueue();
    return queue == nullptr ? -1 : queue->mFd;
}

}  // namespace velmora::platform
