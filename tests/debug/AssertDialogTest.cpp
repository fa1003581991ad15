// The assert dialog through a scripted presenter: its template, the answer of every button and
// of every way it can fail to be shown, Kill Process, and Copy.
#include "debug/src/AssertDialog.h"

#include "velmora/debug/Assert.h"
#include "velmora/utility/Clipboard.h"
#include "platform/Debugger.h"
#include "platform/Dialog.h"
#include "tests/support/DiagnosticDialogChecks.h"
#include "tests/support/ScriptedDialogPresenter.h"
#include "tests/support/StressScale.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velmora::debug::impl {
namespace {

using velmora::testing::DialogStep;
using velmora::testing::Hex;
using velmora::testing::Narrow;
using velmora::testing::ScopedDialogPresenter;
using velmora::testing::ShownDialog;
using velmora::testing::Units;


class AssertDialogTest : public ::testing::Test {
protected:
    // The disabled flag, the forced thread failures and the clipboard belong to the process, so a
    // value left behind would change later tests. The destructor also runs when an assertion ends
    // a test early.
    ~AssertDialogTest() override {
        testing::ResetAssertsDisabled();
        platform::testing::FailNextThreadStarts(0);
        utility::SetClipboard(nullptr);
    }
    // The count runs on from test to test, so callers compare it before and after instead of
    // expecting a fixed value.
    static long Breaks() { return platform::testing::BreakIntoDebuggerCalls(); }
};

TEST_F(AssertDialogTest, BuildsTheTemplateOfEightItems) {
    ScopedDialogPresenter dialogs({DialogStep::Click(kIgnoreOnceButtonId)});
    EXPECT_EQ(ShowAssertDialog("Debug Assert failed!", "Expression: x\r\n"), kAssertIgnoreOnce);

    // Stops the test before Shown()[0] is read from an empty list.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const ShownDialog shown = dialogs.Shown()[0];
    const utility::DialogDescription& dialog = shown.mDialog;
    velmora::testing::ExpectDiagnosticDialogHeader(dialog, 405, 217);

    // The order is part of the check. Other tests here read the details at index 6 and the title
    // at index 7.
    const velmora::testing::ExpectedDialogItem expected[] = {
        {0x50030001, 342, 198, 55, 14, 14205, 0x80, "Copy"},
        {0x50030001, 282, 198, 55, 14, 14200, 0x80, "Debug"},
        {0x50030000, 222, 198, 55, 14, 14201, 0x80, "Ignore Once"},
        {0x50030000, 162, 198, 55, 14, 14202, 0x80, "Ignore Always"},
        {0x50030000, 102, 198, 55, 14, 14203, 0x80, "Disable Asserts"},
        {0x50030000, 42, 198, 55, 14, 14204, 0x80, "Kill Process"},
        {0x50000000, 42, 30, 380, 157, 14251, 0x82, "Expression: x\r\n"},
        {0x50000000, 42, 12, 380, 12, 14250, 0x82, "Debug Assert failed!"},
    };
    velmora::testing::ExpectDialogItems(dialog.mItems, expected);

    // Opened as the contract dialog opens: the icon, and the client name in the title.
    EXPECT_EQ(Narrow(shown.mTitle), "No Client Name Debug Event");
    velmora::testing::ExpectDiagnosticDialogIcon(shown.mChildren);
}

TEST_F(AssertDialogTest, NonAsciiTextReachesTheDialogDecoded) {
    ScopedDialogPresenter dialogs({DialogStep::Click(kIgnoreOnceButtonId)});
    ShowAssertDialog("Caf\xC3\xA9", nullptr);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    // The two UTF-8 bytes C3 A9 must arrive as the single unit E9, not as one unit for each byte.
    EXPECT_EQ(Hex(dialogs.Shown()[0].mDialog.mItems[7].mText.mName), Hex(Units({'C', 'a', 'f', 0xE9})));
    // Null details are accepted and leave the item's text empty.
    EXPECT_TRUE(dialogs.Shown()[0].mDialog.mItems[6].mText.mName.empty());
}

TEST_F(AssertDialogTest, EachWayTheDialogEndsGivesItsAnswer) {
    if (platform::IsDebuggerAttached()) GTEST_SKIP() << "a debugger would stop at the break";
    // Each row gives the script and the surroundings, then the answer, how many dialogs reached
    // the presenter, how many times the debugger break was called, and whether later asserts are
    // silenced.
    struct Case {
        const char* mName;
        std::vector<DialogStep> mScript;
        bool mDisplay;
        bool mThreadFails;
        long mAnswer;
        std::size_t mShown;
        long mBreaks;
        bool mDisablesAsserts;
    };
    // Debug answers kAssertBreak without a break being made inside the call. A dialog that cannot
    // be shown, or that ends with -1, counts as Ignore Once, so a broken display does not stop the
    // program. An end value that belongs to no button gives kAssertFailed and one break.
    const Case cases[] = {
        {"Debug", {DialogStep::Click(kDebugButtonId)}, true, false, kAssertBreak, 1, 0, false},
        {"IgnoreOnce", {DialogStep::Click(kIgnoreOnceButtonId)}, true, false, kAssertIgnoreOnce, 1, 0, false},
        {"IgnoreAlways", {DialogStep::Click(kIgnoreAlwaysButtonId)}, true, false, kAssertIgnoreAlways, 1, 0, false},
        {"DisableAsserts", {DialogStep::Click(kDisableAssertsButtonId)}, true, false, kAssertIgnoreAlways, 1, 0, true},
        {"CopyThenDebug", {DialogStep::Click(kCopyButtonId), DialogStep::Click(kDebugButtonId)}, true, false, kAssertBreak, 1, 0,
         false},
        {"OnlyTheStaticClicked", {DialogStep::Click(kDetailsTextId)}, true, false, kAssertIgnoreOnce, 1, 0, false},
        {"PresenterFails", {DialogStep::Fail()}, true, false, kAssertIgnoreOnce, 1, 0, false},
        {"PresenterThrows", {DialogStep::Throw()}, true, false, kAssertIgnoreOnce, 1, 0, false},
        {"NoDisplay", {DialogStep::Click(kDebugButtonId)}, false, false, kAssertIgnoreOnce, 0, 0, false},
        {"NoThread", {DialogStep::Click(kDebugButtonId)}, true, true, kAssertIgnoreOnce, 0, 0, false},
        {"EndedWithMinusOne", {DialogStep::End(-1)}, true, false, kAssertIgnoreOnce, 1, 0, false},
        {"EndedWithUnknownValue", {DialogStep::End(99)}, true, false, kAssertFailed, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // Without screen information the dialog is given up before it reaches the presenter, so
        // that row expects none shown. A presenter that fails or throws was reached and counts as
        // one.
        ScopedDialogPresenter dialogs(c.mScript, c.mDisplay ? std::optional(utility::ScreenInfo()) : std::nullopt);
        // One failed thread start is enough to keep the dialog from being presented.
        platform::testing::FailNextThreadStarts(c.mThreadFails ? 1 : 0);
        const long breaks = Breaks();

        EXPECT_EQ(ShowAssertDialog("title", "text"), c.mAnswer);
        EXPECT_EQ(dialogs.Shown().size(), c.mShown);
        EXPECT_EQ(Breaks() - breaks, c.mBreaks);

        // Afterwards: a disabled dialog answers Ignore Always without being shown.
        platform::testing::FailNextThreadStarts(0);
        const std::size_t shownBefore = dialogs.Shown().size();
        const long later = ShowAssertDialog("title", "again");
        // The answer alone would not tell: after Ignore Always a second dialog gives the same
        // answer, but it is shown again. Only Disable Asserts gives that answer with the count
        // unchanged.
        EXPECT_EQ(later == kAssertIgnoreAlways && dialogs.Shown().size() == shownBefore, c.mDisablesAsserts);
        // Without this the DisableAsserts row would silence the rows after it.
        testing::ResetAssertsDisabled();
    }
}

TEST_F(AssertDialogTest, KillProcessEndsTheProcessWithStatus255) {
    // The threadsafe style starts the test program afresh for the child process instead of only
    // forking, which matters when threads are in play.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern asks for an empty stderr, so "survived" would fail the test even with the right
    // status. The second click lets the dialog end if Kill Process does not end the process.
    EXPECT_EXIT(
        {
            ScopedDialogPresenter dialogs({DialogStep::Click(kKillProcessButtonId), DialogStep::Click(kIgnoreOnceButtonId)});
            ShowAssertDialog("title", "text");
            std::fputs("survived\n", stderr);
        },
        ::testing::ExitedWithCode(255), "^$");
}

// Records each text it is offered, also when it is set to refuse, so that a test can tell a
// refused copy from one never tried. The lock is there because the dialog can run on a thread
// other than the test's.
class FakeClipboard : public utility::Clipboard {
public:
    explicit FakeClipboard(bool inTakes) : mTakes(inTakes) {}
    bool SetText(const UTF16String& inText) override {
        std::lock_guard<std::mutex> lock(mMutex);
        mOffered.push_back(inText);
        return mTakes;
    }
    std::vector<UTF16String> Offered() const {
        std::lock_guard<std::mutex> lock(mMutex);
        // Returns a copy made under the lock, so the caller can read it while further texts
        // arrive.
        return mOffered;
    }

private:
    const bool mTakes;
    mutable std::mutex mMutex;
    std::vector<UTF16String> mOffered;
};

// Copy does not end the dialog: the script clicks it twice before Ignore Always, and both clicks
// must offer the same text. The title and the details are joined by one line feed.
TEST_F(AssertDialogTest, CopyPutsTitleAndDetailsOnTheClipboardAndKeepsTheDialogOpen) {
    const auto clipboard = std::make_shared<FakeClipboard>(true);
    utility::SetClipboard(clipboard);
    ScopedDialogPresenter dialogs({DialogStep::Click(kCopyButtonId), DialogStep::Click(kCopyButtonId), DialogStep::Click(kIgnoreAlwaysButtonId)});

    EXPECT_EQ(ShowAssertDialog("Debug Assert failed!", "Expression: a < b\r\nLine: 7\r\n"), kAssertIgnoreAlways);

    const std::vector<UTF16String> offered = clipboard->Offered();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(Narrow(offered[0]), "Debug Assert failed!\nExpression: a < b\r\nLine: 7\r\n");
    EXPECT_EQ(offered[1], offered[0]);
}

// The limit counts UTF-16 units and applies to the title and the details separately. With 498
// letters and an emoji the text has 500 units; a cut at 499 would keep half of the pair, so the
// whole pair goes and 498 remain.
TEST_F(AssertDialogTest, CopyCutsEachTextTo499UnitsWithoutSplittingAPair) {
    const auto clipboard = std::make_shared<FakeClipboard>(true);
    utility::SetClipboard(clipboard);
    const std::string emoji = "\xF0\x9F\x98\x80";  // two units
    struct Case {
        const char* mName;
        std::string mTitle;
        std::string mDetails;
        std::size_t mTitleUnits;
        std::size_t mDetailsUnits;
    };
    const Case cases[] = {
        {"Short", "t", "d", 1, 1},
        {"Exactly499", std::string(499, 't'), std::string(499, 'd'), 499, 499},
        {"Longer", std::string(500, 't'), std::string(2000, 'd'), 499, 499},
        {"PairEndsAt499", std::string(497, 't') + emoji + "t", std::string(497, 'd') + emoji + "d", 499, 499},
        {"PairAcrossTheCut", std::string(498, 't') + emoji, std::string(498, 'd') + emoji + "d", 498, 498},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        ScopedDialogPresenter dialogs({DialogStep::Click(kCopyButtonId), DialogStep::Click(kIgnoreOnceButtonId)});
        ShowAssertDialog(c.mTitle.c_str(), c.mDetails.c_str());
        ASSERT_FALSE(clipboard->Offered().empty());
        // The clipboard is shared by the rows and keeps their earlier texts, so the last one
        // belongs to this row.
        const UTF16String text = clipboard->Offered().back();
        // One unit is added for the line feed between the parts: the "Longer" row gives 499 + 1 +
        // 499 = 999. The exact size must hold before the text is indexed below.
        ASSERT_EQ(text.size(), c.mTitleUnits + 1 + c.mDetailsUnits);
        EXPECT_EQ(text[c.mTitleUnits], u'\n');
        // The mask keeps the top six bits, which are 0xD800 for the first half of a surrogate
        // pair. Such a unit at the end of a part would have lost its partner.
        EXPECT_NE(text[c.mTitleUnits - 1] & 0xFC00, 0xD800) << "a pair was split";
        EXPECT_NE(text.back() & 0xFC00, 0xD800) << "a pair was split";
    }
}

TEST_F(AssertDialogTest, ARefusingClipboardChangesNothing) {
    struct Case {
        const char* mName;
        std::shared_ptr<FakeClipboard> mClipboard;  // null: the default, which refuses
    };
    const Case cases[] = {{"Refusing", std::make_shared<FakeClipboard>(false)}, {"None", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // A null pointer puts the default clipboard back, so the second row also undoes the first.
        utility::SetClipboard(c.mClipboard);
        ScopedDialogPresenter dialogs({DialogStep::Click(kCopyButtonId), DialogStep::Click(kIgnoreAlwaysButtonId)});
        EXPECT_EQ(ShowAssertDialog("t", "d"), kAssertIgnoreAlways);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_TRUE(dialogs.Shown()[0].mEnded);
        // The refused copy must have been offered exactly once, with no second try.
        if (c.mClipboard) EXPECT_EQ(c.mClipboard->Offered().size(), 1u);
    }
}

// No scripted presenter is installed here, so the default one writes the dialog to stderr as a
// single line. The answer is Ignore Once and no break is made, so an assert in a headless run lets
// the program go on.
TEST_F(AssertDialogTest, TheHeadlessDefaultShowsTheAssertAndAnswersNotShown) {
    if (platform::IsDebuggerAttached()) GTEST_SKIP() << "a debugger would stop at a break";
    const long breaks = Breaks();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ShowAssertDialog("Debug Assert failed!", "Expression: x\r\n"), kAssertIgnoreOnce);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "No Client Name Debug Event | Expression: x | Debug Assert failed! | [Copy] [Debug] [Ignore Once] "
              "[Ignore Always] [Disable Asserts] [Kill Process]\n");
    EXPECT_EQ(Breaks(), breaks);
}

TEST_F(AssertDialogTest, ConcurrentAssertsGetADialogEach) {
    ScopedDialogPresenter dialogs({DialogStep::Click(kIgnoreAlwaysButtonId)});
    const int threads = velmora::testing::StressThreads();
    const int rounds = velmora::testing::StressCount(20);
    // Each thread counts in its own element, so the counters need no lock.
    std::vector<int> wrong(static_cast<std::size_t>(threads), 0);
    velmora::testing::RunThreads(threads, [&](int inThread) {
        for (int i = 0; i < rounds; ++i) {
            // Makes each text unique as long as there are at most 1000 rounds: thread 2 in round 7
            // asks with "2007".
            const std::string text = std::to_string(inThread * 1000 + i);
            if (ShowAssertDialog("t", text.c_str()) != kAssertIgnoreAlways) ++wrong[static_cast<std::size_t>(inThread)];
        }
    });
    EXPECT_EQ(wrong, std::vector<int>(static_cast<std::size_t>(threads), 0));
    std::vector<std::string> texts;
    for (const ShownDialog& dialog : dialogs.Shown()) texts.push_back(Narrow(dialog.mDialog.mItems[6].mText.mName));
    // The threads finish in no fixed order, so both lists are sorted as strings before they are
    // compared. Equal lists mean that no dialog was lost, doubled or given another assert's text.
    std::sort(texts.begin(), texts.end());
    std::vector<std::string> expected;
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < rounds; ++i) expected.push_back(std::to_string(t * 1000 + i));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
}

TEST_F(AssertDialogTest, ConcurrentDisableSilencesEveryLaterAssert) {
    ScopedDialogPresenter dialogs({DialogStep::Click(kDisableAssertsButtonId)});
    const int threads = velmora::testing::StressThreads();
    const int rounds = velmora::testing::StressCount(20);
    std::vector<int> wrong(static_cast<std::size_t>(threads), 0);
    velmora::testing::RunThreads(threads, [&](int inThread) {
        for (int i = 0; i < rounds; ++i) {
            // The answer is the same whether it comes from the button or from asserts being
            // disabled already, so no round may give another.
            if (ShowAssertDialog("t", "d") != kAssertIgnoreAlways) ++wrong[static_cast<std::size_t>(inThread)];
        }
    });
    EXPECT_EQ(wrong, std::vector<int>(static_cast<std::size_t>(threads), 0));
    // Only asserts that started before the first answer can have shown a dialog.
    EXPECT_LE(dialogs.Shown().size(), static_cast<std::size_t>(threads));
    // At least one dialog must have been shown, since asserts start out enabled and only an answer
    // can disable them.
    EXPECT_GE(dialogs.Shown().size(), 1u);
}

}  // namespace
}  // namespace velmora::debug::impl
