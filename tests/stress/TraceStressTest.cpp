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
#include <thread>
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

// One writer walks the settings of "Raced" through a fixed list of states by the three ways
// they change: the category setter, the master setter, and a reload of an edited store file.
// Every answer readers get must be that of a state in force at some moment of their call: from
// the last state completed before it to the last one begun after it.
TEST_F(TraceStressTest, AnswersFollowEveryKindOfChange) {
    struct State {
        std::int32_t mMaster;
        bool mEnabled;
        std::int32_t mVolume;
    };
    const int changes = testing::StressCount(600);
    std::vector<State> states{{10, true, 5}};
    for (int i = 1; i <= changes; ++i) {
        State next = states.back();
        if (i % 3 == 0) {
            next.mVolume = 1 + (i * 7) % 8;
        } else if (i % 3 == 1) {
            next.mMaster = 2 + (i * 5) % 9;
        } else {
            next.mEnabled = (i / 3) % 4 != 0;
            next.mVolume = (i * 3) % 9;
        }
        states.push_back(next);
    }
    const UTF8String raced = U8("Raced");
    // The reloads bring in the file as written here, which the library must not overwrite.
    debug::SetDisableFileWrites(true);
    WritePref("Trace Database.txt", "Master\t1\t10\r\nRaced\t1\t5\r\n");
    ASSERT_EQ(debug::GetMasterTraceVolume(), 10);
    ASSERT_EQ(debug::GetTraceVolume(raced), 5);

    std::atomic<int> begun{0};
    std::atomic<int> completed{0};
    std::atomic<bool> done{false};
    std::atomic<long> asked{0};
    std::atomic<long> wrong{0};
    const int readers = testing::StressThreads() - 1;
    testing::RunThreads(readers + 1, [&](int inThread) {
        if (inThread == readers) {
            for (int i = 1; i <= changes; ++i) {
                const State& next = states[static_cast<std::size_t>(i)];
                if (i % 3 == 2) {
                    const std::string line = std::string(next.mEnabled ? "1" : "0") + "\t" + std::to_string(next.mVolume);
                    WritePref("Trace Database.txt", "Master\t1\t10\r\nRaced\t" + line + "\r\n");
                }
                begun.store(i);
                if (i % 3 == 0) {
                    debug::SetTraceVolume(raced, next.mVolume);
                } else if (i % 3 == 1) {
                    debug::SetMasterTraceVolume(next.mMaster);
                } else {
                    debug::ShutdownTraceManager();
                }
                completed.store(i);
                // Each state stands alone through some answers of every reader, so that an
                // answer lagging behind has no later state to hide behind.
                const long enough = asked.load() + 4 * readers;
                while (asked.load() < enough) std::this_thread::yield();
            }
            done.store(true);
            return;
        }
        for (std::int32_t volume = inThread % 10; !done.load(); volume = (volume + 3) % 10) {
            const int from = completed.load();
            const bool answer = debug::TraceEnabled(raced, volume, true);
            const int to = begun.load();
            bool possible = false;
            for (int s = from; s <= to && !possible; ++s) {
                const State& state = states[static_cast<std::size_t>(s)];
                possible = answer == (volume <= state.mMaster && state.mEnabled && volume <= state.mVolume);
            }
            if (!possible) wrong.fetch_add(1);
            asked.fetch_add(1);
        }
    });
    EXPECT_EQ(wrong.load(), 0) << "of " << asked.load() << " answers";
    EXPECT_EQ(debug::GetMasterTraceVolume(), states.back().mMaster);
    debug::SetDisableFileWrites(false);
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
