// Assert reporting end to end: the debug switch, stdout mode and every answer of the dialog
// through a scripted presenter and an in-memory debug database; the details text; the trace.
#include "velmora/debug/Assert.h"

#include "velmora/debug/DebugDatabase.h"
#include "velmora/debug/TraceManager.h"
#include "velmora/threads/Thread.h"
#include "velmora/utility/UTFConversion.h"
#include "debug/src/AssertDialog.h"
#include "platform/Debugger.h"
#include "platform/Dialog.h"
#include "platform/Process.h"
#include "tests/support/RecordingTraceHandler.h"
#include "tests/support/ScriptedDialogPresenter.h"
#include "tests/support/StressScale.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace velmora::debug {
namespace {

using impl::kDebugButtonId;
using impl::kDetailsTextId;
using impl::kDisableAssertsButtonId;
using impl::kIgnoreAlwaysButtonId;
using impl::kIgnoreOnceButtonId;
using impl::kKillProcessButtonId;
using velmora::testing::DialogStep;
using velmora::testing::Narrow;
using velmora::testing::RecordingTraceHandler;
using velmora::testing::ScopedDialogPresenter;


// Everything the tests change here is process-wide, so the fixture undoes it around each test. The
// stores go memory-only before a test runs, and afterwards stdout mode is off, the Disable Asserts
// state is reset and the database is empty.
class AssertReportTest : public ::testing::Test {
protected:
    AssertReportTest() {
        // Both stores stay in memory: nothing of a test reaches the files.
        DebugDatabase::SetDisableFileWrites(true);
        SetDisableFileWrites(true);
    }
    ~AssertReportTest() override {
        SetAssertWriteToStdOut(false);
        // A Disable Asserts click outlives the dialog that took it. Left in place, it would answer
        // the next test's asserts without showing anything.
        impl::testing::ResetAssertsDisabled();
        DebugDatabase::Instance().Clear();
    }

    // nullptr: the switch is absent.
    static void SetSwitch(const char* inValue) {
        // The store is cleared before the value is set because a read of a missing key stores the
        // default. Without that, an earlier "false" would still be there when nullptr asks for an
        // absent switch.
        DebugDatabase& database = DebugDatabase::Instance();
        database.Clear();
        if (inValue != nullptr)
            database.SetEntry("assert.enabled"_u8, UTF8String(inValue, inValue + std::strlen(inValue)));
    }
    // The count runs on for the whole process, so callers take it before and after a step and
    // compare the difference.
    static long Breaks() { return platform::testing::BreakIntoDebuggerCalls(); }
};

// Runs 3 switch values, 2 output modes and 8 answers, 48 combinations in all. Each goes first
// through DisplayAssert and then through BreakAfterAssertDialog, which turns the same answer into
// a return value and a flag.
TEST_F(AssertReportTest, DecisionTable) {
    if (platform::IsDebuggerAttached()) GTEST_SKIP() << "a debugger would stop at the break";
    struct Answer {
        const char* mName;
        std::vector<DialogStep> mScript;
        long mAnswer;
        // Breaks made inside DisplayAssert itself. The Debug row has 0 because that click is only
        // reported to the caller, while the unknown end value 99 breaks once on the spot.
        long mBreaks;
        bool mDisables;
    };
    // The answers apply only where a dialog is shown. A presenter that fails or throws counts as
    // Ignore Once, so a report that cannot be displayed does not stop the program.
    const Answer answers[] = {
        {"Debug", {DialogStep::Click(kDebugButtonId)}, kAssertBreak, 0, false},
        {"IgnoreOnce", {DialogStep::Click(kIgnoreOnceButtonId)}, kAssertIgnoreOnce, 0, false},
        {"IgnoreAlways", {DialogStep::Click(kIgnoreAlwaysButtonId)}, kAssertIgnoreAlways, 0, false},
        {"DisableAsserts", {DialogStep::Click(kDisableAssertsButtonId)}, kAssertIgnoreAlways, 0, true},
        {"EndedWithMinusOne", {DialogStep::End(-1)}, kAssertIgnoreOnce, 0, false},
        {"EndedWithUnknownValue", {DialogStep::End(99)}, kAssertFailed, 1, false},
        {"NotShown", {DialogStep::Fail()}, kAssertIgnoreOnce, 0, false},
        {"PresenterThrows", {DialogStep::Throw()}, kAssertIgnoreOnce, 0, false},
    };
    // "TRUE" is here because the switch is case-sensitive: it is present, yet it behaves like an
    // absent one.
    const char* const switches[] = {nullptr, "true", "TRUE"};
    for (const char* const value : switches) {
        for (const bool toStdOut : {false, true}) {
            for (const Answer& a : answers) {
                SCOPED_TRACE(std::string(value != nullptr ? value : "absent") +
                             (toStdOut ? " stdout " : " ") + a.mName);
                SetSwitch(value);
                SetAssertWriteToStdOut(toStdOut);
                // The script is played from its start for each dialog, so a single step also
                // answers the second dialog of the row.
                ScopedDialogPresenter dialogs(a.mScript);
                // A dialog needs the exact text "true" and stdout mode off. With "TRUE" and stdout
                // off, strcmp is not 0, so shows is false and all eight rows expect
                // kAssertIgnoreOnce, no dialog and no break.
                const bool shows = value != nullptr && std::strcmp(value, "true") == 0 && !toStdOut;
                const long expected = shows ? a.mAnswer : kAssertIgnoreOnce;
                const long breaks = Breaks();
                ::testing::internal::CaptureStdout();

                EXPECT_EQ(DisplayAssert("title", "text"), expected);
                EXPECT_EQ(dialogs.Shown().size(), shows ? 1u : 0u);
                EXPECT_EQ(Breaks() - breaks, shows ? a.mBreaks : 0);

                // After Disable Asserts no dialog is shown again, and the answer is Ignore Always.
                if (shows && a.mDisables) {
                    // The dialog count staying at 1 proves that this answer comes from the
                    // remembered state and not from a second click.
                    EXPECT_EQ(DisplayAssert("title", "later"), kAssertIgnoreAlways);
                    EXPECT_EQ(dialogs.Shown().size(), 1u);
                }
                // Cleared so that the call below goes through the dialog again instead of being
                // answered by the Disable Asserts state.
                impl::testing::ResetAssertsDisabled();

                bool ignoreAlways = false;
                // Only an answer of 0 makes the function return true, and only Ignore Always sets
                // the flag. For the Disable Asserts row this means false with the flag set.
                EXPECT_EQ(BreakAfterAssertDialog(ignoreAlways, "a < b", "msg", "f.cpp", 12, "F"),
                          expected == 0);
                EXPECT_EQ(ignoreAlways, expected == kAssertIgnoreAlways);
                // Without this second reset the rows after DisableAsserts would expect a dialog
                // and get none.
                impl::testing::ResetAssertsDisabled();

                const std::string printed = ::testing::internal::GetCapturedStdout();
                // A match at position 0 means "starts with". The capture also holds the report of
                // the BreakAfterAssertDialog call, so the whole output is not compared.
                if (toStdOut) EXPECT_EQ(printed.rfind("title\ntext\n", 0), 0u) << printed;
                if (!toStdOut) EXPECT_EQ(printed, "");
            }
        }
    }
}

// The flag is set but not cleared: Ignore Once leaves a true passed in by the caller as it was.
TEST_F(AssertReportTest, AnIgnoreAlwaysFlagAlreadySetStaysSet) {
    SetSwitch("true");
    ScopedDialogPresenter dialogs({DialogStep::Click(kIgnoreOnceButtonId)});
    bool ignoreAlways = true;
    EXPECT_FALSE(BreakAfterAssertDialog(ignoreAlways, "x", nullptr, "f", 1, "F"));
    EXPECT_TRUE(ignoreAlways);
}

TEST_F(AssertReportTest, StdoutModeWritesTitleAndTextALineEach) {
    SetSwitch("true");
    SetAssertWriteToStdOut(true);
    // A Debug click would return kAssertBreak, so the kAssertIgnoreOnce below shows that the
    // script was not used.
    ScopedDialogPresenter dialogs({DialogStep::Click(kDebugButtonId)});
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(DisplayAssert("Debug Assert failed!", "Expression: x\r\n"), kAssertIgnoreOnce);
    // One LF is added after each string and the text is not trimmed, so its own CR LF is followed
    // by a further LF.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Debug Assert failed!\nExpression: x\r\n\n");
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(AssertReportTest, AbsentSwitchIsStoredAsFalseInMemory) {
    SetSwitch(nullptr);
    EXPECT_EQ(DisplayAssert("t", "x"), kAssertIgnoreOnce);
    // GetEntry would return "?" for a key that is not stored. Getting "false" shows that
    // DisplayAssert's read of the missing switch stored its default.
    EXPECT_EQ(Narrow(DebugDatabase::Instance().GetEntry("assert.enabled"_u8, "?"_u8)), "false");
}

TEST_F(AssertReportTest, DetailsTextWithAndWithoutAMessage) {
    SetSwitch("true");
    const UTF8String commandLine = utility::UTF16to8(platform::ProcessCommandLine());
    // The part common to all cases. The line number is one below the 32-bit minimum, so it comes
    // out right only if it is carried as a 64-bit value all the way into the text.
    const std::string rest = "Expression: inCount <= 4\r\nProcess: " + Narrow(commandLine) +
                             "\r\nFile: ..\\src\\Table.cpp\r\nLine: -2147483649\r\nFunction: Table::Grow\r\n";
    struct Case {
        const char* mName;
        const char* mMessage;
        std::string mDetails;
    };
    // An empty and a null message give the same details: the blank line that separates a message
    // from the rest goes away together with the message.
    const Case cases[] = {
        {"Message", "no room left", "no room left\r\n\r\n" + rest},
        {"EmptyMessage", "", rest},
        {"NullMessage", nullptr, rest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        ScopedDialogPresenter dialogs({DialogStep::Click(kIgnoreOnceButtonId)});
        bool ignoreAlways = false;
        EXPECT_FALSE(BreakAfterAssertDialog(ignoreAlways, "inCount <= 4", c.mMessage, "..\\src\\Table.cpp",
                                            -2147483649L, "Table::Grow"));
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        // The positions 6 and 7 rely on the order in which the dialog is built. The id check on
        // item 6 catches a shifted list, so a change to the layout has to be followed here.
        const std::vector<utility::DialogItem> items = dialogs.Shown()[0].mDialog.mItems;
        EXPECT_EQ(Narrow(items[6].mText.mName), c.mDetails);
        EXPECT_EQ(items[6].mId, kDetailsTextId);
        EXPECT_EQ(Narrow(items[7].mText.mName), "Debug Assert failed!");
    }
}

TEST_F(AssertReportTest, TracesTitleAndTextUnderAssertAtVolume0) {
    RecordingTraceHandler traces;
    // With the switch absent no dialog is due, yet both lines are traced: tracing does not depend
    // on the switch.
    SetSwitch(nullptr);
    DisplayAssert("Debug Assert failed!", "Expression: x\r\n");
    const std::string thread = "<" + std::to_string(threads::GetCurrentThreadID()) + "> ";
    // Title and text are traced as separate lines, each closed with CR LF. The text brings its own
    // CR LF and therefore ends in two.
    EXPECT_EQ(traces.Texts(), (std::vector<std::string>{thread + "<Assert> <0> Debug Assert failed!\r\n",
                                                        thread + "<Assert> <0> Expression: x\r\n\r\n"}));

    // A category turned down traces nothing, and the report goes on.
    SetTraceVolume("Assert"_u8, -1);
    // The count stays at the 2 lines from before, since volume 0 lies above the category's new
    // limit of -1.
    EXPECT_EQ(DisplayAssert("t", "x"), kAssertIgnoreOnce);
    EXPECT_EQ(traces.Texts().size(), 2u);
}

TEST_F(AssertReportTest, KillProcessEndsTheProcessWithStatus255) {
    // This style runs the child from a fresh start of the test program instead of continuing from
    // a plain fork, which matters once other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The Ignore Once step would let the dialog end if the kill returned, and "survived" would
    // then reach stderr. The pattern "^$" accepts only empty stderr, so that would fail the test
    // as well as a wrong exit code.
    EXPECT_EXIT(
        {
            SetSwitch("true");
            ScopedDialogPresenter dialogs({DialogStep::Click(kKillProcessButtonId), DialogStep::Click(kIgnoreOnceButtonId)});
            bool ignoreAlways = false;
            BreakAfterAssertDialog(ignoreAlways, "x", "m", "f", 1, "F");
            std::fputs("survived\n", stderr);
        },
        ::testing::ExitedWithCode(255), "^$");
}

TEST_F(AssertReportTest, ConcurrentAssertsAreAnsweredEach) {
    SetSwitch("true");
    RecordingTraceHandler traces;
    ScopedDialogPresenter dialogs({DialogStep::Click(kIgnoreAlwaysButtonId)});
    const int threads = velmora::testing::StressThreads();
    const int rounds = velmora::testing::StressCount(20);
    // Results are counted in an atomic and checked after the threads are done, so the workers
    // share nothing else of the test's own.
    std::atomic<int> wrong{0};
    velmora::testing::RunThreads(threads, [&](int inThread) {
        for (int i = 0; i < rounds; ++i) {
            // The flag is local to each call, so Ignore Always silences nothing beyond it. That is
            // why threads * rounds dialogs are expected and not one.
            bool ignoreAlways = false;
            const bool breaks =
                BreakAfterAssertDialog(ignoreAlways, "x", nullptr, "f", inThread * 1000 + i, "F");
            if (breaks || !ignoreAlways) ++wrong;
        }
    });
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(dialogs.Shown().size(), static_cast<std::size_t>(threads * rounds));
}

}  // namespace
}  // namespace velmora::debug
