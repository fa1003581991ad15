// Many threads in the trace manager, the log file and the debug database at once: no message is
// turned away because another thread is inside, no log entry is torn or lost while the log is
// closed and reopened, and no setting is lost from the stores.
#include "velmora/console/ConsoleLogFile.h"
#include "velmora/debug/DebugDatabase.h"
#include "velmora/debug/TraceManager.h"

#include "tests/support/PrefDirFiles.h"
#include "tests/support/RecordingTraceHandler.h"
#include "tests/support/StressScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <list>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace velmora {
namespace {

UTF8String U8(const std::string& inText) { return UTF8String(inText.begin(), inText.end()); }

class TraceStressTest : public testing::PrefDirFiles {};

TEST_F(TraceStressTest, ThreadsTracingAtOnceAllGetTheirLinesOut) {
    testing::RecordingTraceHandler traces;
    const int threads = testing::StressThreads();
    const int rounds = testing::StressCount(400);
    std::atomic<int> refused{0};
    testing::RunThreads(threads, [&](int inThread) {
        const UTF8String own = U8("Thread" + std::to_string(inThread));
        for (int i = 0; i < rounds; ++i) {
            // A shared category, a category of this thread's own, and changes to both.
            for (const UTF8String& category : {U8("Shared"), own}) {
                if (debug::TraceEnabled(category, 1, true)) {
                    debug::Trace((std::to_string(inThread) + " " + std::to_string(i)).c_str());
                } else {
                    refused.fetch_add(1);
                }
            }
            if (i % 50 == 0) debug::SetTraceVolume(own, 2 + i % 3);
            if (i % 97 == 0) {
                std::list<UTF8String> names;
                debug::GetTraceCategories(names);
            }
        }
    });
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(traces.Texts().size(), static_cast<std::size_t>(threads * rounds * 2));

    std::list<UTF8String> names;
    debug::GetTraceCategories(names);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(threads + 2));
    debug::ShutdownTraceManager();
    const std::string store = ReadPref("Trace Database.txt");
    for (int t = 0; t < threads; ++t) EXPECT_NE(store.find("Thread" + std::to_string(t) + "\t1\t"), std::string::npos);
}

TEST_F(TraceStressTest, LogEntriesStayWholeWhileTheLogIsClosedAndReopened) {
    WritePref("No Client Name Log.txt", "");
    const int threads = testing::StressThreads();
    const int rounds = testing::StressCount(300);
    testing::RunThreads(threads + 1, [&](int inThread) {
        if (inThread == threads) {
            // The host's shutdown, racing the traces of the others.
            for (int i = 0; i < rounds / 10; ++i) console::ConsoleLogFile::Terminate();
            return;
        }
        for (int i = 0; i < rounds; ++i) debug::Trace(("T" + std::to_string(inThread) + " " + std::to_string(i) + "\r\n").c_str());
    });
    console::ConsoleLogFile::Terminate();

    const std::string log = ReadPref("No Client Name Log.txt");
    static const std::regex kPiece(
        "Log file created: [^\r\n]+\r\n-+\r\n|-+\r\nLog file closed: [^\r\n]+\r\n\r\n|Ticks = \\d+      (T\\d+ \\d+)\r\n");
    std::multiset<std::string> entries;
    auto at = log.cbegin();
    for (std::smatch match; std::regex_search(at, log.cend(), match, kPiece); at = match.suffix().first) {
        ASSERT_EQ(match.prefix().length(), 0) << "torn at byte " << (at - log.cbegin());
        if (match[1].matched) entries.insert(match[1]);
    }
    EXPECT_EQ(at, log.cend());
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(threads * rounds));
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < rounds; i += 37) EXPECT_EQ(entries.count("T" + std::to_string(t) + " " + std::to_string(i)), 1u);
    }
    // Rotated once, at the first opening, although the log was opened many times.
    EXPECT_EQ(ReadPref("No Client Name Log-last.txt"), "");
}

TEST_F(TraceStressTest, DebugDatabaseKeepsEveryThreadsEntries) {
    const int threads = testing::StressThreads();
    const int rounds = testing::StressCount(50);
    testing::RunThreads(threads, [&](int inThread) {
        debug::DebugDatabase& database = debug::DebugDatabase::Instance();
        for (int i = 0; i < rounds; ++i) {
            const UTF8String key = U8("t" + std::to_string(inThread) + "." + std::to_string(i % 5));
            database.SetEntry(key, U8(std::to_string(i)));
            EXPECT_FALSE(debug::GetBoolEntry(U8("assert.enabled"), false));
            EXPECT_TRUE(database.HasEntry(key));
        }
    });
    std::list<UTF8String> keys;
    debug::DebugDatabase::Instance().GetDebugKeys(keys);
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(threads * std::min(rounds, 5) + 1));
    const std::string file = ReadPref("Debug Database.txt");
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), static_cast<long>(keys.size()));
}

}  // namespace
}  // namespace velmora
