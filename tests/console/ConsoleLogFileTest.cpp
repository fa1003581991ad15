// The console log file through the default trace handler: opened only when it exists, moved
// aside once per process without ever losing the old log, with its header, tick stamps and
// footer.
#include "velmora/console/ConsoleLogFile.h"

#include "velmora/config/ClientIdentity.h"
#include "velmora/debug/TraceManager.h"
#include "velmora/filesupport/ByteStream.h"
#include "velmora/utility/UTFConversion.h"
#include "platform/Clock.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/PrefDirFiles.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <regex>
#include <string>

namespace velmora::console {
namespace {

// Atomic because a test may trace from a second thread while the clock is this variable.
std::atomic<std::uint32_t> gNow{0};
std::uint32_t FakeNow() { return gNow.load(); }

// The log with each header and footer replaced by "[created]" and "[closed]", once their dash
// lines were found as long as their text.
std::string Shape(const std::string& inLog) {
    // Groups 1 and 2 are the header's time and dashes, groups 3 and 4 the footer's dashes and
    // time. One alternative matches at a time, so group 1 tells which kind of block was found.
    static const std::regex kBlock(
        "Log file created: ([^\r\n]+)\r\n(-+)\r\n|(-+)\r\nLog file closed: ([^\r\n]+)\r\n\r\n");
    std::string shape;
    auto at = inLog.cbegin();
    // Each round goes on behind the block just found. The text before a block is copied unchanged,
    // so stray characters between blocks still show in the result.
    for (std::smatch match; std::regex_search(at, inLog.cend(), match, kBlock); at = match.suffix().first) {
        shape.append(match.prefix().first, match.prefix().second);
        if (match[1].matched) {
            // The dash count includes the two characters of the line break after the text: a time
            // of 10 characters needs 18 + 10 + 2 = 30 dashes. The footer's text is followed by two
            // line breaks, hence 4 there.
            EXPECT_EQ(match[2].length(), std::string("Log file created: ").size() + match[1].length() + 2);
            shape += "[created]";
        } else {
            EXPECT_EQ(match[3].length(), std::string("Log file closed: ").size() + match[4].length() + 4);
            shape += "[closed]";
        }
    }
    // What follows the last block, such as the entries of a log still open, is kept too.
    return shape.append(at, inLog.cend());
}

class ConsoleLogFileTest : public testing::PrefDirFiles {
protected:
    ConsoleLogFileTest() {
        // The clock gets its start value before it is installed. Stamps count from the making of
        // the instance, so a trace at 1000 is stamped 0.
        gNow = 1000;
        platform::testing::SetTickCountSource(&FakeNow);
    }
    // Derived destructors run before the base's, so the log is closed before PrefDirFiles is torn
    // down. The fake clock stays installed until Terminate is done.
    ~ConsoleLogFileTest() override {
        ConsoleLogFile::Terminate();
        platform::testing::SetTickCountSource(nullptr);
    }

    static constexpr const char* kLog = "No Client Name Log.txt";
    static constexpr const char* kLast = "No Client Name Log-last.txt";
};

TEST_F(ConsoleLogFileTest, WithoutTheLogNothingIsCreated) {
    debug::Trace("abc\r\n");
    ConsoleLogFile::Terminate();
    debug::Trace("def\r\n");
    EXPECT_TRUE(Names(PrefPath("")).empty());
}

TEST_F(ConsoleLogFileTest, FirstTraceMovesTheLogAsideAndStartsANewOne) {
    WritePref(kLog, "old");
    WritePref(kLast, "older");
    // Makes the instance at tick 1000, so the trace at 1234 is stamped 1234 - 1000 = 234. Without
    // this call the trace itself would make the instance and the stamp would be 0.
    ConsoleLogFile::GetInstance();
    gNow = 1234;
    debug::Trace("abc");
    // The old log took the place of "older": one earlier log is kept, not a series.
    EXPECT_EQ(ReadPref(kLast), "old");
    EXPECT_EQ(Shape(ReadPref(kLog)), "[created]Ticks = 234      abc");

    ConsoleLogFile::Terminate();
    EXPECT_EQ(Shape(ReadPref(kLog)), "[created]Ticks = 234      abc[closed]");
    EXPECT_EQ(ReadPref(kLast), "old");
}

TEST_F(ConsoleLogFileTest, TicksWrapAsThirtyTwoBitCounts) {
    WritePref(kLog, "");
    gNow = 0xFFFFFFF0u;
    ConsoleLogFile* log = ConsoleLogFile::GetInstance();
    // The difference is taken modulo 2^32: 0x10 - 0xFFFFFFF0 = 0x20, which is 32.
    gNow = 0x10u;
    log->WriteToLog("x"_u8, true);
    // An empty entry writes nothing, not even the stamp it asks for. The entry after it passes
    // false and goes in without a stamp, so "x" and "y" end up side by side.
    log->WriteToLog(""_u8, true);
    log->WriteToLog("y"_u8, false);
    EXPECT_EQ(Shape(ReadPref(kLog)), "[created]Ticks = 32      xy");
}

TEST_F(ConsoleLogFileTest, AFailedMoveKeepsTheOldLogAndAppendsToIt) {
    WritePref(kLog, "old\r\n");
    // A folder with a file in it holds the name the old log should move to, so the move cannot
    // succeed.
    MakeFolder(PrefPath(kLast));
    WritePref(std::string(kLast) + "/inside", "kept");
    debug::Trace("abc\r\n");
    ConsoleLogFile::Terminate();
    // Written between the old text and the new header when a log that could not be moved is
    // continued.
    const std::string separator = "\r\n" + std::string(72, '=') + "\r\n";
    EXPECT_EQ(Shape(ReadPref(kLog)), "old\r\n" + separator + "[created]Ticks = 0      abc\r\n[closed]");
    EXPECT_EQ(ReadPref(std::string(kLast) + "/inside"), "kept");
}

TEST_F(ConsoleLogFileTest, AHeaderThatCannotBeWrittenLeavesTheLogFreeForTheNextTrace) {
    WritePref(kLog, "old");
    {
        // Writes fail with ENOSPC until the inner scope ends, so the next trace finds a working
        // disk again.
        testing::ScopedFault diskFull(platform::fs::Call::kWrite, ENOSPC);
        EXPECT_THROW(debug::Trace("lost"), filesupport::io_error);
    }
    // The failed attempt must not keep the log open (and locked) behind the next one.
    EXPECT_NO_THROW(debug::Trace("kept"));
    ConsoleLogFile::Terminate();
    // The move was done before the header failed. A second move at the next trace would have put
    // the failed attempt's file over "old".
    EXPECT_EQ(ReadPref(kLast), "old");
    EXPECT_EQ(Shape(ReadPref(kLog)), "[created]Ticks = 0      kept[closed]");
}

TEST_F(ConsoleLogFileTest, AnEntryThatCannotBeWrittenFailsItsTraceOnly) {
    WritePref(kLog, "");
    debug::Trace("one");
    {
        testing::ScopedFault diskFull(platform::fs::Call::kWrite, ENOSPC);
        EXPECT_THROW(debug::Trace("lost"), filesupport::io_error);
    }
    debug::Trace("two");
    ConsoleLogFile::Terminate();
    // There is one header and no trace of "lost", not even its stamp: the log stayed open over the
    // failure and "two" simply follows "one".
    EXPECT_EQ(Shape(ReadPref(kLog)), "[created]Ticks = 0      oneTicks = 0      two[closed]");
}

TEST_F(ConsoleLogFileTest, AThreadCancelledAsItTracesIsCancelledOnceItsEntryIsWritten) {
    WritePref(kLog, "");
    debug::Trace("one");
    pthread_t thread;
    const auto traceCancelled = [](void*) -> void* {
        // Pending from the start, so the write is the first point where it could be acted on;
        // the write may carry other threads' entries too.
        pthread_cancel(pthread_self());
        debug::Trace("cancelled");
        // The request is still pending when Trace returns and takes effect here. If it had been
        // lost, the thread would return null and the check of the join result would fail.
        pthread_testcancel();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, nullptr, traceCancelled, nullptr), 0);
    void* result = nullptr;
    ASSERT_EQ(pthread_join(thread, &result), 0);
    EXPECT_EQ(result, PTHREAD_CANCELED);
    // A trace from another thread still gets through, so the cancelled thread left nothing locked
    // behind it.
    debug::Trace("two");
    ConsoleLogFile::Terminate();
    EXPECT_EQ(Shape(ReadPref(kLog)),
              "[created]Ticks = 0      oneTicks = 0      cancelledTicks = 0      two[closed]");
}

TEST_F(ConsoleLogFileTest, AfterTerminateTheSameLogIsAppendedTo) {
    WritePref(kLog, "old");
    debug::Trace("one");
    ConsoleLogFile::Terminate();
    // The second call finds no instance and adds no second footer.
    ConsoleLogFile::Terminate();
    // The next trace makes a new instance at 1005, so its stamp is 0; a start kept from the first
    // instance would give 5.
    gNow = 1005;
    debug::Trace("two");
    ConsoleLogFile::Terminate();
    // The new header follows the old footer directly, without the line of '=' that a failed move
    // brings.
    EXPECT_EQ(Shape(ReadPref(kLog)), "[created]Ticks = 0      one[closed][created]Ticks = 0      two[closed]");
    EXPECT_EQ(ReadPref(kLast), "old");
}

TEST_F(ConsoleLogFileTest, TheDefaultNameReplacesTheClientName) {
    // Must come before the first trace, which picks the file by this name.
    ConsoleLogFile::SetDefaultLogFileName(u"Host"_u16);
    WritePref(kLog, "client");
    WritePref("Host Log.txt", "host");
    debug::Trace("abc");
    EXPECT_EQ(ReadPref(kLog), "client");
    EXPECT_EQ(ReadPref("Host Log-last.txt"), "host");
    EXPECT_EQ(Shape(ReadPref("Host Log.txt")), "[created]Ticks = 0      abc");

    UTF16String path;
    // With true the path is that of the log moved aside, not of the one being written.
    EXPECT_TRUE(ConsoleLogFile::GetInstance()->GetLogFilePath(path, true));
    EXPECT_EQ(utility::UTF16to8(path), utility::UTF16to8(testing::WidenAscii(Native(PrefPath("Host Log-last.txt")).string())));
    EXPECT_TRUE(ConsoleLogFile::GetInstance()->Exists());
}

TEST_F(ConsoleLogFileTest, OpenLogFileClosesTheLogAndStartsAnother) {
    WritePref(kLog, "");
    ConsoleLogFile* log = ConsoleLogFile::GetInstance();
    log->WriteToLog("first"_u8, false);
    WritePref("elsewhere.txt", "replaced");
    const UTF8String elsewhere = utility::UTF16to8(testing::WidenAscii(Native(PrefPath("elsewhere.txt")).string()));
    // The named file is started afresh: its text "replaced" is gone from the check below. The log
    // open until now gets its footer.
    EXPECT_TRUE(log->OpenLogFile(elsewhere));
    log->WriteToLog("second"_u8, false);
    EXPECT_EQ(Shape(ReadPref(kLog)), "[created]first[closed]");
    EXPECT_EQ(Shape(ReadPref("elsewhere.txt")), "[created]second");

    // A log that cannot be made leaves none open: nothing is written until the next one.
    const UTF8String nowhere = utility::UTF16to8(testing::WidenAscii(Native("missing/log.txt").string()));
    // The folder "missing" does not exist, so no file can be made there. The log open before is
    // closed all the same, as its footer below shows.
    EXPECT_FALSE(log->OpenLogFile(nowhere));
    EXPECT_FALSE(log->Exists());
    log->WriteToLog("lost"_u8, false);
    EXPECT_EQ(Shape(ReadPref("elsewhere.txt")), "[created]second[closed]");
    // Closing is allowed when no log is open.
    log->CloseLogFile();
}

TEST_F(ConsoleLogFileTest, TheInstanceIsMadeAgainAfterTerminate) {
    ConsoleLogFile* first = ConsoleLogFile::GetInstance();
    EXPECT_EQ(ConsoleLogFile::mInstance, first);
    EXPECT_FALSE(first->Exists());
    ConsoleLogFile::Terminate();
    EXPECT_EQ(ConsoleLogFile::mInstance, nullptr);
    // Compared with null and not with first, because the new object may get the address of the
    // freed one.
    EXPECT_NE(ConsoleLogFile::GetInstance(), nullptr);
}

}  // namespace
}  // namespace velmora::console
