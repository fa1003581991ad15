// The debug-database console commands over the test case's own preferences folder.
#include "velmora/console/Console.h"

#include "velmora/config/Errors.h"

#include "tests/console/BuiltinCommandsFixture.h"
#include "tests/support/RecordingErrorManager.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::console {
namespace {

class DebugCommandsTest : public velmora::testing::BuiltinCommandsFixture {
protected:
    // Reads the file itself, so a test can tell what was saved from what debug.list shows from
    // memory.
    std::string DatabaseFile() const { return Read("config/Maker/Tool/1/Debug Database.txt"); }
};

// The heading has 35 characters, hence 35 dashes.
const std::string kListHeading = "Listing contents of debug database!\r\n" + std::string(35, '-') + "\r\n";

TEST_F(DebugCommandsTest, SetGetListClearList) {
    EXPECT_EQ(Run("debug.set alpha = one"), "");
    EXPECT_EQ(Run("debug.set beta=two"), "");
    EXPECT_EQ(Run("debug.get alpha"), "alpha = one\r\n");
    // Looking up an absent key adds it with an empty value, which is why the listing below has a
    // line for "missing".
    EXPECT_EQ(Run("debug.get missing"), "missing = \r\n");
    EXPECT_EQ(Run("debug.list"), kListHeading + "alpha = one\r\nbeta = two\r\nmissing = \r\n");
    EXPECT_EQ(Run("debug.clear"), "Clearing contents of debug database!\r\n");
    EXPECT_EQ(Run("debug.list"), kListHeading);
    EXPECT_EQ(Run("debug.clear anything"), "Clearing contents of debug database!\r\n") << "also when empty";
    EXPECT_EQ(Run("debug.get"), " = \r\n") << "no argument looks up the empty key";
}

TEST_F(DebugCommandsTest, SetSplitsAtTheFirstEqualsSignAndTrims) {
    struct Case {
        const char* mName;
        const char* mArguments;
        // Key, tab, value and line break, with the blanks around the sign gone.
        const char* mStored;  // the one line of the database file
    };
    // In "k=a=b" the key ends at the first sign and the value at the second, so "a" is stored and
    // "=b" is dropped. A missing sign or value stores an empty value, and an empty key is
    // accepted.
    const Case cases[] = {
        {"BlanksAroundTheSign", "k = v", "k\tv\r\n"},
        {"TabsAndBlanksTrimmed", "\t k \t=\t v w \t", "k\tv w\r\n"},
        {"KeyAlone", "k", "k\t\r\n"},
        {"KeyAndSign", "k =", "k\t\r\n"},
        {"EmptyKey", "=v", "\tv\r\n"},
        {"SecondSignDropsTheRest", "k=a=b", "k\ta\r\n"},
        {"InnerBlanksKept", "a key = a value", "a key\ta value\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // Without this the keys of earlier cases would be saved again, and the file would hold
        // more than one line.
        Run("debug.clear");
        EXPECT_EQ(Run(std::string("debug.set ") + c.mArguments), "");
        EXPECT_EQ(DatabaseFile(), c.mStored);
    }
}

TEST_F(DebugCommandsTest, ClearLeavesTheFileUntilTheNextSet) {
    Run("debug.set a = 1");
    Run("debug.set b = 2");
    EXPECT_EQ(DatabaseFile(), "a\t1\r\nb\t2\r\n");
    Run("debug.clear");
    EXPECT_EQ(Run("debug.list"), kListHeading);
    EXPECT_EQ(DatabaseFile(), "a\t1\r\nb\t2\r\n");
    Run("debug.set c = 3");
    // A set writes the whole table from memory and does not add to the file, so the cleared a and
    // b vanish from it now.
    EXPECT_EQ(DatabaseFile(), "c\t3\r\n");
}

TEST_F(DebugCommandsTest, AKeyReadWhileAbsentIsSavedEmptyWithTheNextSet) {
    Run("debug.set real = 1");
    EXPECT_EQ(Run("debug.get ghost"), "ghost = \r\n");
    EXPECT_EQ(DatabaseFile(), "real\t1\r\n") << "reading does not write the file";
    Run("debug.set real = 2");
    // The empty entry made by the lookup goes out with this save, in front of "real" because the
    // keys are sorted.
    EXPECT_EQ(DatabaseFile(), "ghost\t\r\nreal\t2\r\n");
}

TEST_F(DebugCommandsTest, SetRefusesKeysAndValuesThatWouldBreakTheirLine) {
    struct Case {
        const char* mName;
        const char* mArguments;
        const char* mError;
        long mCode;
    };
    // Each text would change the file's structure. The tab in "t\tab" would end the key after "t",
    // and the line feed in the last value would start a second line with the key "evil". The
    // characters stand inside the text, because tabs at the ends are trimmed away.
    const Case cases[] = {
        {"KeyTab", "t\tab = v", config::keys::kDebugKeyBreaksLine, config::kErrorDebugKeyBreaksLine},
        {"KeyCR", "t\rab = v", config::keys::kDebugKeyBreaksLine, config::kErrorDebugKeyBreaksLine},
        {"KeyLF", "t\nab = v", config::keys::kDebugKeyBreaksLine, config::kErrorDebugKeyBreaksLine},
        {"ValueCR", "kept = a\rb", config::keys::kDebugValueBreaksLine, config::kErrorDebugValueBreaksLine},
        {"ValueLF", "kept = a\nevil\tinjected", config::keys::kDebugValueBreaksLine,
         config::kErrorDebugValueBreaksLine},
    };
    // Gives the refused values an entry they could have overwritten, so the checks see that "old"
    // survives in memory and in the file.
    Run("debug.set kept = old");
    velmora::testing::RecordingErrorManager errors;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(Run(std::string("debug.set ") + c.mArguments), "");
        // Stops the test when no error came, so that LastError is not asked for one that does not
        // exist.
        ASSERT_EQ(errors.ErrorCount(), 1u);
        EXPECT_TRUE(IsLibraryError(errors.LastError(), config::kErrorLevelNonFatal, c.mError,
                                   config::kErrorDomainPropList, c.mCode));
        // Starts the next case from zero, so the count of 1 holds for each case by itself.
        errors.Clear();
        EXPECT_EQ(Run("debug.list"), kListHeading + "kept = old\r\n");
        EXPECT_EQ(DatabaseFile(), "kept\told\r\n");
    }
}

}  // namespace
}  // namespace velmora::console
