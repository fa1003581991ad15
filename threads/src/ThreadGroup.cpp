// Thread groups over boost::thread_group, with the ownership of listed threads kept straight.
#include "velmora/threads/ThreadGroup.h"

#include "velmora/threads/TranslateThreadErrors.h"

#include "threads/src/HandOver.h"

#include <boost/thread/detail/config.hpp>

#include <utility>

namespace velmora::threads {

// The Boost group deletes its threads without detaching them first; only the version-2
// destructor of boost::thread detaches (later versions end the process for a running thread).
static_assert(BOOST_THREAD_VERSION == 2, "boost::thread must detach when it is deleted");

ThreadGroup::ThreadGroup(const std::string& inName)
    : mCreatedCount(0),
      mName(inName),
      mGroup(TranslateThreadErrors([] { return new boost::thread_group; })) {}

ThreadGroup::ThreadGroup(ThreadGroup& inOther)
    : mCreatedCount(inOther.mCreatedCount),
      mName(inOther.mName),
      mGroup(std::exchange(inOther.mGroup, nullptr)) {}

ThreadGroup& ThreadGroup::operator=(ThreadGroup& inOther) {
    mName = inOther.mName;
    mCreatedCount = inOther.mCreatedCount;
    impl::HandOver(mGroup, inOther.mGroup);
    return *this;
}

ThreadGroup::~ThreadGroup() { delete mGroup; }

void ThreadGroup::AddThread(Thread* inThread) {
    // The handle says which group lists its thread. Boost's own check compares thread ids,
    // which every calling-thread handle and every joined thread share, and lets duplicates in.
    if (inThread == nullptr || inThread->GetThread() == nullptr || inThread->mListedIn != nullptr) return;
    TranslateThreadErrors([this, inThread] { mGroup->add_thread(inThread->GetThread()); });
    inThread->mListedIn = mGroup;
}

void ThreadGroup::RemoveThread(Thread* inThread) {
    if (inThread == nullptr || inThread->GetThread() == nullptr || inThread->mListedIn != mGroup) return;
    TranslateThreadErrors([this, inThread] { mGroup->remove_thread(inThread->GetThread()); });
    inThread->mListedIn = nullptr;
}

void ThreadGroup::JoinAll() {
    TranslateThreadErrors([this] { mGroup->join_all(); });
}

long ThreadGroup::Size() const {
    return TranslateThreadErrors([this] { return static_cast<long>(mGroup->size()); });
}

Thread* ThreadGroup::CreateThread(const boost::function0<void>& inFunction) {
    boost::thread* const created =
        TranslateThreadErrors([this, &inFunction] { return mGroup->create_thread(inFunction); });
    ++mCreatedCount;
    // Should making the handle fail, the thread stays listed and the group deletes it.
    Thread* const handle = new Thread(mName + " created thread #" + std::to_string(mCreatedCount), created);
    handle->mListedIn = mGroup;
    return handle;
}

}  // namespace velmora::threads
