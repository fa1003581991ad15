/*
 * Checks how event loop executors start, take work and end under load. Loops are dropped right
 * after creation, posted to by many producers, or told to quit while posts still arrive. The last
 * two tests call Quit, then Join, and only then read their counters, since the posted closures
 * write to the test's own locals.
 */
#include "velmora/threads/AsyncExecutor.h"

#include "tests/support/ExecutorProbes.h"
#include "tests/support/StressScale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace velmora::threads {
namespace {

using Loop = boost::shared_ptr<AsyncEventLoopExecutor>;

TEST(EventLoopStressTest, LoopsMadeAndDroppedAtOnceEndCleanly) {
    const std::size_t threadsBefore = testing::SettledThreadCount();
    // Each posted closure holds a copy, so the count falls back to 1 only when all of them are
    // destroyed, whether they ran or not.
    auto token = std::make_shared<int>(0);
    const int rounds = testing::StressCount(500);
    for (int round = 0; round < rounds; ++round) {
        Loop loop = CreateAsyncEventLoopExecutor("dropped");
        // Every third one gets work first: immediate, delayed, and its own last reference.
        if (round % 3 == 1) {
            loop->Execute([token] {}, 0);
            loop->Execute([token] {}, 5);
        } else if (round % 3 == 2) {
            AsyncEventLoopExecutor* const raw = loop.get();
            // The capture empties loop, so the call goes through raw; from here the closure holds
            // this round's reference to its own executor.
            raw->Execute([owner = std::move(loop), token] {}, 0);
        }
    }
    EXPECT_TRUE(testing::EventuallyTrue([&] { return token.use_count() == 1; }));
    EXPECT_TRUE(testing::EventuallyTrue([&] { return testing::LiveThreadCount() == threadsBefore; }));
}

TEST(EventLoopStressTest, PostsFromManyThreadsRunInEachPostersOrderAndAllBeforeTheLoopEnds) {
    const int producers = testing::StressThreads();
    const int perProducer = testing::StressCount(2000);
    const Loop loop = CreateAsyncEventLoopExecutor("many");
    // Touched by the loop thread only, and read after Join.
    std::vector<int> next(static_cast<std::size_t>(producers), 0);
    int outOfOrder = 0;
    int ran = 0;
    std::atomic<int> accepted{0};
    testing::RunThreads(producers, [&](int inProducer) {
        for (int i = 0; i < perProducer; ++i) {
            const bool ok = loop->Execute(
                [&, inProducer, i] {
                    int& expected = next[static_cast<std::size_t>(inProducer)];
                    // Resuming at i + 1 counts a gap once: 0, 2, 3 adds one, while the swap 0, 2,
                    // 1 adds two.
                    if (expected != i) ++outOfOrder;
                    expected = i + 1;
                    ++ran;
                },
                0);
            if (ok) ++accepted;
        }
    });
    loop->Quit();
    loop->Join();
    EXPECT_EQ(accepted.load(), producers * perProducer);
    EXPECT_EQ(ran, accepted.load());
    EXPECT_EQ(outOfOrder, 0);
}

TEST(EventLoopStressTest, PostsRacingQuitRunExactlyWhenAccepted) {
    for (int round = 0; round < testing::StressCount(100); ++round) {
        const Loop loop = CreateAsyncEventLoopExecutor("racing quit");
        std::atomic<int> ran{0};
        const int accepted = testing::PostWhileEnding(
            testing::StressCount(400), [&] { return loop->Execute([&ran] { ++ran; }, 0); },
            [&] { loop->Quit(); });
        // The closures refer to this round's ran, so the loop must end before the count is
        // compared and goes out of scope.
        loop->Join();
        ASSERT_EQ(ran.load(), accepted) << "round " << round;
    }
}

}  // namespace
}  // namespace velmora::threads
