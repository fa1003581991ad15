// The stored application folders from many threads at once: first queries racing each other
// and overrides, and first creations of the preferences folder racing each other.
#include "velmora/filesupport/CommonDirs.h"

#include "velmora/config/ClientIdentity.h"

#include "tests/support/StressScale.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

namespace velmora::filesupport {
namespace {

using velmora::testing::RunThreads;
using velmora::testing::StressCount;
using velmora::testing::StressThreads;

class WellKnownFoldersStressTest : public velmora::testing::TempDir {};

// A reader sees the default or one of the overrides whole, never a mix.
TEST_F(WellKnownFoldersStressTest, QueriesAndOverridesMeetOnlyWholeValues) {
    // Both paths are distinct from the default, which is recognised below by its folder name, so a
    // mixed value would match none of the three.
    const Dir first(u"/srv/first"_u16);
    const Dir second(u"/srv/second"_u16);
    std::atomic<int> torn{0};
    RunThreads(StressThreads(), [&](int inThread) {
        for (int round = 0; round < StressCount(2000); ++round) {
            // Threads 0, 4, 8 and so on write and the others read, so there is a writer even with
            // a single thread.
            if (inThread % 4 == 0) {
                commondirs::SetPluginsDirOverride(round % 2 == 0 ? first : second);
                // Every third round passes an empty Dir. Readers must not see that as an empty
                // path: their check requires a non-empty application folder at all times.
                commondirs::SetAppDirOverride(round % 3 == 0 ? Dir() : first);
            } else {
                const Dir plugins = commondirs::PluginsDir();
                const Dir app = Dir::AppDir();
                if (plugins.FullPath().empty() || app.FullPath().empty()) ++torn;
                if (plugins != first && plugins != second && plugins.GetName() != u"Plug-ins"_u16) ++torn;
                // Neither of these two is overridden here, so they must differ at every moment,
                // whatever the writers do.
                if (commondirs::UserPluginsDir() != commondirs::AllUserPluginsDir()) ++torn;
            }
        }
    });
    EXPECT_EQ(torn.load(), 0);
}

TEST_F(WellKnownFoldersStressTest, ThreadsCreatingThePreferencesFolderAllSucceed) {
    config::SetCompanyName(u"Company"_u16);
    config::SetClientName(u"Client"_u16);
    config::SetClientInternalVersion(u"1.0"_u16);
    // The path is built from the three names set above, so they must be set before the first
    // query.
    const Dir expected(Path("config/Company/Client/1.0"));
    std::atomic<int> failures{0};
    for (int round = 0; round < StressCount(100); ++round) {
        // Removing the top folder makes the threads create all three levels again in each round.
        // It happens between the runs, when none of them is querying.
        std::filesystem::remove_all(ConfigHome() / "Company");
        RunThreads(StressThreads(), [&](int) {
            // A throw counts as a failure just like a wrong path, so a thread that loses the race
            // to create a folder must still get the right answer.
            try {
                if (Dir::PrefDir() != expected) ++failures;
            } catch (...) {
                ++failures;
            }
        });
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(expected.Exists());
}

}  // namespace
}  // namespace velmora::filesupport
