// Streams built and used on many threads at once: each thread's facets and number caches must
// not race with another's.
#include "velmora/TextStreams.h"

#include "tests/support/StressScale.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

constexpr int kRounds = testing::StressCount(4000);

// Returns the number of rounds that read back something else. Seeds lie 100000 apart, so threads
// write different numbers: seed 2 in round 5 gives 200005 and the half 100002.5, which a double
// holds exactly.
template <class Out, class In>
int RoundTrips(int inSeed) {
    int failures = 0;
    for (int i = 0; i < kRounds; ++i) {
        const long number = inSeed * 100000L + i;
        const double half = static_cast<double>(number) / 2;
        Out out;
        out.precision(17);
        out << number << " " << half << " " << std::boolalpha << (i % 2 == 0);
        In in(out.str());
        long readNumber = -1;
        double readHalf = -1;
        // Starts as the opposite of the flag written, so an extraction that stores nothing counts
        // as a failure.
        bool readFlag = i % 2 != 0;
        in >> readNumber >> readHalf >> std::boolalpha >> readFlag;
        failures += in.fail() || readNumber != number || readHalf != half || readFlag != (i % 2 == 0);
    }
    return failures;
}

TEST(TextStreamsConcurrencyTest, StreamsOnEightThreadsRoundTripNumbers) {
    constexpr int kThreads = 8;
    // Each thread writes only its own element, and the -1 exposes one that never reported.
    std::vector<int> failures(kThreads, -1);
    testing::RunThreads(kThreads, [&](int t) {
        failures[t] = RoundTrips<oUTF16StringStream, iUTF16StringStream>(t) +
                      RoundTrips<oUTF8StringStream, iUTF8StringStream>(t);
    });
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace velmora
