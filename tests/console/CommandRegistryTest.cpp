// The command table and the running of command lines, with commands of the test's own.
#include "velmora/console/CommandRegistry.h"

#include "velmora/console/Command.h"
#include "velmora/console/Console.h"

#include "tests/support/ConsoleCapture.h"
#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::console {
namespace {

using velmora::testing::Hex;
using velmora::testing::Narrow;
using velmora::testing::WidenAscii;

// What the commands below saw; every test case runs in a process of its own.
struct Record {
    int mCreated = 0;
    int mRuns = 0;
    int mDestroyed = 0;
    // Taken in the constructor through the base's Name(), so it shows the name the factory was
    // given for the newest object.
    std::string mName;
    std::string mArguments;
};
// A reference template argument must name an object with static storage, so the records are
// globals. Two of them let a test tell which of two registrations made or ran an object.
Record gFirst;
Record gSecond;

// Writes "[<arguments>]" so a test sees what arrived, and counts its life.
template <Record& Seen>
class Recording : public Command {
public:
    Recording(const UTF16String& inName, const UTF16String& inHelp) : Command(inName, inHelp) {
        ++Seen.mCreated;
        Seen.mName = Narrow(Name());
    }
    ~Recording() override { ++Seen.mDestroyed; }
    void Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) override {
        ++Seen.mRuns;
        Seen.mArguments = Narrow(inArguments);
        ioOut << u"["_u16 << inArguments << u"]"_u16;
    }
};

// Each record gives its own instantiation, an ordinary function with the factory's signature.
// NewRecording<gFirst> can therefore be registered directly, and everything its objects do lands
// in gFirst.
template <Record& Seen>
Command* NewRecording(const UTF16String& inName, const UTF16String& inHelp) {
    return new Recording<Seen>(inName, inHelp);
}

// Counts how often the registry asks this factory, since a null result leaves no object to count.
int gNullCalls = 0;
Command* NoCommand(const UTF16String&, const UTF16String&) {
    ++gNullCalls;
    return nullptr;
}

int gThrowingCalls = 0;
Command* ThrowingFactory(const UTF16String&, const UTF16String&) {
    ++gThrowingCalls;
    // A runtime_error here and a logic_error in Failing::Execute let EXPECT_THROW tell whether
    // making the command or running it threw.
    throw std::runtime_error("factory");
}

// Construction succeeds and only the run throws, so an object already exists when the exception
// leaves ExecuteCommand.
class Failing : public Command {
public:
    using Command::Command;
    void Execute(const UTF16String&, UTF16OutputStream&) override { throw std::logic_error("execute"); }
};
int gFailingCreated = 0;
Command* NewFailing(const UTF16String& inName, const UTF16String& inHelp) {
    ++gFailingCreated;
    return new Failing(inName, inHelp);
}

struct Outcome {
    bool mRan;
    std::string mOutput;
};

// Each call has a capture of its own, so mOutput holds what this one line wrote and nothing from
// earlier lines. The units are read only after the command has returned.
Outcome Execute(const UTF16String& inLine) {
    velmora::testing::ConsoleCapture out;
    const bool ran = ExecuteCommand(inLine, out.Stream());
    return {ran, Narrow(out.Units())};
}

std::string Listing() {
    velmora::testing::ConsoleCapture out;
    ListCommands(out.Stream());
    return out.Take();
}

// Registers through Register and withdraws everything at the end: the registry never destroys
// an object itself, so one left behind would be reported as a leak.
class CommandRegistryTest : public ::testing::Test {
protected:
    void Register(const UTF16String& inName, const UTF16String& inHelp, CommandFactory inFactory) {
        CommandRegistry::RegisterCommand(inName, inHelp, inFactory);
        // The name is noted even when the registry kept an earlier entry of the same name. That is
        // harmless: the first withdrawal in TearDown removes the entry and the later ones get
        // null.
        mNames.push_back(inName);
    }
    void TearDown() override {
        // UnregisterCommand gives null for a command that never ran or was withdrawn already, and
        // deleting null does nothing.
        for (const UTF16String& name : mNames) delete CommandRegistry::UnregisterCommand(name);
    }

private:
    std::vector<UTF16String> mNames;
};

using ExecuteCommandTest = CommandRegistryTest;

// The heading is 29 characters long, hence 29 dashes. The last line break is the blank line that
// closes a listing; with commands, their help texts stand before it.
const std::string kEmptyListing = "Currently installed commands.\r\n" + std::string(29, '-') + "\r\n\r\n";

TEST_F(ExecuteCommandTest, SplitsAtTheFirstBlankAndTrimsBlanksAndTabs) {
    Register(u"echo"_u16, u"echo <text>"_u16, NewRecording<gFirst>);
    struct Case {
        const char* mName;
        const char* mLine;
        bool mRan;
        // Null in the cases that run nothing. It may be read only when mRan is true, because
        // building a std::string from null is undefined.
        const char* mArguments;  // as the command saw them
    };
    // The split comes before the trimming. In "echo\t x" the first blank follows the tab, so the
    // name part "echo\t" trims to "echo" and the arguments are "x". In "echo\tx" there is no
    // blank, so the whole line is taken as a name, and its inner tab stays. In " echo x" the blank
    // at offset 0 leaves an empty name.
    const Case cases[] = {
        {"NameAlone", "echo", true, ""},
        {"Arguments", "echo a b", true, "a b"},
        {"Capitals", "ECHO x", true, "x"},
        {"TrailingBlank", "echo ", true, ""},
        {"TwoBlanks", "echo  x", true, "x"},
        {"InnerBlanksKept", "echo key = value", true, "key = value"},
        {"ArgumentsTrimmed", "echo \t x \t", true, "x"},
        {"LeadingTabRuns", "\techo x", true, "x"},
        {"TabBeforeTheBlankIsTrimmed", "echo\t x", true, "x"},
        {"LeadingBlankRunsNothing", " echo x", false, nullptr},
        {"TabDoesNotSplit", "echo\tx", false, nullptr},
        {"EmptyLine", "", false, nullptr},
        {"OnlyBlanks", "   ", false, nullptr},
        {"Unknown", "ech x", false, nullptr},
        {"LongerName", "echo.more x", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // A marker no case expects as arguments: it wipes what the previous case left and keeps
        // "ran with empty arguments" apart from "did not run".
        gFirst.mArguments = "<none>";
        const Outcome run = Execute(WidenAscii(c.mLine));
        EXPECT_EQ(run.mRan, c.mRan);
        if (c.mRan) {
            EXPECT_EQ(gFirst.mArguments, c.mArguments);
            EXPECT_EQ(run.mOutput, "[" + std::string(c.mArguments) + "]");
        } else {
            EXPECT_EQ(gFirst.mArguments, "<none>");
            EXPECT_EQ(run.mOutput, "") << "nothing is written for a line that runs nothing";
        }
    }
    // Nine of the lines ran the command, and one object served them all.
    EXPECT_EQ(gFirst.mCreated, 1);
}

TEST_F(CommandRegistryTest, CreatesAtTheFirstRunAndReusesTheObject) {
    Register(u"Count.Me"_u16, u"count help"_u16, NewRecording<gFirst>);
    EXPECT_EQ(gFirst.mCreated, 0) << "registration creates nothing";

    EXPECT_TRUE(Execute(u"COUNT.ME one"_u16).mRan);
    EXPECT_EQ(gFirst.mCreated, 1);
    EXPECT_EQ(gFirst.mName, "Count.Me") << "the factory gets the name as registered, not as typed";
    EXPECT_TRUE(Execute(u"count.me two"_u16).mRan);
    EXPECT_EQ(gFirst.mCreated, 1);
    EXPECT_EQ(gFirst.mRuns, 2);
    // Two spellings lead to the same result, so lookup folds letter case just as running a line
    // does.
    EXPECT_EQ(CommandRegistry::FindCommand(u"count.ME"_u16), CommandRegistry::FindCommand(u"Count.Me"_u16));
    EXPECT_EQ(gFirst.mDestroyed, 0);
}

TEST_F(CommandRegistryTest, ANameInOtherLetterCaseKeepsTheFirstRegistration) {
    Register(u"dup"_u16, u"first help"_u16, NewRecording<gFirst>);
    Register(u"DUP"_u16, u"second help"_u16, NewRecording<gSecond>);
    // The second call differs from the first in letter case and the third matches it exactly;
    // neither replaces the help text or the factory. Both use gSecond, so a replaced factory would
    // show up in gSecond.mCreated.
    Register(u"dup"_u16, u"third help"_u16, NewRecording<gSecond>);

    EXPECT_EQ(Listing(),
              "Currently installed commands.\r\n" + std::string(29, '-') + "\r\nfirst help\r\n\r\n");
    EXPECT_TRUE(Execute(u"Dup x"_u16).mRan);
    EXPECT_EQ(gFirst.mRuns, 1);
    EXPECT_EQ(gFirst.mName, "dup");
    EXPECT_EQ(gSecond.mCreated, 0);
}

TEST_F(CommandRegistryTest, UnregisterRemovesTheEntryAndHandsOutTheObject) {
    Register(u"never.ran"_u16, u"never ran"_u16, NewRecording<gFirst>);
    Register(u"has.run"_u16, u"has run"_u16, NewRecording<gSecond>);
    EXPECT_TRUE(Execute(u"has.run"_u16).mRan);

    // A command that never ran has no object, and its entry goes too: it must not keep a
    // factory pointer that may lead into an unloaded plug-in.
    EXPECT_EQ(CommandRegistry::UnregisterCommand(u"NEVER.RAN"_u16), nullptr);
    EXPECT_FALSE(Execute(u"never.ran"_u16).mRan);
    EXPECT_EQ(gFirst.mCreated, 0);

    // The unique_ptr takes over the object at once, so it is freed even if the assertion below
    // leaves the test early.
    std::unique_ptr<Command> handedOut(CommandRegistry::UnregisterCommand(u"has.run"_u16));
    ASSERT_NE(handedOut, nullptr);
    EXPECT_EQ(gSecond.mDestroyed, 0) << "the caller owns the object now";
    EXPECT_FALSE(Execute(u"has.run"_u16).mRan);
    EXPECT_EQ(Listing(), kEmptyListing);
    handedOut.reset();
    EXPECT_EQ(gSecond.mDestroyed, 1);

    // Withdrawing a name twice, or one never registered, gives null and is no error.
    EXPECT_EQ(CommandRegistry::UnregisterCommand(u"has.run"_u16), nullptr);
    EXPECT_EQ(CommandRegistry::UnregisterCommand(u"unknown"_u16), nullptr);

    Register(u"has.run"_u16, u"has run"_u16, NewRecording<gSecond>);
    EXPECT_TRUE(Execute(u"has.run"_u16).mRan);
    EXPECT_EQ(gSecond.mCreated, 2) << "registered again, it gets a new object";
    // TearDown will ask for this name twice more, once for each Register call, and get null both
    // times.
    delete CommandRegistry::UnregisterCommand(u"has.run"_u16);
}

TEST_F(CommandRegistryTest, AFactoryGivingNullIsAskedAgain) {
    Register(u"null"_u16, u"null help"_u16, NoCommand);
    // A null from the factory counts as "not run". The entry stays without an object, so the
    // second line asks the factory again and the count reaches 2.
    EXPECT_EQ(Execute(u"null x"_u16).mRan, false);
    EXPECT_EQ(Execute(u"null x"_u16).mRan, false);
    EXPECT_EQ(gNullCalls, 2);
    EXPECT_EQ(CommandRegistry::UnregisterCommand(u"null"_u16), nullptr);
}

TEST_F(CommandRegistryTest, ExceptionsPassThroughAndTheRegistryKeepsItsState) {
    Register(u"bad.factory"_u16, u"bad factory"_u16, ThrowingFactory);
    Register(u"bad.execute"_u16, u"bad execute"_u16, NewFailing);

    // One capture serves all four runs, so the check at the end covers everything written before
    // any of the exceptions.
    velmora::testing::ConsoleCapture out;
    EXPECT_THROW(ExecuteCommand(u"bad.factory"_u16, out.Stream()), std::runtime_error);
    EXPECT_THROW(ExecuteCommand(u"bad.factory"_u16, out.Stream()), std::runtime_error);
    EXPECT_EQ(gThrowingCalls, 2) << "no object was stored";

    EXPECT_THROW(ExecuteCommand(u"bad.execute"_u16, out.Stream()), std::logic_error);
    EXPECT_THROW(ExecuteCommand(u"bad.execute"_u16, out.Stream()), std::logic_error);
    // The object is stored before Execute is called. The second run therefore reuses it and throws
    // again without a second call of the factory.
    EXPECT_EQ(gFailingCreated, 1) << "the object made before the exception stays";
    EXPECT_TRUE(out.Units().empty());
}

TEST_F(CommandRegistryTest, ListsHelpTextsInTheOrderOfTheNames) {
    // Only A-Z fold: '[' and '_' sort between upper and lower case in raw units but before
    // every letter here, and Latin-1 capitals stay apart from their small letters.
    const char16_t* const names[] = {u"beta",   u"Zed", u"alpha.x",    u"Alpha",
                                     u"_under", u"[x",  u"\u00E4rger", u"\u00C4rger"};
    for (const char16_t* name : names) {
        UTF16String text;
        // The _u16 suffix works on literals only, so a name reached through a pointer is copied
        // unit by unit up to its terminator.
        for (const char16_t* unit = name; *unit != 0; ++unit) text.push_back(*unit);
        // The name doubles as the help text, so the listing shows directly how the names were
        // sorted.
        Register(text, text, NewRecording<gFirst>);
    }
    // With letters folded to small ones, '[' (0x5B) and '_' (0x5F) come before 'a' (0x61). "Alpha"
    // is a prefix of "alpha.x" and goes first, and U+00C4 precedes U+00E4 by value.
    const UTF16String expected =
        u"Currently installed commands.\r\n-----------------------------\r\n"
        u"[x\r\n_under\r\nAlpha\r\nalpha.x\r\nbeta\r\nZed\r\n\u00C4rger\r\n\u00E4rger\r\n\r\n"_u16;
    velmora::testing::ConsoleCapture out;
    ListCommands(out.Stream());
    EXPECT_EQ(out.Units(), expected) << Hex(out.Units());
    // The heading, the dashes, eight help texts and the closing blank line make 11.
    EXPECT_EQ(out.Flushes(), 11) << "every line is flushed";
}

TEST_F(CommandRegistryTest, AnEmptyTableListsTheHeadingOnly) { EXPECT_EQ(Listing(), kEmptyListing); }

TEST(CaseInsensitiveLessTest, FoldsAsciiLettersOnly) {
    const CaseInsensitiveLess less;
    struct Case {
        const char* mName;
        UTF16String mLeft;
        UTF16String mRight;
        // The expected result of less(left, right); mGreater is the result with the two swapped.
        // When both are false the names are equivalent, which makes them one entry in the table.
        bool mLess;
        bool mGreater;
    };
    // "B" against "a" shows that folding comes first: raw, 0x42 is below 0x61, but folded 'b'
    // follows 'a'. For "[" against "Z" the raw order 0x5B > 0x5A turns round once 'Z' becomes
    // 0x7A. U+FFFF must compare as an unsigned value; as a signed 16-bit number it would be -1 and
    // sort before U+0100.
    const Case cases[] = {
        {"SameLettersOtherCase", u"Debug.GET"_u16, u"debug.get"_u16, false, false},
        {"PrefixFirst", u"trace.get"_u16, u"TRACE.GET.MASTER"_u16, true, false},
        {"FoldedBeforeComparing", u"B"_u16, u"a"_u16, false, true},
        {"BracketBeforeLetters", u"["_u16, u"Z"_u16, true, false},
        {"LatinOneDoesNotFold", u"\u00C4"_u16, u"\u00E4"_u16, true, false},
        {"HighUnitsByValue", u"\uFFFF"_u16, u"\u0100"_u16, false, true},
        {"EmptyFirst", u""_u16, u"a"_u16, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(less(c.mLeft, c.mRight), c.mLess);
        EXPECT_EQ(less(c.mRight, c.mLeft), c.mGreater);
    }
}

}  // namespace
}  // namespace velmora::console
