// The dialog service as a platform contract: the strict decoder, one dialog's session, the
// default presenters, MulDiv and the dialog thread.
#include "platform/Dialog.h"

#include "config/src/DialogTemplateBuilder.h"
#include "tests/support/ScriptedDialogPresenter.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace velmora::platform {
namespace {

using config::DialogTemplateBuilder;
using velmora::testing::DialogStep;
using velmora::testing::Hex;
using velmora::testing::ScopedDialogPresenter;

// Widens byte by byte. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended
// into 0xFFxx units.
UTF16String U(const char* inText) {
    UTF16String text;
    for (; *inText != 0; ++inText) text.push_back(static_cast<unsigned char>(*inText));
    return text;
}

// A header with every field chosen by the test; the font block follows when inStyle asks.
void Header(DialogTemplateBuilder& ioBuilder, std::uint32_t inStyle, std::uint16_t inCount) {
    // Version 1 and the 0xFFFF signature mark an extended dialog template. With the help id, both
    // styles, the item count and four words of position and size the header takes 26 bytes.
    ioBuilder.AppendWord(1);
    ioBuilder.AppendWord(0xFFFF);
    ioBuilder.AppendDword(0x11223344);
    ioBuilder.AppendDword(0x55667788);
    ioBuilder.AppendDword(inStyle);
    ioBuilder.AppendWord(inCount);
    for (const std::uint16_t value : {1, 2, 3, 4}) ioBuilder.AppendWord(value);
}

// Passes on the decoder's answer: the number of bytes consumed, or -1 for a refusal.
std::ptrdiff_t Decode(const DialogTemplateBuilder& inBuilder, utility::DialogDescription& outDialog) {
    // An exact-length copy, so that a read past the end is a sanitizer finding.
    const std::vector<std::uint8_t> bytes(inBuilder.Data(), inBuilder.Data() + inBuilder.Size());
    return DecodeDialogTemplate(bytes.data(), bytes.size(), outDialog);
}

TEST(DialogTemplateDecoderTest, ReadsEveryNameOrOrdinalFormAndCreationData) {
    DialogTemplateBuilder builder;
    Header(builder, 0x80C00080, 2);  // no DS_SETFONT: no font block
    builder.AppendWord(0xFFFF);      // menu by ordinal
    builder.AppendWord(7);
    const UTF16String className = U("MyClass");
    builder.AppendString(className.c_str());
    builder.AppendString(U("Title").c_str());
    // Items start on a four-byte boundary. The header's 26 bytes, the menu's 4, the class's 16 and
    // the title's 12 make 58, so two bytes of padding follow and the first item starts at 60.
    builder.AlignToDword();
    builder.AppendDword(5);
    builder.AppendDword(6);
    builder.AppendDword(0x50000003);
    for (const std::uint16_t value : {10, 20, 30, 40}) builder.AppendWord(value);
    builder.AppendDword(14000);
    builder.AppendString(U("BUTTON").c_str());  // class by name
    builder.AppendWord(0xFFFF);                 // text by ordinal (a resource)
    builder.AppendWord(14000);
    // The count covers the data alone, not the padding after it. The data ends at byte 107 and the
    // next item starts at 108.
    builder.AppendWord(3);  // three bytes of creation data
    builder.AppendBytes(nullptr, 3);
    builder.AlignToDword();
    builder.AppendBytes(nullptr, 24);
    builder.AppendWord(0);  // empty class name
    builder.AppendWord(0);  // empty text
    builder.AppendWord(0);

    utility::DialogDescription dialog;
    // All 138 bytes must be consumed; the last item is followed by no padding.
    ASSERT_EQ(Decode(builder, dialog), static_cast<std::ptrdiff_t>(builder.Size()));
    EXPECT_EQ(dialog.mHelpId, 0x11223344u);
    EXPECT_EQ(dialog.mExtendedStyle, 0x55667788u);
    EXPECT_EQ(dialog.mX, 1);
    EXPECT_EQ(dialog.mHeight, 4);
    EXPECT_TRUE(dialog.mMenu.mIsOrdinal);
    EXPECT_EQ(dialog.mMenu.mOrdinal, 7);
    EXPECT_FALSE(dialog.mClass.mIsOrdinal);
    EXPECT_EQ(Hex(dialog.mClass.mName), Hex(className));
    EXPECT_EQ(Hex(dialog.mTitle), Hex(U("Title")));
    EXPECT_FALSE(dialog.mFont.has_value());
    ASSERT_EQ(dialog.mItems.size(), 2u);
    const utility::DialogItem& first = dialog.mItems[0];
    EXPECT_EQ(first.mHelpId, 5u);
    EXPECT_EQ(first.mExtendedStyle, 6u);
    EXPECT_EQ(first.mId, 14000);
    EXPECT_FALSE(first.mClass.mIsOrdinal);
    EXPECT_EQ(Hex(first.mClass.mName), Hex(U("BUTTON")));
    EXPECT_TRUE(first.mText.mIsOrdinal);
    EXPECT_EQ(first.mText.mOrdinal, 14000);
    EXPECT_EQ(first.mExtraCount, 3);
    // An empty class is a name without units, which differs from an ordinal of 0.
    EXPECT_FALSE(dialog.mItems[1].mClass.mIsOrdinal);
    EXPECT_TRUE(dialog.mItems[1].mClass.mName.empty());
}

TEST(DialogTemplateDecoderTest, RefusesMalformedTemplates) {
    struct Case {
        const char* mName;
        void (*mBuild)(DialogTemplateBuilder&);
    };
    // The builders write as much of a valid template as it takes to reach the flaw, so that the
    // decoder gets that far before it refuses.
    const Case cases[] = {
        {"Empty", [](DialogTemplateBuilder&) {}},
        {"OldTemplate", [](DialogTemplateBuilder& b) { b.AppendDword(0x80C008CC); b.AppendBytes(nullptr, 30); }},
        {"VersionTwo", [](DialogTemplateBuilder& b) { b.AppendWord(2); b.AppendWord(0xFFFF); b.AppendBytes(nullptr, 30); }},
        {"UnterminatedTitle", [](DialogTemplateBuilder& b) { Header(b, 0, 0); b.AppendWord(0); b.AppendWord(0);
             // The two zero words are an empty menu and class, which puts this unit in the title
             // with no zero unit after it.
             b.AppendWord('T'); }},
        {"OrdinalCutShort", [](DialogTemplateBuilder& b) { Header(b, 0, 0); b.AppendWord(0xFFFF); }},
        {"FontBlockMissing", [](DialogTemplateBuilder& b) { Header(b, 0x40, 0); b.AppendBytes(nullptr, 6); }},
        {"FaceUnterminated", [](DialogTemplateBuilder& b) { Header(b, 0x40, 0); b.AppendBytes(nullptr, 6);
             // Style bit 0x40 announces a font block. The first six zero bytes are the empty menu,
             // class and title, the next six the font's fixed fields, and then the face name lacks
             // its end.
             b.AppendBytes(nullptr, 6); b.AppendWord('S'); }},
        {"MoreItemsThanBytes", [](DialogTemplateBuilder& b) { Header(b, 0, 0xFFFF); b.AppendBytes(nullptr, 6); }},
        {"CreationDataCutShort", [](DialogTemplateBuilder& b) { Header(b, 0, 1); b.AppendBytes(nullptr, 6);
             // The item's 24 fixed bytes and its empty class and text are in order, but its count
             // promises four bytes of creation data and three follow.
             b.AlignToDword(); b.AppendBytes(nullptr, 24); b.AppendWord(0); b.AppendWord(0); b.AppendWord(4);
             b.AppendBytes(nullptr, 3); }},
        {"LeftoverBytes", [](DialogTemplateBuilder& b) { Header(b, 0, 0); b.AppendBytes(nullptr, 6);
             // One byte after a complete 32-byte template is enough for a refusal; trailing bytes
             // are not ignored.
             b.AppendByte(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        DialogTemplateBuilder builder;
        c.mBuild(builder);
        utility::DialogDescription dialog;
        EXPECT_EQ(Decode(builder, dialog), -1);
    }
    utility::DialogDescription dialog;
    // A null pointer is refused even when the size claims there are bytes.
    EXPECT_EQ(DecodeDialogTemplate(nullptr, 100, dialog), -1);

    // The shortest valid template: the 26-byte header and three zero words for menu, class and
    // title, 32 bytes in all.
    DialogTemplateBuilder smallest;
    Header(smallest, 0, 0);
    smallest.AppendBytes(nullptr, 6);
    EXPECT_EQ(Decode(smallest, dialog), 32);
}

// A dialog with a default button 1, a push button 2 and a static text 3 ("Hello").
std::vector<std::uint8_t> SmallDialog(std::uint32_t inFirstButtonStyle = 0x50030001) {
    DialogTemplateBuilder builder;
    // The item count of 3 must match the items appended below, since the decoder refuses both
    // missing items and leftover bytes.
    config::AppendDialogHeader(builder, 3, 100, 50, U("Box @0"), {9, 400, 0, 1, U("Sans")});
    config::AppendDialogItem(builder, inFirstButtonStyle, 0, 0, 10, 10, 1, platform::kButtonClassAtom, U("One"));
    config::AppendDialogItem(builder, 0x50030000, 0, 0, 10, 10, 2, platform::kButtonClassAtom, U("Two"));
    config::AppendDialogItem(builder, 0x50000000, 0, 0, 10, 10, 3, platform::kStaticClassAtom, U("Hello\r\nthere\r\n"));
    return std::vector<std::uint8_t>(builder.Data(), builder.Data() + builder.Size());
}

// What a test procedure saw; one per test, reset by each.
struct ProcLog {
    // The three vectors grow together, one entry for each call of the procedure, so the same index
    // in each describes the same message.
    std::vector<std::uint32_t> mMessages;
    std::vector<std::uintptr_t> mWParams;
    std::vector<bool> mControl;
    std::intptr_t mInitParam = 0;
    bool mEndAtInit = false;
    bool mThrowAtInit = false;
    std::intptr_t mChild = 0;
};
// TestProc is a free function, so a global is how it takes its switches from a test and reports
// back.
ProcLog gLog;

// Ends with the clicked id, plus 100 while Control is held; button 2 leaves the dialog open.
std::intptr_t TestProc(utility::DialogSession& ioSession, std::uint32_t inMessage, std::uintptr_t inWParam,
                       std::intptr_t inLParam) {
    // Logged before anything can throw or end the dialog, so the opening message is on record in
    // those cases too.
    gLog.mMessages.push_back(inMessage);
    gLog.mWParams.push_back(inWParam);
    gLog.mControl.push_back(ioSession.IsControlKeyDown());
    if (inMessage == kWmInitDialog) {
        gLog.mInitParam = inLParam;
        if (gLog.mThrowAtInit) throw std::bad_alloc();
        // The first child gets handle 1. Its style 1 and id 6 are read back through the
        // presenter's record.
        gLog.mChild = ioSession.CreateChild(U("STATIC"), U("x"), 1, 2, 3, 4, 5, 6);
        // Changes the session's title; the decoded description keeps "Box @0".
        ioSession.SetTitle(U("Opened"));
        if (gLog.mEndAtInit) ioSession.End(42);
        return 1;
    }
    if (inMessage == kWmCommand && inWParam != 2) {
        // Button 1 gives 1, or 101 while Control is held.
        ioSession.End(static_cast<std::intptr_t>(inWParam) + (ioSession.IsControlKeyDown() ? 100 : 0));
    }
    return 1;
}

class DialogSessionTest : public ::testing::Test {
protected:
    DialogSessionTest() { gLog = ProcLog(); }

    // The default template is a temporary that lives until the call of Run is complete, so the
    // pointer stays valid for the whole dialog. 77 is the value the procedure must receive as its
    // lParam at init.
    static std::intptr_t Run(const std::vector<std::uint8_t>& inTemplate = SmallDialog()) {
        return RunModalDialog(inTemplate.data(), inTemplate.size(), nullptr, &TestProc, 77);
    }
};

TEST_F(DialogSessionTest, OpensThenDeliversClicksAsCommands) {
    ScopedDialogPresenter dialogs({DialogStep::Click(2, utility::kDialogModifierControl),
                                   DialogStep::Click(1, utility::kDialogModifierControl), DialogStep::Click(1)});
    // The second click ends the dialog with 1 + 100. The third step is never delivered; it would
    // have given 1.
    EXPECT_EQ(Run(), 101);
    EXPECT_EQ(gLog.mMessages, (std::vector<std::uint32_t>{kWmInitDialog, kWmCommand, kWmCommand}));
    EXPECT_EQ(gLog.mWParams, (std::vector<std::uintptr_t>{0, 2, 1}));
    EXPECT_EQ(gLog.mControl, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(gLog.mInitParam, 77);

    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const velmora::testing::ShownDialog shown = dialogs.Shown()[0];
    EXPECT_EQ(Hex(shown.mDialog.mTitle), Hex(U("Box @0")));
    EXPECT_EQ(Hex(shown.mTitle), Hex(U("Opened")));
    ASSERT_EQ(shown.mChildren.size(), 1u);
    EXPECT_EQ(gLog.mChild, 1);
    EXPECT_EQ(shown.mChildren[0].mStyle, 1u);
    EXPECT_EQ(shown.mChildren[0].mId, 6);
    EXPECT_TRUE(shown.mEnded);
    EXPECT_EQ(shown.mResult, 101);
}

TEST_F(DialogSessionTest, ProcedureMayEndItBeforeAnyPresenter) {
    // Had the presenter been asked, this step would have turned the result into -1.
    ScopedDialogPresenter dialogs({DialogStep::Fail()});
    gLog.mEndAtInit = true;
    EXPECT_EQ(Run(), 42);
    EXPECT_TRUE(dialogs.Shown().empty());
}

// Failure, an exception on either side, a script that runs out and a template that can't be
// decoded all give the caller the same -1.
TEST_F(DialogSessionTest, AnythingButAnEndCountsAsNotShown) {
    struct Case {
        const char* mName;
        std::vector<DialogStep> mScript;
        bool mThrowAtInit;
        std::vector<std::uint8_t> mTemplate;
    };
    const Case cases[] = {
        {"PresenterFails", {DialogStep::Fail()}, false, SmallDialog()},
        {"PresenterThrows", {DialogStep::Throw()}, false, SmallDialog()},
        {"NeverEnded", {DialogStep::Click(2)}, false, SmallDialog()},
        {"ProcedureThrows", {DialogStep::Click(1)}, true, SmallDialog()},
        {"Malformed", {DialogStep::Click(1)}, false, {1, 0, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        ScopedDialogPresenter dialogs(c.mScript);
        // The fixture's constructor clears the log once per test, not once per case. The reset
        // must come before the switch is set, or it would wipe it.
        gLog = ProcLog();
        gLog.mThrowAtInit = c.mThrowAtInit;
        EXPECT_EQ(Run(c.mTemplate), -1);
    }
    // Without a procedure there is nothing to run. The two SmallDialog calls build separate
    // vectors of equal size, and both live until the statement ends.
    EXPECT_EQ(RunModalDialog(SmallDialog().data(), SmallDialog().size(), nullptr, nullptr, 0), -1);
}

// Drives the session's own operations from a presenter.
class ProbingPresenter : public utility::DialogPresenter {
public:
    int RunModal(utility::DialogSession& ioSession) override {
        // Five units over the limit: SetTitle is expected to cut the text, not to refuse it.
        mLongTitle = UTF16String(utility::DialogSession::kMaxTitleUnits + 5, u'x');
        ioSession.SetTitle(mLongTitle);
        mTitleSize = ioSession.GetTitle().size();
        mStaticText = ioSession.GetItemText(3);
        // No item has id 99; the answer is an empty text, not an error.
        mMissingText = ioSession.GetItemText(99);
        // TestProc created one child, so 5 is no valid handle. Handles count from 1 while
        // Children() is indexed from 0, so handle 1 is element 0 below.
        mImageOnUnknown = ioSession.SetChildImage(5, nullptr);
        mImageOnChild = ioSession.SetChildImage(1, &mIcon);
        mImage = ioSession.Children()[0].mImage;
        // The first End decides. The later End(8) and the click must change nothing and must not
        // reach the procedure.
        ioSession.End(7);
        ioSession.End(8);
        ioSession.Click(1, utility::kDialogModifierControl);
        // Run still returns 7: the dialog's result is the one given to End, not this value.
        return 0;
    }
    UTF16String mLongTitle;
    std::size_t mTitleSize = 0;
    UTF16String mStaticText, mMissingText;
    bool mImageOnUnknown = true, mImageOnChild = false;
    utility::DialogIcon mIcon;
    // Compared with the address of mIcon afterwards, which shows that the session keeps the
    // pointer and not a copy of the icon.
    const utility::DialogIcon* mImage = nullptr;
};

TEST_F(DialogSessionTest, SessionOperations) {
    const auto probe = std::make_shared<ProbingPresenter>();
    // Keeps the presenter that was installed so that it can be put back for later tests.
    const auto previous = utility::SetDialogPresenter(probe);
    EXPECT_EQ(Run(), 7);
    utility::SetDialogPresenter(previous);
    EXPECT_EQ(probe->mTitleSize, utility::DialogSession::kMaxTitleUnits);
    EXPECT_EQ(Hex(probe->mStaticText), Hex(U("Hello\r\nthere\r\n")));
    EXPECT_TRUE(probe->mMissingText.empty());
    EXPECT_FALSE(probe->mImageOnUnknown);
    EXPECT_TRUE(probe->mImageOnChild);
    EXPECT_EQ(probe->mImage, &probe->mIcon);
    // Only the opening message: a click after the end is dropped.
    EXPECT_EQ(gLog.mMessages.size(), 1u);
}

// With no presenter installed the dialog is printed as one line on stderr and its default button
// is pressed. If that is not possible, the result is -1.
TEST_F(DialogSessionTest, HeadlessDefaultPressesTheOnlyDefaultButton) {
    struct Case {
        const char* mName;
        // The low bits hold the button type: 1 is a default push button, 0 a plain one. The other
        // bits are equal in both cases.
        std::uint32_t mFirstButtonStyle;
        std::intptr_t mResult;
    };
    // Button 2 leaves the dialog open, as a Copy button does.
    const Case cases[] = {
        {"FirstIsDefault", 0x50030001, 1},
        {"NoDefaultButton", 0x50030000, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        gLog = ProcLog();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Run(SmallDialog(c.mFirstButtonStyle)), c.mResult);
        // The title is the one set at init. The line break inside the static text becomes a space
        // and the one at its end disappears.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Opened | Hello there | [One] [Two]\n");
    }

    // Which of two default buttons would be the answer is the user's to say: none is pressed,
    // and the one that leaves the dialog open decides nothing either.
    const auto dialogOf = [](std::uint32_t inSecondStyle) {
        DialogTemplateBuilder builder;
        config::AppendDialogHeader(builder, 2, 100, 50, U("Copy first"), {9, 400, 0, 1, U("Sans")});
        config::AppendDialogItem(builder, 0x50030001, 0, 0, 10, 10, 2, platform::kButtonClassAtom, U("Copy"));
        // A click on id 5 would end the dialog with 5, so -1 proves that this button was not
        // pressed.
        config::AppendDialogItem(builder, inSecondStyle, 0, 0, 10, 10, 5, platform::kButtonClassAtom, U("Debug"));
        return std::vector<std::uint8_t>(builder.Data(), builder.Data() + builder.Size());
    };
    for (const std::uint32_t secondStyle : {0x50030001u, 0x50030000u}) {
        SCOPED_TRACE(secondStyle);
        gLog = ProcLog();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Run(dialogOf(secondStyle)), -1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Opened | [Copy] [Debug]\n");
        // With two default buttons the procedure sees the opening message alone. With one, Copy is
        // pressed as well, but TestProc keeps the dialog open for id 2, so the result is -1 both
        // times.
        EXPECT_EQ(gLog.mWParams.size(), secondStyle == 0x50030001u ? 1u : 2u);
    }
}

// The test holds the master side of a pseudo-terminal and plays the user; the presenter opens the
// other side by its path.
TEST_F(DialogSessionTest, TerminalPresenterAsksForAButton) {
    // O_NOCTTY keeps this terminal from becoming the controlling terminal of the test process.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminal";
    // ptsname returns a static buffer, hence the copy.
    const std::string terminal = ::ptsname(master);
    testing::SetDialogTerminalPath(terminal.c_str());
    ASSERT_EQ(::setenv("VELMORA_DIALOGS", "tty", 1), 0);
    // Answers are read in turn: nonsense, button 2 (stays open), Ctrl with button 1.
    const char answers[] = "x\n2\n^1\n";
    // Written before the dialog runs: the terminal holds the lines until they are read, so no
    // second thread is needed. The string's final zero is left out.
    ASSERT_EQ(::write(master, answers, sizeof answers - 1), static_cast<ssize_t>(sizeof answers - 1));

    EXPECT_EQ(Run(), 101);

    ::unsetenv("VELMORA_DIALOGS");
    testing::SetDialogTerminalPath(nullptr);
    std::string shown;
    char buffer[512];
    // Stops once the prompt has been seen. On Linux a read from the master also fails when the
    // other side is closed and its output has been drained, which ends the loop too.
    for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0 && shown.find("Button") == std::string::npos;)
        shown.append(buffer, static_cast<std::size_t>(got));
    ::close(master);
    EXPECT_NE(shown.find("Opened"), std::string::npos) << shown;
    EXPECT_NE(shown.find("1) One (default)"), std::string::npos) << shown;
    // The answer "x" left no trace here; it made the presenter ask again and sent no command.
    EXPECT_EQ(gLog.mWParams, (std::vector<std::uintptr_t>{0, 2, 1}));
}

// A terminal that can't be opened means not shown. The headless default does not step in, as it
// would have pressed button 1 and returned 1.
TEST_F(DialogSessionTest, TerminalPresenterWithoutATerminalShowsNothing) {
    testing::SetDialogTerminalPath("/nonexistent/tty");
    ASSERT_EQ(::setenv("VELMORA_DIALOGS", "tty", 1), 0);
    EXPECT_EQ(Run(), -1);
    ::unsetenv("VELMORA_DIALOGS");
    testing::SetDialogTerminalPath(nullptr);
}

// Mode names are case-sensitive, so "Fail" is refused, while an empty value counts as unset and
// draws no message.
TEST_F(DialogSessionTest, UnknownModeIsRefusedThenShownAsUnset) {
    struct Case {
        const char* mValue;
        std::string mRefusal;
    };
    const Case cases[] = {
        {"", ""},
        {"Fail", "VELMORA_DIALOGS=Fail is not one of fail, tty: the dialog is shown on stderr\n"},
        {"none", "VELMORA_DIALOGS=none is not one of fail, tty: the dialog is shown on stderr\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mValue);
        ASSERT_EQ(::setenv("VELMORA_DIALOGS", c.mValue, 1), 0);
        gLog = ProcLog();
        ::testing::internal::CaptureStderr();
        // The result is that of the headless default, so a mistyped mode doesn't lose the dialog.
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.mRefusal + "Opened | Hello there | [One] [Two]\n");
    }
    ::unsetenv("VELMORA_DIALOGS");
}

TEST(MulDivTest, RoundsHalfAwayFromZero) {
    struct Case {
        std::int32_t mNumber, mNumerator, mDenominator, mResult;
    };
    // -13 * 72 / 96 is -9.75 and gives -10; 4 / 3 is 1.33 and gives 1. A zero denominator or a
    // quotient outside 32 bits gives -1: 0x40000000 * 8 / 4 is 2^31, one too many, while its
    // negative just fits. -1 can also be a true result, as for -1 * 1 / 2.
    const Case cases[] = {
        {-12, 72, 96, -9}, {-13, 72, 96, -10}, {1, 1, 2, 1},   {-1, 1, 2, -1},   {1, 1, -2, -1},
        {-1, -1, 2, 1},    {5, 1, 3, 2},       {4, 1, 3, 1},   {7, 0, 96, 0},    {7, 72, 0, -1},
        // The product needs 64 bits; the quotient must fit 32.
        {0x40000000, 8, 4, -1}, {0x40000000, 4, 8, 0x20000000}, {-0x40000000, 8, 4, INT32_MIN},
        {INT32_MIN, -1, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mNumber) + "*" + std::to_string(c.mNumerator) + "/" +
                     std::to_string(c.mDenominator));
        EXPECT_EQ(MulDiv(c.mNumber, c.mNumerator, c.mDenominator), c.mResult);
    }
}

TEST(DialogThreadTest, RunsTheBodyElsewhereAndWaits) {
    std::thread::id ranOn;
    EXPECT_TRUE(RunOnOwnThreadAndWait([&] { ranOn = std::this_thread::get_id(); }));
    // A default-constructed id stands for no thread, so this shows that the body ran. Reading
    // ranOn without a lock works because the call returns after the body has finished.
    EXPECT_NE(ranOn, std::thread::id());
    EXPECT_NE(ranOn, std::this_thread::get_id());

    // The next two thread starts fail. The body must then not run at all, not even on the calling
    // thread; the third call finds the count used up and succeeds.
    testing::FailNextThreadStarts(2);
    bool ran = false;
    EXPECT_FALSE(RunOnOwnThreadAndWait([&] { ran = true; }));
    EXPECT_FALSE(RunOnOwnThreadAndWait([&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(RunOnOwnThreadAndWait([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST(ScreenInfoTest, DefaultsUntilSetAndNothingMeansNoDisplay) {
    const std::optional<utility::ScreenInfo> standard = GetScreenInfo();
    ASSERT_TRUE(standard.has_value());
    EXPECT_EQ(standard->mPixelsPerInch, 96);
    // A negative font height measures the characters without internal leading. 12 pixels at 96 per
    // inch are 9 points.
    EXPECT_EQ(standard->mMessageFont.mHeight, -12);
    EXPECT_EQ(standard->mMessageFont.mWeight, 400);
    EXPECT_EQ(standard->mMessageFont.mItalic, 0);
    EXPECT_EQ(standard->mMessageFont.mCharSet, 1);
    EXPECT_EQ(Hex(standard->mMessageFont.mFaceName), Hex(U("Sans")));

    utility::ScreenInfo dense;
    dense.mPixelsPerInch = 144;
    // SetScreenInfo returns the value it replaces, so the calls below form a chain: standard, 144,
    // nothing, standard.
    EXPECT_TRUE(utility::SetScreenInfo(dense).has_value());
    EXPECT_EQ(GetScreenInfo()->mPixelsPerInch, 144);
    EXPECT_EQ(utility::SetScreenInfo(std::nullopt)->mPixelsPerInch, 144);
    EXPECT_FALSE(GetScreenInfo().has_value());
    // Returns nothing because the slot was empty, and puts the standard screen back for later
    // tests.
    EXPECT_FALSE(utility::SetScreenInfo(standard).has_value());
}

}  // namespace
}  // namespace velmora::platform
