/*
 * Checks a queue that passes raw pointers between threads: the order kept for each producer, null
 * posts, and the fate of items never taken. Ownership travels with the pointer: a producer lets go
 * only after Post has accepted it, the consumer wraps at once what Get hands out, and the queue
 * destroys what it still holds.
 */
#include "threads/src/ThreadSafeQueue.h"

#include "threads/src/AllocatedFunction.h"

#include "tests/support/ExecutorProbes.h"
#include "tests/support/StressScale.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <utility>

namespace velmora::threads {
namespace {

using Queue = ThreadSafeQueue<AllocatedFunction>;

TEST(ThreadSafeQueueTest, AnEmptyQueueAnswersAtOnceAndANullPostIsAWakeUp) {
    Queue queue;
    AllocatedFunction* item = nullptr;
    EXPECT_FALSE(queue.TryGet(item));
    ASSERT_TRUE(queue.Post(nullptr));
    // Get answers true with a null item, so it is the answer, not the pointer, that tells a
    // wake-up from an empty queue.
    EXPECT_TRUE(queue.Get(item, -1));
    EXPECT_EQ(item, nullptr);
}

TEST(ThreadSafeQueueTest, KeepsEachProducersOrderWhileAConsumerTakes) {
    constexpr int kProducers = 4;
    const int perProducer = testing::StressCount(2500);
    Queue queue;
    // Running an item tells which producer posted it and its number in that producer's run.
    std::pair<int, int> said;
    std::array<int, kProducers> last;
    // With -1 as the last number seen, the first one expected from each producer is 0.
    last.fill(-1);
    int outOfOrder = 0;
    std::thread consumer([&] {
        for (int taken = 0; taken < kProducers * perProducer;) {
            AllocatedFunction* raw = nullptr;
            if (!queue.Get(raw, -1)) continue;
            const AllocatedFunctionPtr item(raw);
            // Items run only on the consumer thread, which alone writes and reads said, so the
            // plain pair needs no lock.
            item->mFunction();
            // Producers may interleave freely; only the order within one counts. If last holds 4
            // for producer 2, its next item must say 5, and a skipped or repeated number is
            // counted.
            if (said.second != last[static_cast<std::size_t>(said.first)] + 1) ++outOfOrder;
            last[static_cast<std::size_t>(said.first)] = said.second;
            ++taken;
        }
    });
    testing::RunThreads(kProducers, [&](int inProducer) {
        for (int i = 0; i < perProducer; ++i) {
            AllocatedFunctionPtr item = MakeAllocatedFunction([&said, inProducer, i] {
                said = {inProducer, i};
            });
            if (queue.Post(item.get())) item.release();
        }
    });
    consumer.join();
    EXPECT_EQ(outOfOrder, 0);
    // With 2500 items each, the last number is 2499; a smaller one would mean that the end of a
    // run was lost.
    for (int seen : last) EXPECT_EQ(seen, perProducer - 1);
}

TEST(ThreadSafeQueueTest, DestroyingTheQueueDestroysWhatItHoldsUnrun) {
    testing::Capture capture;
    bool ran = false;
    {
        Queue queue;
        for (int i = 0; i < 3; ++i) {
            AllocatedFunctionPtr item = MakeAllocatedFunction([token = capture.mToken, &ran] { ran = true; });
            ASSERT_TRUE(queue.Post(item.get()));
            item.release();
        }
        // Destroying the queue has to cope with a null entry among the real items.
        queue.Post(nullptr);
        // One reference is the capture's own and three belong to the queued functions.
        EXPECT_EQ(capture.mToken.use_count(), 4);
    }
    EXPECT_EQ(capture.mToken.use_count(), 1);
    EXPECT_FALSE(ran);
}

TEST(AllocatedFunctionTest, DestroyingReleasesTheCapturesAndIgnoresNull) {
    testing::Capture capture;
    AllocatedFunction* item = new AllocatedFunction([token = capture.mToken] {});
    EXPECT_EQ(capture.mToken.use_count(), 2);
    DestroyAllocatedFunction(item);
    EXPECT_EQ(capture.mToken.use_count(), 1);
    DestroyAllocatedFunction(nullptr);
}

}  // namespace
}  // namespace velmora::threads
