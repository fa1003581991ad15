#include "velmora/utility/RefCountedObject.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace velmora::utility {
namespace {

#if defined(VELMORA_WITH_TSAN) || defined(VELMORA_WITH_ASAN)
constexpr int kRounds = 200;
#else
constexpr int kRounds = 2000;
#endif
constexpr int kThreads = 8;
constexpr int kCopiesPerThread = 64;

class Counted : public RefCountedObject {
public:
    explicit Counted(std::atomic<int>* inDestroyed) : mDestroyed(inDestroyed) {}
    ~Counted() override { mDestroyed->fetch_add(1); }

private:
    std::atomic<int>* mDestroyed;
};

// Each round hands one object to eight threads that copy and drop their pointers at once; the
// last release, on whichever thread, must delete it exactly once.
TEST(RefCountedObjectStressTest, ConcurrentAddAndReleaseDeletesExactlyOnce) {
    std::atomic<int> destroyed{0};
    for (int round = 0; round < kRounds; ++round) {
        boost::intrusive_ptr<Counted> shared(new Counted(&destroyed));
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        threads.reserve(kThreads);
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([held = shared, &ready]() mutable {
                ready.fetch_add(1);
                while (ready.load() < kThreads) std::this_thread::yield();
                std::vector<boost::intrusive_ptr<Counted>> copies(kCopiesPerThread, held);
                held.reset();
                copies.clear();
            });
        }
        shared.reset();
        for (std::thread& thread : threads) thread.join();
        ASSERT_EQ(destroyed.load(), round + 1);
    }
}

}  // namespace
}  // namespace velmora::utility
