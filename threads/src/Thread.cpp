// Thread handles: starting, adopting, handing over and detaching Boost threads.
#include "velmora/threads/Thread.h"

#include "velmora/threads/TranslateThreadErrors.h"

#include "platform/base/ThreadId.h"
#include "threads/src/RunThreadFunction.h"

#include <boost/bind/bind.hpp>

namespace velmora::threads {

void RunThreadFunction(const std::string&, const boost::function0<void>& inFunction) {
    if (!inFunction.empty()) inFunction();
}

Thread::Thread(const std::string& inName)
    : mName(inName),
      mThread(TranslateThreadErrors([] { return new boost::thread; })),
      mId(boost::this_thread::get_id()),
      mListedIn(nullptr) {}

Thread::Thread(const std::string& inName, const boost::function0<void>& inFunction)
    : mName(inName), mThread(nullptr), mListedIn(nullptr) {
    mThread = TranslateThreadErrors([&inName, &inFunction] {
        const boost::function0<void> body = boost::bind(&RunThreadFunction, inName, inFunction);
        return new boost::thread(body);
    });
    mId = mThread->get_id();
}

Thread::Thread(const std::string& inName, boost::thread* inThread)
    : mName(inName), mThread(inThread), mId(inThread->get_id()), mListedIn(nullptr) {}

Thread::Thread(Thread& inOther)
    : mName(inOther.mName), mThread(inOther.mThread), mId(inOther.mId), mListedIn(inOther.mListedIn) {
    inOther.mThread = nullptr;
    inOther.mId = boost::thread::id();
    inOther.mListedIn = nullptr;
}

Thread& Thread::operator=(Thread& inOther) {
    if (this != &inOther) {
        mName = inOther.mName;
        Release();
        mThread = inOther.mThread;
        mId = inOther.mId;
        mListedIn = inOther.mListedIn;
        inOther.mThread = nullptr;
        inOther.mId = boost::thread::id();
        inOther.mListedIn = nullptr;
    }
    return *this;
}

Thread::~Thread() { Release(); }

void Thread::Release() noexcept {
    // A thread its group lists is the group's to delete.
    if (mThread != nullptr && mListedIn == nullptr) {
        mThread->detach();
        delete mThread;
    }
    mThread = nullptr;
}

void Thread::Join() {
    TranslateThreadErrors([this] { mThread->join(); });
}

void Thread::Sleep(const boost::xtime& inTime) {
    TranslateThreadErrors([&inTime] { boost::thread::sleep(inTime); });
}

void Thread::YieldTime() {
    TranslateThreadErrors([] { boost::thread::yield(); });
}

bool Thread::operator==(const Thread& inOther) const noexcept { return mId == inOther.mId; }

bool Thread::operator!=(const Thread& inOther) const noexcept { return mId != inOther.mId; }

unsigned long GetCurrentThreadID() noexcept { return platform::CurrentThreadId(); }

}  // namespace velmora::threads
