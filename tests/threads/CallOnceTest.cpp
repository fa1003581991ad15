/*
 * Checks that CallOnce runs a function once per flag and sets the flag to 1 only when the function
 * returns normally. The functions take no arguments, so they count their runs and failures in
 * globals that the tests reset first.
 */
#include "velmora/threads/CallOnce.h"

#include "tests/support/RecordingErrorManager.h"

#include <gtest/gtest.h>
#include <boost/thread/exceptions.hpp>

#include <stdexcept>

namespace velmora::threads {
namespace {

int gRuns = 0;
int gThrowsLeft = 0;

void Count() { ++gRuns; }

void ThrowRuntimeErrorFirst() {
    ++gRuns;
    // With one throw left the first run fails and brings the counter to 0, so the second run gets
    // through.
    if (gThrowsLeft-- > 0) throw std::runtime_error("first run fails");
}

void ThrowThreadResourceErrorFirst() {
    ++gRuns;
    if (gThrowsLeft-- > 0) throw boost::thread_resource_error();
}

TEST(CallOnceTest, RunsTheFunctionOnceAndSetsTheFlag) {
    gRuns = 0;
    long flag = 0;
    CallOnce(&Count, flag);
    EXPECT_EQ(flag, 1);
    CallOnce(&Count, flag);
    EXPECT_EQ(gRuns, 1);

    long otherFlag = 0;
    CallOnce(&Count, otherFlag);
    EXPECT_EQ(gRuns, 2);
}

TEST(CallOnceTest, AFunctionThatThrowsLeavesTheFlagAndRunsAgainNextTime) {
    struct ThrowCase {
        const char* mName;
        void (*mFunction)();
        // How many errors the manager must have recorded after the failed call: one for a thread
        // resource error, none for another exception.
        std::size_t mReported;
    };
    const ThrowCase cases[] = {
        {"RuntimeError", &ThrowRuntimeErrorFirst, 0},
        {"ThreadResourceError", &ThrowThreadResourceErrorFirst, 1},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.mName);
        testing::RecordingErrorManager manager;
        gRuns = 0;
        gThrowsLeft = 1;
        long flag = 0;
        EXPECT_ANY_THROW(CallOnce(c.mFunction, flag));
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(manager.ErrorCount(), c.mReported);
        CallOnce(c.mFunction, flag);
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(gRuns, 2);
    }
}

}  // namespace
}  // namespace velmora::threads
