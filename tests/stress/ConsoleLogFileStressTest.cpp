// Many threads tracing into the console log file at once, their entries written together: every
// trace of a batch that cannot be written fails, and every entry that can lands whole, once, in
// its thread's order.
#include "velmora/console/ConsoleLogFile.h"
#include "velmora/debug/TraceManager.h"
#include "velmora/filesupport/ByteStream.h"

#include "tests/support/FileSystemFaults.h"
#include "tests/support/PrefDirFiles.h"
#include "tests/support/StressScale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace velmora {
namespace {

class ConsoleLogFileStressTest : public testing::PrefDirFiles {
protected:
    ~ConsoleLogFileStressTest() override { console::ConsoleLogFile::Terminate(); }
};

TEST_F(ConsoleLogFileStressTest, EveryTraceOfABatchThatFailsRaises) {
    WritePref("No Client Name Log.txt", "");
    debug::Trace("open\r\n");
    const int threads = testing::StressThreads();
    const int rounds = testing::StressCount(400);
    std::atomic<int> raised{0};
    {
        testing::ScopedFault diskFull(platform::fs::Call::kWrite, ENOSPC);
        testing::RunThreads(threads, [&](int) {
            for (int i = 0; i < rounds; ++i) {
                try {
                    debug::Trace("lost\r\n");
                } catch (const filesupport::io_error&) {
                    raised.fetch_add(1);
                }
            }
        });
    }
    EXPECT_EQ(raised.load(), threads * rounds);

    testing::RunThreads(threads, [&](int inThread) {
        for (int i = 0; i < rounds; ++i)
            debug::Trace(("T" + std::to_string(inThread) + " " + std::to_string(i) + "\r\n").c_str());
    });
    console::ConsoleLogFile::Terminate();

    const std::string log = ReadPref("No Client Name Log.txt");
    static const std::regex kEntry("Ticks = \\d+      (T(\\d+) (\\d+)|open)\r\n");
    std::map<int, int> next;
    std::size_t lines = 0;
    for (auto at = std::sregex_iterator(log.begin(), log.end(), kEntry); at != std::sregex_iterator(); ++at) {
        ++lines;
        if (!(*at)[2].matched) continue;
        const int thread = std::stoi((*at)[2]);
        // One after the other: no entry lost, doubled or overtaken by a later one of its thread.
        EXPECT_EQ(std::stoi((*at)[3]), next[thread]++) << "thread " << thread;
    }
    EXPECT_EQ(lines, static_cast<std::size_t>(threads * rounds + 1));
    EXPECT_EQ(log.find("lost"), std::string::npos);
}

}  // namespace
}  // namespace velmora
