// Readers of a GuardedPointer never outlive the Set that replaces what they read: the writer
// deletes the old object as soon as Set returns, and the sanitizers watch the readers.
#include "velmora/threads/GuardedPointer.h"

#include "tests/support/StressScale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace velmora::threads {
namespace {

struct Payload {
    explicit Payload(long inValue) : mValue(inValue), mCheck(~inValue) {}
    long mValue;
    long mCheck;
};

TEST(GuardedPointerStressTest, ReadersNeverSeeAnObjectThatSetHasReplaced) {
    GuardedPointer<Payload*> published(new Payload(0));
    std::atomic<bool> writing{true};
    std::atomic<long> torn{0};
    std::atomic<long> reads{0};
    std::atomic<int> readersIn{0};

    const int readerCount = testing::StressThreads() - 1;
    std::vector<std::thread> readers;
    for (int t = 0; t < readerCount; ++t) {
        readers.emplace_back([&, t] {
            long seen = 0;
            bool counted = false;
            while (writing.load(std::memory_order_relaxed)) {
                // Most readers only try, as the allocator's fast paths do; one also blocks.
                GuardedPointer<Payload*>::ReadAccess access = t == 0 ? GuardedPointer<Payload*>::ReadAccess(published, true)
                                                                     : GuardedPointer<Payload*>::ReadAccess(published);
                if (Payload* payload = access.Get()) {
                    if (payload->mCheck != ~payload->mValue || payload->mValue < seen) ++torn;
                    seen = payload->mValue;
                    ++reads;
                    if (!counted) {
                        counted = true;
                        ++readersIn;
                    }
                }
            }
        });
    }

    // Every reader is at work before the first Set, however late the scheduler starts it.
    while (readersIn.load() < readerCount) std::this_thread::yield();
    const int sets = testing::StressCount(20000);
    Payload* current = nullptr;
    {
        GuardedPointer<Payload*>::ReadAccess access(published, true);
        current = access.Get();
    }
    for (int i = 1; i <= sets; ++i) {
        Payload* next = new Payload(i);
        published.Set(next);
        delete current;  // no reader can hold it any more
        current = next;
    }
    writing = false;
    for (std::thread& reader : readers) reader.join();
    delete current;
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GE(reads.load(), readerCount);
}

}  // namespace
}  // namespace velmora::threads
