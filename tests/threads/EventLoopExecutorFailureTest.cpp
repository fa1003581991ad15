#include "velmora/threads/AsyncExecutor.h"

#include "tests/support/ExecutorProbes.h"
#include "tests/support/RecordingErrorManager.h"
#include "tests/support/RefusingOperatorNew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>

namespace velmora::threads {
namespace {

// Each round refuses one more allocation of the start (on the creating thread or the loop
// thread): either the creation fails, or the executor works, or it has quit at once. Never
// does a call wait for a start that failed.
TEST(EventLoopExecutorFailureTest, AStartThatRunsOutOfMemoryNeverLeavesCallersWaiting) {
    const testing::RecordingErrorManager manager;
    // The window class is registered once per process and a failure is kept; register it first
    // so that the refusals reach the start itself.
    CreateAsyncEventLoopExecutor("first")->Quit();
    int quitAtOnce = 0;
    int working = 0;
    for (int succeeding = 0; succeeding < 80; ++succeeding) {
        SCOPED_TRACE(succeeding);
        boost::shared_ptr<AsyncEventLoopExecutor> loop;
        testing::RefuseNewAfter(succeeding);
        try {
            loop = CreateAsyncEventLoopExecutor("refused");
        } catch (const std::bad_alloc&) {
            testing::RefuseNewAfter(-1);
            continue;
        }
        const bool quit = loop->HasQuit();  // waits for the start, however it ended
        testing::RefuseNewAfter(-1);
        std::atomic<bool> ran{false};
        if (quit) {
            ++quitAtOnce;
            EXPECT_FALSE(loop->Execute([&ran] { ran = true; }, 0));
        } else {
            ++working;
            // Without its window (refused) the loop still takes work, for ProcessPending.
            testing::RunCounter runs;
            if (!loop->Execute([&runs] { runs.Hit(); }, 0)) loop->ProcessPending();
            EXPECT_TRUE(runs.WaitFor(1));
        }
        loop->Quit();
        loop->Join();
        EXPECT_FALSE(ran.load());
    }
    EXPECT_GT(quitAtOnce, 0);
    EXPECT_GT(working, 0);
}

}  // namespace
}  // namespace velmora::threads
