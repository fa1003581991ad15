// The contract dialog end to end: a failed check, its dialog through a scripted presenter, the
// break it may ask for, and the error it raises.
#include "velmora/debug/Debug.h"

#include "velmora/config/Errors.h"
#include "velmora/debug/TraceManager.h"
#include "velmora/threads/Thread.h"
#include "platform/Debugger.h"
#include "platform/Dialog.h"
#include "tests/support/DiagnosticDialogChecks.h"
#include "tests/support/PrefDirFiles.h"
#include "tests/support/RecordingErrorManager.h"
#include "tests/support/RecordingTraceHandler.h"
#include "tests/support/ScriptedDialogPresenter.h"
#include "tests/support/StressScale.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace velmora::debug {
namespace {

using testing::DialogStep;
using testing::Hex;
using testing::RecordingErrorManager;
using testing::ScopedDialogPresenter;
using testing::ShownDialog;

// Id of the Continue button, the same 14200 that the expected item list below contains.
constexpr std::int32_t kContinue = 14200;

// Turns each byte into one UTF-16 unit, which is right for the ASCII texts used here but does not
// decode UTF-8. The cast keeps bytes above 0x7F from being sign-extended.
UTF16String U(const char* inText) {
    UTF16String text;
    for (; *inText != 0; ++inText) text.push_back(static_cast<unsigned char>(*inText));
    return text;
}

// Matches level, key, domain and code together, so another fatal error would not pass for the
// contract violation.
bool IsInputContractError(const testing::RecordedError& inError) {
    return testing::IsLibraryError(inError, config::kErrorLevelFatal, config::keys::kInputContractViolation, 105, 25);
}

// Fails the begin/end check, which reports itself as debug/src/Debug line 76.
bool FailRangeCheck() {
    static const char kByte = 0;
    // Both ends are the same address, so begin is not below end and the check fails. The result is
    // still true, because the return value only tells whether the address itself is acceptable.
    return IsValidAddressRange(&kByte, &kByte, false);
}

// The dialog switch and the planned thread failures belong to the process, so the destructor puts
// both back, even after a test that stopped early at an ASSERT.
class ContractDialogTest : public ::testing::Test {
protected:
    ~ContractDialogTest() override {
        EnableContractDialog();
        platform::testing::FailNextThreadStarts(0);
    }
    static long Breaks() { return platform::testing::BreakIntoDebuggerCalls(); }
};

TEST_F(ContractDialogTest, ContinueShowsTheDialogThenRaisesTheError) {
    ScopedDialogPresenter dialogs({DialogStep::Click(kContinue)});
    RecordingErrorManager errors;
    const long breaks = Breaks();

    // The call returns normally although the contract was broken: the recorder takes the error,
    // and the predicate then gives its answer.
    EXPECT_TRUE(FailRangeCheck());

    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const ShownDialog shown = dialogs.Shown()[0];
    const utility::DialogDescription& dialog = shown.mDialog;
    testing::ExpectDiagnosticDialogHeader(dialog, 300, 100);

    // The third text names the place of the check inside the library, not the caller in this test.
    // Its trailing CR LF is part of the message.
    const testing::ExpectedDialogItem expected[] = {
        {0x50030001, 225, 75, 60, 14, 14200, 0x80, "Continue"},
        {0x50000000, 42, 12, 294, 12, -1, 0x82, "No Client Name has encountered an error."},
        {0x50000000, 42, 30, 250, 30, 14251, 0x82, "[debug/src/Debug-76]\r\n"},
    };
    testing::ExpectDialogItems(dialog.mItems, expected);

    EXPECT_EQ(Hex(shown.mTitle), Hex(U("No Client Name Debug Event")));
    testing::ExpectDiagnosticDialogIcon(shown.mChildren);

    EXPECT_TRUE(shown.mEnded);
    // A plain Continue ends the dialog with 0 and, as the next check shows, asks for no break.
    EXPECT_EQ(shown.mResult, 0);
    EXPECT_EQ(Breaks(), breaks);
    ASSERT_EQ(errors.ErrorCount(), 1u);
    EXPECT_TRUE(IsInputContractError(errors.LastError()));
}

// Each row ends the dialog in a different way, or keeps it from opening, and then fails a real
// check to see that the error does not depend on the dialog.
TEST_F(ContractDialogTest, EveryWayTheDialogEndsStillRaisesTheError) {
    if (platform::IsDebuggerAttached()) GTEST_SKIP() << "a debugger would stop at the break";
    // The value -1 means that the noting step has not run; a real count is not negative.
    long breaksInDialog = -1;
    // Reads the break count while the dialog is still open. The lambda writes through a reference,
    // so one step object serves whichever row uses it.
    const DialogStep noteBreaks = DialogStep::Call([&] { breaksInDialog = Breaks(); });
    struct Case {
        const char* mName;
        std::vector<DialogStep> mScript;
        bool mDisplay;
        bool mThreadFails;
        std::size_t mShown;
        long mBreaks;
    };
    // Control held on Continue is what asks for the break. Control on item 14251 does not, and
    // neither does a dialog that failed, found no display or got no thread, even where the script
    // holds the Control click.
    const Case cases[] = {
        {"Continue", {DialogStep::Click(kContinue)}, true, false, 1, 0},
        {"ControlContinue", {DialogStep::Click(kContinue, utility::kDialogModifierControl), noteBreaks}, true, false,
         1, 1},
        {"OtherControlIgnored", {DialogStep::Click(14251, utility::kDialogModifierControl)}, true, false, 1, 0},
        {"PresenterFails", {DialogStep::Fail()}, true, false, 1, 0},
        {"PresenterThrows", {DialogStep::Throw()}, true, false, 1, 0},
        {"NoDisplay", {DialogStep::Click(kContinue, utility::kDialogModifierControl)}, false, false, 0, 0},
        {"NoThread", {DialogStep::Click(kContinue, utility::kDialogModifierControl)}, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // An empty optional stands for a machine without a display; the dialog is then not even
        // offered to the presenter.
        ScopedDialogPresenter dialogs(c.mScript, c.mDisplay ? std::optional(utility::ScreenInfo()) : std::nullopt);
        RecordingErrorManager errors;
        // At most one start is made to fail, and the call below uses it up. The dialog has a
        // thread of its own, so without that thread nothing is shown.
        platform::testing::FailNextThreadStarts(c.mThreadFails ? 1 : 0);
        breaksInDialog = -1;
        const long breaks = Breaks();

        // False in each row, including the one that breaks: the break is made inside the function
        // and is not left to the caller.
        EXPECT_FALSE(BreakAfterContractDialog("x", "a/b.cpp", 9));
        // Checked before FailRangeCheck runs, since that failure may show a dialog of its own and
        // raise the count.
        EXPECT_EQ(dialogs.Shown().size(), c.mShown);
        EXPECT_EQ(Breaks() - breaks, c.mBreaks);
        // The break comes once the dialog has closed, never while it is open.
        if (breaksInDialog != -1) EXPECT_EQ(breaksInDialog, breaks);

        // The script is played again for this second failure. Exactly one error is expected
        // afterwards, so BreakAfterContractDialog raised none itself.
        EXPECT_TRUE(FailRangeCheck());
        ASSERT_EQ(errors.ErrorCount(), 1u);
        EXPECT_TRUE(IsInputContractError(errors.LastError()));
    }
}

// Switching the dialog off silences the display only; a broken contract is still reported as an
// error.
TEST_F(ContractDialogTest, SwitchedOffShowsNothingButStillRaises) {
    ScopedDialogPresenter dialogs({DialogStep::Click(kContinue)});
    RecordingErrorManager errors;
    DisableContractDialog();
    EXPECT_FALSE(BreakAfterContractDialog("x", "file", 1));
    EXPECT_TRUE(FailRangeCheck());
    EXPECT_TRUE(dialogs.Shown().empty());
    ASSERT_EQ(errors.ErrorCount(), 1u);
    EXPECT_TRUE(IsInputContractError(errors.LastError()));

    EnableContractDialog();
    EXPECT_FALSE(BreakAfterContractDialog("x", "file", 2));
    // One dialog, from the last call. The two suppressed failures are not kept and shown later.
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

TEST_F(ContractDialogTest, MessageTextReachesTheThirdItemAsGiven) {
    ScopedDialogPresenter dialogs({DialogStep::Click(kContinue)});
    // The file text is used as it is: neither the leading "..\\" parts nor the folders are cut,
    // and a missing extension is not added.
    BreakAfterContractDialog("inSize <= BlockSize()", "..\\..\\utility\\src\\SmallBlockAllocator", 447);
    // The text is "[", file, "-", line, "]", so the line -76 gives two hyphens in a row.
    BreakAfterContractDialog("x", "a/b.cpp", -76);
    // Text passed in directly gets neither the brackets nor the CR LF that a contract failure
    // adds.
    utility::ThreadSafeMessageDialog("plain @0 text");
    const std::vector<ShownDialog> shown = dialogs.Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(Hex(shown[0].mDialog.mItems[2].mText.mName), Hex(U("[..\\..\\utility\\src\\SmallBlockAllocator-447]\r\n")));
    EXPECT_EQ(Hex(shown[1].mDialog.mItems[2].mText.mName), Hex(U("[a/b.cpp--76]\r\n")));
    // Only the caption's "@0" is the client name; the message is not a pattern.
    EXPECT_EQ(Hex(shown[2].mDialog.mItems[2].mText.mName), Hex(U("plain @0 text")));
}

// No presenter is installed here, so the platform's default answers. It joins caption, texts and
// button with " | " on a single stderr line, without the CR LF of the message, and acts as if
// Continue had been chosen.
TEST_F(ContractDialogTest, HeadlessDefaultWritesOneLineAndContinues) {
    const long breaks = Breaks();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(BreakAfterContractDialog("x", "some/file", 12));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "No Client Name Debug Event | No Client Name has encountered an error. | [some/file-12] | [Continue]\n");
    EXPECT_EQ(Breaks(), breaks);
}

TEST_F(ContractDialogTest, HeadlessDefaultShowsNothingWhenToldToFail) {
    // The variable belongs to the whole process, so it is removed at the end; a later test that
    // relies on the default output would otherwise get nothing.
    ASSERT_EQ(::setenv("VELMORA_DIALOGS", "fail", 1), 0);
    const long breaks = Breaks();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(BreakAfterContractDialog("x", "some/file", 12));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Breaks(), breaks);
    ::unsetenv("VELMORA_DIALOGS");
}

TEST_F(ContractDialogTest, ConcurrentFailuresGetADialogEach) {
    ScopedDialogPresenter dialogs({DialogStep::Click(kContinue)});
    RecordingErrorManager errors;
    const int threads = testing::StressThreads();
    const int rounds = testing::StressCount(20);
    testing::RunThreads(threads, [&](int inThread) {
        // Each call gets its own line number: thread 2, round 5 gives 2005. The numbers stay
        // distinct as long as a thread makes no more than 1000 rounds.
        for (int i = 0; i < rounds; ++i) BreakAfterContractDialog("x", "file", inThread * 1000 + i);
    });
    const std::vector<ShownDialog> shown = dialogs.Shown();
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(threads * rounds));
    std::vector<std::string> texts;
    for (const ShownDialog& dialog : shown) {
        const UTF16String& text = dialog.mDialog.mItems[2].mText.mName;
        // Copying unit by unit into a narrow string loses nothing here, because these texts are
        // pure ASCII.
        texts.emplace_back(text.begin(), text.end());
    }
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < rounds; ++i) {
            const std::string text = "[file-" + std::to_string(t * 1000 + i) + "]\r\n";
            // A count of exactly one rules out lost, repeated and mixed-up messages. The order of
            // the dialogs is left open, since the threads may overlap in any way.
            EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 1) << text;
        }
    }
}

// Built on the preference folder because tracing reads and writes its own store file there. The
// destructor turns the dialog back on for the test that switches it off.
class ContractDialogTraceTest : public testing::PrefDirFiles {
protected:
    ~ContractDialogTraceTest() override { EnableContractDialog(); }
};

TEST_F(ContractDialogTraceTest, TheMessageIsTracedBeforeTheDialogShows) {
    testing::RecordingTraceHandler traces;
    // Stays 0 unless the first script step runs. That step copies the number of traces while the
    // dialog is up, which is how the order of trace and dialog becomes visible.
    std::size_t tracedBeforeDialog = 0;
    ScopedDialogPresenter dialogs(
        {DialogStep::Call([&] { tracedBeforeDialog = traces.Texts().size(); }), DialogStep::Click(kContinue)});
    EXPECT_FALSE(BreakAfterContractDialog("x", "a/b.cpp", 12));
    // The id is that of the calling thread, so the trace must be made before the work passes to
    // the dialog's thread.
    const std::string id = std::to_string(threads::GetCurrentThreadID());
    // The message ends in CR LF already, so the line ends in two.
    EXPECT_EQ(traces.Texts(), (std::vector<std::string>{"<" + id + "> <Message> <0> [a/b.cpp-12]\r\n\r\n"}));
    EXPECT_EQ(tracedBeforeDialog, 1u);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    // Tracing to a category for the first time adds it to the store and writes the file, together
    // with the Master line.
    EXPECT_EQ(ReadPref("Trace Database.txt"), "Master\t1\t10\r\nMessage\t1\t5\r\n");
}

TEST_F(ContractDialogTraceTest, MessageCategoryOffStillShowsTheDialog) {
    // The file has to exist before the first trace loads it. The 0 after the name turns the
    // category off, while the 5 remains its volume.
    WritePref("Trace Database.txt", "Message\t0\t5\r\n");
    testing::RecordingTraceHandler traces;
    ScopedDialogPresenter dialogs({DialogStep::Click(kContinue)});
    EXPECT_FALSE(BreakAfterContractDialog("x", "file", 1));
    // The second way into the dialog, without a contract failure, has to respect the category in
    // the same manner.
    utility::ThreadSafeMessageDialog("text");
    EXPECT_TRUE(traces.Texts().empty());
    EXPECT_EQ(dialogs.Shown().size(), 2u);
}

TEST_F(ContractDialogTraceTest, SwitchedOffDialogsTraceNothing) {
    testing::RecordingTraceHandler traces;
    ScopedDialogPresenter dialogs({DialogStep::Click(kContinue)});
    RecordingErrorManager errors;
    DisableContractDialog();
    EXPECT_FALSE(BreakAfterContractDialog("x", "file", 1));
    EXPECT_TRUE(FailRangeCheck());
    EXPECT_TRUE(traces.Texts().empty());
    EXPECT_TRUE(dialogs.Shown().empty());
    // No store file means that the trace was not reached at all, rather than made and then
    // filtered out.
    EXPECT_FALSE(PrefExists("Trace Database.txt"));
}

TEST_F(ContractDialogTraceTest, AStoreThatCannotBeReadKeepsTheDialog) {
    // A folder where the store file should be: reading it fails inside the trace.
    MakeFolder(PrefPath("Trace Database.txt"));
    testing::RecordingTraceHandler traces;
    ScopedDialogPresenter dialogs({DialogStep::Click(kContinue)});
    // The failed read must not leave this call as an exception. The trace line is lost, but the
    // dialog is shown as usual.
    utility::ThreadSafeMessageDialog("text");
    EXPECT_TRUE(traces.Texts().empty());
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

// The address predicates look at the pointer and not at the memory behind it. With a size instead
// of an end address the size plays no part: the 2-byte array passes with 0 as well as with
// 0xFFFFFFFF, and no error is raised.
TEST(AddressPredicateTest, NullIsValidOnlyWhenAllowed) {
    static const char kBytes[2] = {};
    const void* const null = nullptr;
    struct Case {
        const char* mName;
        const void* mAddress;
        bool mAllowNull;
        bool mValid;
    };
    const Case cases[] = {
        {"NullAllowed", null, true, true},
        {"NullRefused", null, false, false},
        {"AddressAllowingNull", kBytes, true, true},
        {"AddressRefusingNull", kBytes, false, true},
    };
    RecordingErrorManager errors;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(IsValidAddress(c.mAddress, c.mAllowNull), c.mValid);
        EXPECT_EQ(IsValidAddressRange(c.mAddress, 0u, c.mAllowNull), c.mValid);
        EXPECT_EQ(IsValidAddressRange(c.mAddress, 0xFFFFFFFFu, c.mAllowNull), c.mValid);
    }
    EXPECT_EQ(errors.ErrorCount(), 0u);
}

// The result and the order check are separate. The result depends on null alone, while a begin
// that is not below the end raises an error without changing it, so a reversed range returns true
// and reports once.
TEST(AddressPredicateTest, RangeChecksBeginBelowEnd) {
    static const char kBytes[2] = {};
    const void* const null = nullptr;
    struct Case {
        const char* mName;
        const void* mBegin;
        const void* mEnd;
        bool mAllowNull;
        bool mValid;
        std::size_t mErrors;
    };
    // An allowed null begin returns before the order check, hence no error for two nulls. A
    // refused null is still compared: null lies below kBytes and raises nothing, but two nulls are
    // equal and raise one error.
    const Case cases[] = {
        {"Ordered", kBytes, kBytes + 1, false, true, 0},
        {"NullBeginAllowedIsNotChecked", null, null, true, true, 0},
        {"NullBeginRefused", null, kBytes, false, false, 0},
        {"EqualEnds", kBytes, kBytes, false, true, 1},
        {"EqualEndsAllowingNull", kBytes, kBytes, true, true, 1},
        {"Reversed", kBytes + 1, kBytes, false, true, 1},
        {"NullBoth", null, null, false, false, 1},
    };
    // With the dialogs off each failure goes straight to the error manager, so the rows need no
    // presenter.
    DisableContractDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // A new recorder for each row starts its count at zero.
        RecordingErrorManager errors;
        EXPECT_EQ(IsValidAddressRange(c.mBegin, c.mEnd, c.mAllowNull), c.mValid);
        ASSERT_EQ(errors.ErrorCount(), c.mErrors);
        if (c.mErrors > 0) EXPECT_TRUE(IsInputContractError(errors.LastError()));
    }
    EnableContractDialog();
}

TEST(DebugBreakTest, ReturnsWithoutADebugger) {
    if (platform::IsDebuggerAttached()) GTEST_SKIP() << "a debugger would stop here";
    const long breaks = platform::testing::BreakIntoDebuggerCalls();
    VEL_DebugBreak();
    // Reaching this line shows that the call returned; the count shows that the break was really
    // asked for.
    EXPECT_EQ(platform::testing::BreakIntoDebuggerCalls(), breaks + 1);
}

TEST(DebugBreakTest, ReadsTheTracerFromTheStatusText) {
    struct Case {
        const char* mName;
        const char* mStatus;
        long mPid;
    };
    // The name must stand at the start of a line, so the 9 inside the Name line is skipped and the
    // 0 after it is found. A missing line and an empty text also give 0, the value for a process
    // that is not traced.
    const Case cases[] = {
        {"Untraced", "Name:\tx\nTracerPid:\t0\nUid:\t0\n", 0},
        {"Traced", "Name:\tx\nState:\tS\nTracerPid:\t4242\n", 4242},
        {"FirstLine", "TracerPid: 7\n", 7},
        {"NotAtLineStart", "Name:\tTracerPid: 9\nTracerPid:\t0\n", 0},
        {"Missing", "Name:\tx\n", 0},
        {"Empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // The parser takes the text as an argument, so these cases can be checked without a tracer
        // attached. Both a TAB and a space before the number are accepted.
        EXPECT_EQ(platform::impl::ParseTracerPid(c.mStatus), c.mPid);
    }
}

}  // namespace
}  // namespace velmora::debug
