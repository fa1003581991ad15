// Many posters and waiters on one port, in rounds that let every waiter fall asleep before the
// next burst wakes them, and with the port closed under them.
#include "platform/CompletionPort.h"

#include "tests/support/StressScale.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace velmora::platform {
namespace {

// An item names its poster and its place in that poster's run; never dereferenced, never null.
constexpr std::uintptr_t kPerPoster = 1 << 20;
// The added 1 keeps item 0 of poster 0 from being null. Numbers must stay below kPerPoster, or
// they run into the next poster's range: poster 1, number 0 is 1048577, right after poster 0's
// last item.
void* ItemOf(int inPoster, int inNumber) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(inPoster) * kPerPoster + inNumber + 1);
}
// Undoes ItemOf, taking off the 1 first: 1048577 becomes 1048576, and divided by kPerPoster that
// is poster 1, with remainder 0 as its number.
int PosterOf(void* inItem) {
    return static_cast<int>((reinterpret_cast<std::uintptr_t>(inItem) - 1) / kPerPoster);
}
int NumberOf(void* inItem) {
    return static_cast<int>((reinterpret_cast<std::uintptr_t>(inItem) - 1) % kPerPoster);
}

// What one waiter took: how often, and whether each poster's items came in that poster's order.
struct Taken {
    // The last number taken from each poster; -1 lets number 0 count as in order.
    std::vector<int> mLast;
    int mCount = 0;
    int mOutOfOrder = 0;
    explicit Taken(int inPosters) : mLast(static_cast<std::size_t>(inPosters), -1) {}
    // Takes no lock, since each waiter adds only to its own Taken.
    void Add(void* inItem) {
        int& last = mLast[static_cast<std::size_t>(PosterOf(inItem))];
        // Gaps are fine, because other waiters take the items between. An equal number is an item
        // handed out twice, a smaller one was overtaken.
        if (NumberOf(inItem) <= last) ++mOutOfOrder;
        last = NumberOf(inItem);
        ++mCount;
    }
};

TEST(CompletionPortStressTest, BurstsAfterEveryWaiterSleptAreTakenOnceEachInPostOrder) {
    constexpr int kPosters = 4;
    const int waiters = testing::StressThreads();
    const int rounds = testing::StressCount(200);
    const int perRound = 50;
    CompletionPort port;
    std::atomic<int> taken{0};
    std::atomic<bool> over{false};
    std::vector<Taken> results(static_cast<std::size_t>(waiters), Taken(kPosters));
    std::atomic<int> roundsStarted{0};
    // Threads below waiters take items; the last four post, and the first of those, poster 0, also
    // paces the rounds.
    testing::RunThreads(waiters + kPosters, [&](int inThread) {
        if (inThread < waiters) {
            // Half wait without end, half in short spells that keep timing out while idle.
            const long timeout = inThread % 2 == 0 ? -1 : 1 + inThread % 3;
            Taken& mine = results[static_cast<std::size_t>(inThread)];
            void* item = nullptr;
            while (!over.load()) {
                if (port.Get(item, timeout) && item != nullptr) {
                    mine.Add(item);
                    ++taken;
                }
            }
            return;
        }
        const int poster = inThread - waiters;
        for (int round = 0; round < rounds; ++round) {
            if (poster == 0) {
                // The round starts once everything is taken and every waiter sleeps.
                while (taken.load() < round * kPosters * perRound ||
                       impl::CompletionPortAccess::Sleepers(port) < waiters)
                    std::this_thread::yield();
                // Lets the other posters into this round. Poster 0 gets here only after all items
                // of earlier rounds are taken, so no poster can still be busy with an old round.
                roundsStarted.store(round + 1);
            } else {
                while (roundsStarted.load() <= round) std::this_thread::yield();
            }
            // Numbers run on from round to round, item 5 of round 2 being 105, so the order check
            // also spans rounds.
            for (int i = 0; i < perRound; ++i) ASSERT_TRUE(port.Post(ItemOf(poster, round * perRound + i)));
        }
        if (poster == 0) {
            while (taken.load() < rounds * kPosters * perRound) std::this_thread::yield();
            // Set before the port is closed, so that a waiter without a timeout, which only Close
            // can still wake, finds the loop over when its Get returns.
            over.store(true);
            // Everything posted has been counted as taken by now, so Close must have nothing to
            // hand back.
            EXPECT_TRUE(port.Close().empty());
        }
    });
    int count = 0;
    for (const Taken& result : results) {
        EXPECT_EQ(result.mOutOfOrder, 0);
        count += result.mCount;
    }
    EXPECT_EQ(count, rounds * kPosters * perRound);
}

TEST(CompletionPortStressTest, ClosingAmidPostsAndWaitsLosesAndRepeatsNothing) {
    const int posters = testing::StressThreads() / 2;
    const int waiters = testing::StressThreads() / 2;
    const int perPoster = testing::StressCount(20000);
    for (int attempt = 0; attempt < 5; ++attempt) {
        CompletionPort port;
        // One counter for each item that could be posted, at poster * perPoster + number: with
        // 20000 per poster, number 5 of poster 2 is at 40005.
        std::vector<std::atomic<int>> seen(static_cast<std::size_t>(posters) *
                                           static_cast<std::size_t>(perPoster));
        // How many posts of each poster the port took. A poster stops at its first refusal, so
        // these are exactly its numbers from 0 up to this count.
        std::vector<int> accepted(static_cast<std::size_t>(posters), 0);
        std::atomic<int> takenCount{0};
        std::atomic<bool> closed{false};
        std::vector<void*> handedBack;
        testing::RunThreads(posters + waiters + 1, [&](int inThread) {
            if (inThread < posters) {
                int& mine = accepted[static_cast<std::size_t>(inThread)];
                while (mine < perPoster && port.Post(ItemOf(inThread, mine))) ++mine;
            } else if (inThread < posters + waiters) {
                const long timeout = inThread % 2 == 0 ? -1 : 2;
                void* item = nullptr;
                while (!closed.load()) {
                    // Between Close and the store to closed a waiter may come round again, so Get
                    // on a closed port must return false and not block.
                    if (!port.Get(item, timeout)) continue;
                    ++seen[static_cast<std::size_t>(PosterOf(item)) * perPoster + NumberOf(item)];
                    ++takenCount;
                }
            } else {
                while (takenCount.load() < perPoster / 2) std::this_thread::yield();
                // Closes once half of one poster's run is taken, which puts the close amid posts
                // and waits. Items accepted but not yet taken come back here and are counted below
                // like taken ones.
                handedBack = port.Close();
                closed.store(true);
            }
        });
        for (void* item : handedBack)
            ++seen[static_cast<std::size_t>(PosterOf(item)) * perPoster + NumberOf(item)];
        int wrong = 0;
        for (int poster = 0; poster < posters; ++poster) {
            for (int i = 0; i < perPoster; ++i) {
                // With 7 posts accepted, numbers 0 to 6 must have been seen once, by a waiter or
                // in what Close returned, and number 7 onwards not at all.
                const int expected = i < accepted[static_cast<std::size_t>(poster)] ? 1 : 0;
                if (seen[static_cast<std::size_t>(poster) * perPoster + i].load() != expected) ++wrong;
            }
        }
        ASSERT_EQ(wrong, 0) << "attempt " << attempt;
    }
}

TEST(CompletionPortStressTest, ThreadsOfIdlePriorityCrowdedOnOneProcessorLoseAndRepeatNothing) {
    // A thread of idle priority that holds one of the port's locks gets the processor back only
    // now and then, so the others' wait for that lock goes past spinning and yielding to sleep.
    const int threads = testing::StressThreads();
    const int perThread = testing::StressCount(20000);
    CompletionPort port;
    std::vector<std::atomic<int>> seen(static_cast<std::size_t>(threads) *
                                       static_cast<std::size_t>(perThread));
    cpu_set_t processors;
    ASSERT_EQ(sched_getaffinity(0, sizeof(processors), &processors), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    // Picks the first processor this process may run on; processor 0 need not be among them, and
    // pinning to one outside the set fails.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &processors)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    // Called by all the threads at once and later for the leftovers, hence the atomic counters.
    const auto count = [&](void* inItem) {
        ++seen[static_cast<std::size_t>(PosterOf(inItem)) * perThread + NumberOf(inItem)];
    };
    testing::RunThreads(threads, [&](int inThread) {
        // A pid of 0 means the calling thread, so each worker pins itself.
        ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
        if (inThread % 2 == 1) {
            // SCHED_IDLE accepts only a static priority of 0, which the empty braces give.
            const sched_param none{};
            ASSERT_EQ(sched_setscheduler(0, SCHED_IDLE, &none), 0);
        }
        void* item = nullptr;
        for (int i = 0; i < perThread; ++i) {
            ASSERT_TRUE(port.Post(ItemOf(inThread, i)));
            // May take another thread's item or none at all. With at most one item taken for each
            // one posted, some can remain for Close to return.
            if (port.Get(item, 0)) count(item);
        }
    });
    for (void* item : port.Close()) count(item);
    int wrong = 0;
    // A count of 0 is a lost item, 2 or more a repeated one.
    for (const std::atomic<int>& times : seen) wrong += times.load() != 1 ? 1 : 0;
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace velmora::platform
