// The wrappers that own one Boost object hand it over on copy and assignment: each object is
// deleted exactly once, whichever of the two goes first.
#include "velmora/threads/Barrier.h"
#include "velmora/threads/RecursiveMutex.h"
#include "velmora/threads/ScopedLock.h"
#include "velmora/threads/Thread.h"

#include "tests/support/ThreadProbes.h"
#include "tests/support/WatchedDeletes.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmora::threads {
namespace {

// Each kind offers the same three functions to the typed tests: Make builds a wrapper, Owned gives
// the address of its Boost object or null once that was handed over, and ExpectWorking uses the
// wrapper for real.
struct MutexKind {
    static std::unique_ptr<RecursiveMutex> Make() { return std::make_unique<RecursiveMutex>("transferred"); }
    static const void* Owned(const RecursiveMutex& inMutex) {
        return impl::RecursiveMutexAccess::BoostMutex(inMutex);
    }
    static void ExpectWorking(RecursiveMutex& inMutex) {
        // No EXPECT is needed: a wrapper without its mutex refuses the lock with an exception,
        // which fails the test.
        ScopedLock<RecursiveMutex, boost::recursive_mutex> guard(inMutex, true);
    }
};

struct ThreadKind {
    // Built from a name alone, a Thread stands for the calling thread and starts no new one.
    static std::unique_ptr<Thread> Make() { return std::make_unique<Thread>("transferred"); }
    static const void* Owned(const Thread& inThread) { return impl::ThreadAccess::BoostThread(inThread); }
    // The thread the handle stands for came along with the Boost object.
    static void ExpectWorking(Thread& inThread) { EXPECT_TRUE(inThread == Thread("here")); }
};

struct BarrierKind {
    // With a count of 1 the calling thread is also the last to arrive, so Wait returns true
    // without blocking.
    static std::unique_ptr<Barrier> Make() { return std::make_unique<Barrier>("transferred", 1); }
    static const void* Owned(const Barrier& inBarrier) {
        return impl::BarrierAccess::BoostBarrier(inBarrier);
    }
    static void ExpectWorking(Barrier& inBarrier) { EXPECT_TRUE(inBarrier.Wait()); }
};

template <class Kind>
class TransferOnCopyTest : public ::testing::Test {};

using Kinds = ::testing::Types<MutexKind, ThreadKind, BarrierKind>;

class KindNames {
public:
    template <class Kind>
    static std::string GetName(int) {
        if (std::is_same_v<Kind, MutexKind>) return "RecursiveMutex";
        if (std::is_same_v<Kind, ThreadKind>) return "Thread";
        // Reached by whatever was not named above, so a kind added to Kinds needs its own line
        // here or it will also be called Barrier.
        return "Barrier";
    }
};

TYPED_TEST_SUITE(TransferOnCopyTest, Kinds, KindNames);

TYPED_TEST(TransferOnCopyTest, CopyTakesTheObjectAndTheEmptiedSourceDeletesNothing) {
    auto source = TypeParam::Make();
    // Read before the copy, because afterwards the source no longer knows the address.
    const void* const owned = TypeParam::Owned(*source);
    testing::WatchDeletesOf(owned);
    {
        auto copy = std::make_unique<std::remove_reference_t<decltype(*source)>>(*source);
        EXPECT_EQ(TypeParam::Owned(*source), nullptr);
        EXPECT_EQ(TypeParam::Owned(*copy), owned);
        // The emptied source goes first while the copy is still in use; a delete here would leave
        // the copy with a dangling object.
        source.reset();
        EXPECT_EQ(testing::WatchedDeletes(), 0);
        TypeParam::ExpectWorking(*copy);
    }
    EXPECT_EQ(testing::WatchedDeletes(), 1);
}

TYPED_TEST(TransferOnCopyTest, AssignmentDeletesTheObjectHeldBeforeAndSelfAssignmentKeepsIt) {
    auto source = TypeParam::Make();
    auto target = TypeParam::Make();
    const void* const moved = TypeParam::Owned(*source);
    testing::WatchDeletesOf(TypeParam::Owned(*target));
    *target = *source;
    EXPECT_EQ(testing::WatchedDeletes(), 1);
    EXPECT_EQ(TypeParam::Owned(*target), moved);
    EXPECT_EQ(TypeParam::Owned(*source), nullptr);

    // Watching another address starts the count again, which the 0 expected below relies on after
    // the 1 above.
    testing::WatchDeletesOf(moved);
    // Assigning through this alias is self-assignment. An operator that deleted its old object
    // before looking at the source would destroy the one it should keep.
    auto& self = *target;
    *target = self;
    EXPECT_EQ(testing::WatchedDeletes(), 0);
    EXPECT_EQ(TypeParam::Owned(*target), moved);
    TypeParam::ExpectWorking(*target);
    source.reset();
    target.reset();
    EXPECT_EQ(testing::WatchedDeletes(), 1);
}

}  // namespace
}  // namespace velmora::threads
