// The thread wrappers leave no trace: with the master volume at its highest, nothing reaches
// the trace handler and no category is even asked for, on their normal paths and their
// failures alike.
#include "velmora/debug/TraceManager.h"
#include "velmora/threads/Barrier.h"
#include "velmora/threads/CallOnce.h"
#include "velmora/threads/RecursiveMutex.h"
#include "velmora/threads/ScopedLock.h"
#include "velmora/threads/SyncPoint.h"
#include "velmora/threads/Thread.h"
#include "velmora/threads/ThreadGroup.h"
#include "velmora/threads/TranslateThreadErrors.h"

#include "tests/support/RecordingErrorManager.h"
#include "tests/support/RecordingTraceHandler.h"

#include <gtest/gtest.h>
#include <boost/thread/xtime.hpp>

#include <limits>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::threads {
namespace {

TEST(ThreadWrappersTraceTest, NoWrapperWritesATraceLine) {
    testing::RecordingTraceHandler traces;
    testing::RecordingErrorManager errors;
    // The volume goes up before the first wrapper is built, so a line traced by a constructor
    // would not be filtered out either.
    debug::SetMasterTraceVolume(std::numeric_limits<std::int32_t>::max());

    RecursiveMutex unnamed;
    RecursiveMutex named("named");
    {
        ScopedLock<RecursiveMutex, boost::recursive_mutex> outer(named, true);
        // The same thread locks the same mutex a second time. Only a recursive mutex grants this;
        // a plain one would block here for good.
        ScopedLock<RecursiveMutex, boost::recursive_mutex> inner(named, true);
        ScopedLock<RecursiveMutex, boost::recursive_mutex> idle(unnamed, false);
    }
    // Copying takes the Boost mutex out of named, so the lock on the next line is refused with
    // lock_error. The scope above must close first, since its guards still hold that mutex.
    RecursiveMutex taker(named);
    EXPECT_THROW((ScopedLock<RecursiveMutex, boost::recursive_mutex>(named, true)), boost::lock_error);

    Thread self("self");
    Thread worker("worker", [] { Thread::YieldTime(); });
    worker.Join();
    EXPECT_FALSE(self == worker);
    boost::xtime soon{};
    boost::xtime_get(&soon, boost::TIME_UTC_);
    Thread::Sleep(soon);

    ThreadGroup group("group");
    const std::unique_ptr<Thread> first(group.CreateThread([] {}));
    const std::unique_ptr<Thread> second(group.CreateThread([] {}));
    group.JoinAll();
    EXPECT_EQ(group.Size(), 2);

    // A count of 1 lets a single thread pass the barrier without a partner; the sync point below
    // works the same way.
    Barrier barrier("barrier", 1);
    barrier.Wait();
    SyncPoint sync(1);
    sync.Wait();
    EXPECT_THROW(Barrier(0), std::invalid_argument);
    static long S_flag = 0;
    CallOnce([] {}, S_flag);
    EXPECT_THROW(TranslateThreadErrors([] { throw boost::thread_resource_error(); }),
                 boost::thread_resource_error);

    // The two reports are the refused lock and the thread_resource_error. The invalid_argument
    // from Barrier(0) is thrown without being reported.
    EXPECT_EQ(errors.ErrorCount(), 2u);
    EXPECT_TRUE(traces.Texts().empty());
    std::list<UTF8String> categories;
    debug::GetTraceCategories(categories);
    // A category asked for by a wrapper would show up in this list beside Master, even if nothing
    // had been written to it.
    EXPECT_EQ(categories, std::list<UTF8String>{"Master"_u8});
}

}  // namespace
}  // namespace velmora::threads
