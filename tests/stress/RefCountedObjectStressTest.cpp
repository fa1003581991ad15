#include "velmora/utility/RefCountedObject.h"

#include "tests/support/StressScale.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace velmora::utility {
namespace {

constexpr int kCopiesPerThread = 64;

class Counted : public RefCountedObject {
public:
    explicit Counted(std::atomic<int>* inDestroyed) : mDestroyed(inDestroyed) {}
    ~Counted() override { mDestroyed->fetch_add(1); }

private:
    std::atomic<int>* mDestroyed;
};
using Pointer = boost::intrusive_ptr<Counted>;

// Each round hands one object to every thread, which copy and drop their pointers at once; the
// last release, on whichever thread, must delete it exactly once.
TEST(RefCountedObjectStressTest, ConcurrentAddAndReleaseDeletesExactlyOnce) {
    const int threads = testing::StressThreads();
    const int rounds = testing::StressCount(4000);
    std::atomic<int> destroyed{0};
    for (int round = 0; round < rounds; ++round) {
        std::vector<Pointer> held(threads, Pointer(new Counted(&destroyed)));
        testing::RunThreads(threads, [&](int inThread) {
            std::vector<Pointer> copies(kCopiesPerThread, held[inThread]);
            held[inThread].reset();
            copies.clear();
        });
        ASSERT_EQ(destroyed.load(), round + 1);
    }
}

}  // namespace
}  // namespace velmora::utility
