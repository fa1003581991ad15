/*
 * Checks that scoped guards on a recursive mutex nest, and that their second argument decides
 * whether they lock. The owner of a recursive mutex can always take it again, so it cannot find
 * out by itself whether the mutex is held; FreeForOthers asks from a second thread instead, on the
 * boost mutex that the probe reaches.
 */
#include "velmora/threads/RecursiveMutex.h"

#include "velmora/threads/ScopedLock.h"

#include "tests/support/RecordingErrorManager.h"
#include "tests/support/RefusingOperatorNew.h"
#include "tests/support/ThreadProbes.h"

#include <gtest/gtest.h>

#include <thread>

namespace velmora::threads {
namespace {

using Guard = ScopedLock<RecursiveMutex, boost::recursive_mutex>;
using Probe = impl::RecursiveMutexAccess;

// Whether another thread could take the mutex now.
bool FreeForOthers(const RecursiveMutex& inMutex) {
    boost::recursive_mutex* const mutex = Probe::BoostMutex(inMutex);
    bool taken = false;
    std::thread other([mutex, &taken] {
        taken = mutex->try_lock();
        // Only the thread that took the mutex may unlock it, so this happens before the helper
        // thread ends.
        if (taken) mutex->unlock();
    });
    // The join orders the write of taken before the read, which is why a plain bool is enough.
    other.join();
    return taken;
}

TEST(RecursiveMutexTest, NestedGuardsDoNotBlockAndHoldTheMutexUntilBothEnd) {
    RecursiveMutex mutex("named");
    {
        Guard outer(mutex, true);
        {
            Guard inner(mutex, true);
            EXPECT_FALSE(FreeForOthers(mutex));
        }
        EXPECT_FALSE(FreeForOthers(mutex));
    }
    EXPECT_TRUE(FreeForOthers(mutex));
}

TEST(RecursiveMutexTest, AGuardMadeWithoutLockingTakesAndReleasesNothing) {
    RecursiveMutex mutex;
    boost::recursive_mutex* const boostMutex = Probe::BoostMutex(mutex);
    {
        Guard guard(mutex, false);
        EXPECT_TRUE(FreeForOthers(mutex));
        boostMutex->lock();
    }
    // The guard's end must not have released the lock this thread took by hand.
    EXPECT_FALSE(FreeForOthers(mutex));
    // The mutex must not be held when it is destroyed at the end of the test.
    boostMutex->unlock();
}

TEST(RecursiveMutexTest, GuardsTakeNoHeapBlock) {
    RecursiveMutex mutex;
    // Read after the mutex is made, so that its own allocations are left out of the count.
    const long before = testing::gNewsMade.load();
    {
        Guard outer(mutex, true);
        Guard inner(mutex, true);
        Guard unlocked(mutex, false);
    }
    EXPECT_EQ(testing::gNewsMade.load(), before);
}

TEST(RecursiveMutexTest, AGuardOnAnEmptiedMutexRaisesLockError) {
    testing::RecordingErrorManager manager;
    RecursiveMutex source;
    RecursiveMutex copy(source);
    for (const bool lockNow : {true, false}) {
        SCOPED_TRACE(lockNow);
        // A guard on the emptied mutex fails even when not asked to lock. Clearing keeps the first
        // round's error out of the second round's count.
        manager.Clear();
        EXPECT_THROW((Guard{source, lockNow}), boost::lock_error);
        ASSERT_EQ(manager.ErrorCount(), 1u);
        EXPECT_TRUE(testing::IsLibraryError(
            manager.LastError(), config::kErrorLevelNonFatal, config::keys::kFailedToAcquireThreadLock,
            config::kErrorDomainThreads, config::kErrorFailedToAcquireThreadLock));
    }
}

}  // namespace
}  // namespace velmora::threads
