/*
 * Checks that threads meeting at a Barrier or a SyncPoint get through together, round after round,
 * and that Wait returns true for exactly one of them in each round. It also checks that a count of
 * zero is refused with an exception and without a report to the error manager. Copies of a
 * SyncPoint must go on meeting each other after the original is gone.
 */
#include "velmora/threads/Barrier.h"

#include "velmora/threads/SyncPoint.h"

#include "tests/support/RecordingErrorManager.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace velmora::threads {
namespace {

// The results of inWaits calls of Wait on each of inThreads threads, by thread.
template <class Meeting>
std::vector<std::vector<bool>> WaitOnThreads(Meeting& inMeeting, int inThreads, int inWaits) {
    // Sized before the first thread starts, because each thread keeps a reference to its own
    // element. The results are read only after the joins.
    std::vector<std::vector<bool>> results(static_cast<std::size_t>(inThreads));
    std::vector<std::thread> threads;
    for (std::vector<bool>& own : results) {
        threads.emplace_back([&inMeeting, &own, inWaits] {
            for (int i = 0; i < inWaits; ++i) own.push_back(inMeeting.Wait());
        });
    }
    for (std::thread& thread : threads) thread.join();
    return results;
}

TEST(BarrierTest, ACountOfOneLetsEveryWaitThroughAsTheLast) {
    Barrier barrier("single", 1);
    SyncPoint point(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(barrier.Wait());
        EXPECT_TRUE(point.Wait());
    }
}

TEST(BarrierTest, EachGenerationHasExactlyOneLastArrival) {
    Barrier barrier(3);
    const std::vector<std::vector<bool>> results = WaitOnThreads(barrier, 3, 2);
    for (std::size_t generation = 0; generation < 2; ++generation) {
        SCOPED_TRACE(generation);
        int last = 0;
        for (const std::vector<bool>& own : results) last += own[generation] ? 1 : 0;
        EXPECT_EQ(last, 1);
    }
}

TEST(BarrierTest, ACountOfZeroIsRefusedUnreported) {
    testing::RecordingErrorManager manager;
    const std::function<void()> makers[] = {
        [] { Barrier barrier(0); },
        [] { Barrier barrier("named", 0); },
        [] { SyncPoint point(0); },
        [] { SyncPoint point("named", 0); },
    };
    for (const std::function<void()>& make : makers) {
        try {
            make();
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "count cannot be zero.");
        }
    }
    EXPECT_EQ(manager.ErrorCount(), 0u);
}

TEST(SyncPointTest, CopiesShareOneBarrierThatOutlivesTheOriginal) {
    auto original = std::make_unique<SyncPoint>("shared", 2);
    SyncPoint copy(*original);
    std::array<bool, 2> onThread{};
    std::thread other([&copy, &onThread] {
        onThread[0] = copy.Wait();
        onThread[1] = copy.Wait();
    });
    const bool first = original->Wait();
    SyncPoint second(*original);
    // The other thread may already be waiting in its second round here, so the shared barrier has
    // to survive on the copies alone.
    original.reset();
    const bool secondResult = second.Wait();
    other.join();
    // Of two threads exactly one arrives last, so their results must differ; which one it is
    // depends on timing.
    EXPECT_NE(first, onThread[0]);
    EXPECT_NE(secondResult, onThread[1]);
}

}  // namespace
}  // namespace velmora::threads
