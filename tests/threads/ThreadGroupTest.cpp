/*
 * Checks which threads a group lists, how it names them, and who deletes the boost thread behind a
 * handle. The caller owns the handle, but while a thread is listed its boost thread is the group's
 * to delete; removing it gives that duty back to the handle. The lifetime tests watch one boost
 * thread and count its deletions as group and handle go in different orders.
 */
#include "velmora/threads/ThreadGroup.h"

#include "tests/support/RecordingErrorManager.h"
#include "tests/support/ThreadProbes.h"
#include "tests/support/WatchedDeletes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace velmora::threads {
namespace {

using Probe = impl::ThreadAccess;

// Not an empty function0: it can be called, and a thread given it starts and ends by itself.
const boost::function0<void> kNothing = [] {};

TEST(ThreadGroupTest, ANewGroupIsEmptyAndJoinsAtOnce) {
    ThreadGroup group("empty");
    EXPECT_EQ(group.Size(), 0);
    group.JoinAll();
}

TEST(ThreadGroupTest, CreateThreadListsAndNamesEachSuccessfulStart) {
    testing::RecordingErrorManager manager;
    ThreadGroup group("pool");
    std::atomic<int> runs{0};
    const boost::function0<void> count = [&runs] { ++runs; };
    std::unique_ptr<Thread> first(group.CreateThread(count));

    bool refuse = false;
    const boost::function0<void> refused = testing::RefusedThreadFunction(&refuse);
    // Raised only after the function has been made, so that the refusal falls on the CreateThread
    // call.
    refuse = true;
    EXPECT_THROW(group.CreateThread(refused), boost::thread_resource_error);
    ASSERT_EQ(manager.ErrorCount(), 1u);
    EXPECT_TRUE(testing::IsLibraryError(manager.LastError(), config::kErrorLevelNonFatal,
                                        config::keys::kNotEnoughThreadResources, config::kErrorDomainThreads,
                                        config::kErrorNotEnoughThreadResources));

    std::unique_ptr<Thread> second(group.CreateThread(count));
    std::unique_ptr<Thread> third(group.CreateThread(count));
    EXPECT_EQ(group.Size(), 3);
    EXPECT_EQ(Probe::Name(*first), "pool created thread #1");
    EXPECT_EQ(Probe::Name(*second), "pool created thread #2");  // the refused start took no number
    EXPECT_EQ(Probe::Name(*third), "pool created thread #3");
    group.JoinAll();
    // JoinAll has waited for the three started threads, so the count is final. The refused start
    // used another function.
    EXPECT_EQ(runs.load(), 3);
}

TEST(ThreadGroupTest, AddThreadListsAThreadOnceAndRemoveIgnoresStrangers) {
    ThreadGroup group("added");
    Thread started("started", kNothing);
    Thread callingA("calling a");
    Thread callingB("calling b");  // shares the not-a-thread id with callingA, yet is its own handle
    Thread stranger("stranger");
    group.AddThread(&started);
    group.AddThread(&started);
    group.AddThread(&callingA);
    group.AddThread(&callingB);
    // Four calls leave three entries, as the repeated one is ignored.
    EXPECT_EQ(group.Size(), 3);
    // This is a calling-thread handle too, so a removal that compared thread ids rather than
    // handles would take out callingA or callingB.
    group.RemoveThread(&stranger);
    EXPECT_EQ(group.Size(), 3);

    // JoinAll skips the calling-thread handles instead of waiting on them for ever.
    group.JoinAll();
    group.RemoveThread(&callingA);
    EXPECT_EQ(group.Size(), 2);
}

TEST(ThreadGroupTest, AThreadListedInOneGroupIsNotAddedToAnother) {
    ThreadGroup first("first");
    ThreadGroup second("second");
    Thread thread("thread", kNothing);
    first.AddThread(&thread);
    second.AddThread(&thread);  // both groups would delete it
    EXPECT_EQ(second.Size(), 0);
    // Once off the first list the thread belongs to no group, and the second accepts it.
    first.RemoveThread(&thread);
    second.AddThread(&thread);
    EXPECT_EQ(second.Size(), 1);
    second.JoinAll();
}

TEST(ThreadGroupTest, EveryListedThreadIsDeletedExactlyOnceWhateverTheOrderOfDestruction) {
    struct LifetimeCase {
        const char* mName;
        bool mRemoveFirst;
        bool mHandleFirst;  // else the group goes first
        // Deletions seen once the first of the two objects is gone; after both are gone the total
        // is 1 in each case.
        int mDeletesAfterFirst;
    };
    // After a removal the boost thread is the handle's, so the end of the handle deletes it: 1.
    // While listed it is the group's, so the end of the group deletes it: 1, and the end of the
    // handle leaves it alone: 0.
    const LifetimeCase cases[] = {
        {"RemovedThenHandleThenGroup", true, true, 1},
        {"GroupThenHandle", false, false, 1},
        {"HandleThenGroup", false, true, 0},
    };
    for (const LifetimeCase& c : cases) {
        SCOPED_TRACE(c.mName);
        auto group = std::make_unique<ThreadGroup>("lifetime");
        std::unique_ptr<Thread> handle(group->CreateThread(kNothing));
        group->JoinAll();
        // The count starts afresh with each call, or the totals would add up over the cases.
        testing::WatchDeletesOf(Probe::BoostThread(*handle));
        if (c.mRemoveFirst) {
            group->RemoveThread(handle.get());
            EXPECT_EQ(group->Size(), 0);
        }
        if (c.mHandleFirst) {
            handle.reset();
        } else {
            group.reset();
        }
        EXPECT_EQ(testing::WatchedDeletes(), c.mDeletesAfterFirst);
        // One of the two is already empty, so these lines end whichever object is left, and that
        // must not delete the boost thread a second time.
        handle.reset();
        group.reset();
        EXPECT_EQ(testing::WatchedDeletes(), 1);
    }
}

TEST(ThreadGroupTest, AddedThreadsAreTheGroupsToDeleteUntilRemoved) {
    auto group = std::make_unique<ThreadGroup>("added");
    auto handle = std::make_unique<Thread>("calling");
    testing::WatchDeletesOf(Probe::BoostThread(*handle));
    group->AddThread(handle.get());
    handle.reset();
    EXPECT_EQ(testing::WatchedDeletes(), 0);
    group.reset();
    EXPECT_EQ(testing::WatchedDeletes(), 1);
}

TEST(ThreadGroupTest, CopyAndAssignmentTakeTheGroupItsNameAndItsCount) {
    ThreadGroup source("source");
    std::unique_ptr<Thread> first(source.CreateThread(kNothing));
    ThreadGroup copy(source);
    EXPECT_EQ(copy.Size(), 1);
    // The copy carries the count on: first was number 1 under the source group, so this one is
    // number 2 and still bears the name "source".
    std::unique_ptr<Thread> second(copy.CreateThread(kNothing));
    EXPECT_EQ(Probe::Name(*second), "source created thread #2");

    ThreadGroup target("target");
    std::unique_ptr<Thread> replaced(target.CreateThread(kNothing));
    target.JoinAll();
    testing::WatchDeletesOf(Probe::BoostThread(*replaced));
    target = copy;  // deletes the old group and the thread it listed
    EXPECT_EQ(testing::WatchedDeletes(), 1);
    // The handle outlives the boost thread it stood for, which the assignment deleted.
    replaced.reset();
    EXPECT_EQ(target.Size(), 2);

    ThreadGroup& self = target;
    // Assignment deletes what the target listed, so without a check for self-assignment both
    // threads would be lost here.
    target = self;
    EXPECT_EQ(target.Size(), 2);
    target.JoinAll();
}

}  // namespace
}  // namespace velmora::threads
