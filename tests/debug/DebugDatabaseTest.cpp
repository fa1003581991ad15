// The debug database against its file: exact bytes, entries read in memory only, the bool
// reading, the write switch and hand-edited files.
#include "velmora/debug/DebugDatabase.h"

#include "velmora/config/Errors.h"
#include "tests/support/PrefDirFiles.h"
#include "tests/support/RecordingErrorManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <string>
#include <vector>

namespace velmora::debug {
namespace {

using testing::RecordingErrorManager;

// Name of the store inside the preference folder that the fixture provides; reads and writes in
// these tests go through it.
constexpr std::string_view kStore = "Debug Database.txt";

std::string Narrow(const UTF8String& inText) { return std::string(inText.begin(), inText.end()); }

// Lists the keys as the database reports them, which the tests expect to be sorted, whatever order
// they were added in.
std::vector<std::string> Keys() {
    std::list<UTF8String> keys;
    DebugDatabase::Instance().GetDebugKeys(keys);
    std::vector<std::string> result;
    for (const UTF8String& key : keys) result.push_back(Narrow(key));
    return result;
}

// Adds nothing to its base but a suite name. The tests rely on starting with no store file and no
// entries left from the test before.
class DebugDatabaseTest : public testing::PrefDirFiles {};

TEST_F(DebugDatabaseTest, SetEntryRewritesTheWholeFile) {
    DebugDatabase& database = DebugDatabase::Instance();
    // Getting the instance creates no file; the first SetEntry does.
    EXPECT_FALSE(PrefExists(kStore));
    database.SetEntry("b"_u8, "2"_u8);
    database.SetEntry("a"_u8, "1"_u8);
    // The line format is key, TAB, value, CR LF. "b" was set first but "a" leads, because the file
    // is written in key order.
    EXPECT_EQ(ReadPref(kStore), "a\t1\r\nb\t2\r\n");
    // Setting a present key replaces its line instead of adding a second one, and the UTF-8 bytes
    // of the value are written unchanged.
    database.SetEntry("a"_u8, u8"grün"_u8);
    EXPECT_EQ(ReadPref(kStore), "a\tgrün\r\nb\t2\r\n");
    EXPECT_EQ(&DebugDatabase::Instance(), &database);
}

TEST_F(DebugDatabaseTest, AnAbsentKeyReadIsKeptInMemoryOnly) {
    DebugDatabase& database = DebugDatabase::Instance();
    EXPECT_FALSE(database.HasEntry("x"_u8));
    EXPECT_EQ(database.GetEntry("x"_u8, "d"_u8), "d"_u8);
    EXPECT_TRUE(database.HasEntry("x"_u8));
    // The first read stored "d", so a different default no longer has any effect on this key.
    EXPECT_EQ(database.GetEntry("x"_u8, "other"_u8), "d"_u8);
    EXPECT_FALSE(PrefExists(kStore));
    database.SetEntry("y"_u8, "1"_u8);
    // A write puts out everything in memory, so the default stored by the earlier read of "x" now
    // reaches the file too.
    EXPECT_EQ(ReadPref(kStore), "x\td\r\ny\t1\r\n");
}

// The reading looks at how the value begins: after leading blanks it must start with lower-case
// "true". So "trueX" and " true" count as true, while "TRUE", "1", "tru" and an empty value do
// not.
TEST_F(DebugDatabaseTest, BoolEntriesAreTrueOnlyFromTrue) {
    WritePref(kStore, "on\ttrue\r\nupper\tTRUE\r\none\t1\r\nempty\t\r\nlonger\ttrueX\r\nblank\t true\r\n"
                      "off\tfalse\r\nshort\ttru\r\n");
    struct Case {
        const char* mKey;
        bool mDefault;
        bool mValue;
    };
    // For the keys in the file the default is the opposite of the expected value, so falling back
    // to the default would fail the row. The two absent keys expect exactly their default.
    const Case cases[] = {
        {"on", false, true},      {"upper", true, false}, {"one", true, false},   {"empty", true, false},
        {"longer", false, true},  {"blank", false, true}, {"off", true, false},   {"short", true, false},
        {"absent.false", false, false}, {"absent.true", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mKey);
        const UTF8String key(reinterpret_cast<const unsigned char*>(c.mKey), std::strlen(c.mKey));
        EXPECT_EQ(GetBoolEntry(key, c.mDefault), c.mValue);
    }
    // Absent keys were given the default's text, in memory only.
    EXPECT_EQ(DebugDatabase::Instance().GetEntry("absent.false"_u8, ""_u8), "false"_u8);
    EXPECT_EQ(DebugDatabase::Instance().GetEntry("absent.true"_u8, ""_u8), "true"_u8);
    // Reading absent keys adds them in memory but does not trigger a write.
    EXPECT_EQ(ReadPref(kStore).find("absent"), std::string::npos);
    EXPECT_EQ(DebugDatabase::sFalseText, "false"_u8);
}

TEST_F(DebugDatabaseTest, HandEditedLinesThatAreNoEntryCostOnlyThemselves) {
    // Covers an empty line, lines without a TAB, lines ended by LF alone and a last line with no
    // end. The TAB is what makes a line an entry, so "junk" and "# note" are dropped.
    WritePref(kStore, "a\t1\r\n\r\njunk\nb\t2\r\n# note\r\nlast\twithout end");
    EXPECT_EQ(Keys(), (std::vector<std::string>{"a", "b", "last"}));
    DebugDatabase& database = DebugDatabase::Instance();
    EXPECT_EQ(database.GetEntry("a"_u8, ""_u8), "1"_u8);
    EXPECT_EQ(database.GetEntry("last"_u8, ""_u8), "without end"_u8);
    database.SetEntry("c"_u8, "3"_u8);
    // The rewrite comes from memory, so the dropped lines disappear from the file, each kept line
    // gets CR LF, and "last" gains the line end it lacked.
    EXPECT_EQ(ReadPref(kStore), "a\t1\r\nb\t2\r\nc\t3\r\nlast\twithout end\r\n");
}

TEST_F(DebugDatabaseTest, EntriesThatWouldBreakTheirLineAreRefused) {
    using config::keys::kDebugKeyBreaksLine;
    using config::keys::kDebugValueBreaksLine;
    struct Case {
        const char* mName;
        std::string mKey;
        std::string mValue;
        const char* mError;
        long mCode;
    };
    // Key and value are checked before anything is stored. If "a\nevil\tinjected" were written,
    // the next load would see a second entry named "evil". When both parts are bad, the key is the
    // one reported.
    const Case cases[] = {
        {"KeyTab", "t\tab", "v", kDebugKeyBreaksLine, config::kErrorDebugKeyBreaksLine},
        {"KeyCR", "t\rab", "v", kDebugKeyBreaksLine, config::kErrorDebugKeyBreaksLine},
        {"KeyLF", "t\nab", "v", kDebugKeyBreaksLine, config::kErrorDebugKeyBreaksLine},
        {"ValueCR", "k", "a\rb", kDebugValueBreaksLine, config::kErrorDebugValueBreaksLine},
        {"ValueLF", "k", "a\nevil\tinjected", kDebugValueBreaksLine, config::kErrorDebugValueBreaksLine},
        {"ValueOfAKeyPresent", "kept", "new\r\n", kDebugValueBreaksLine, config::kErrorDebugValueBreaksLine},
        {"KeyNamedFirst", "a\tb", "c\nd", kDebugKeyBreaksLine, config::kErrorDebugKeyBreaksLine},
    };
    DebugDatabase& database = DebugDatabase::Instance();
    database.SetEntry("kept"_u8, "old"_u8);
    // In kReturn mode the error handler comes back to SetEntry, which must then still leave
    // without storing. In kThrow mode the exception leaves SetEntry instead; the entries and the
    // file must be the same either way.
    for (const auto mode : {RecordingErrorManager::Mode::kReturn, RecordingErrorManager::Mode::kThrow}) {
        RecordingErrorManager errors(mode);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.mName);
            const UTF8String key(c.mKey.begin(), c.mKey.end());
            const UTF8String value(c.mValue.begin(), c.mValue.end());
            if (mode == RecordingErrorManager::Mode::kThrow) {
                EXPECT_THROW(database.SetEntry(key, value), testing::RecordedErrorException);
            } else {
                database.SetEntry(key, value);
            }
            ASSERT_EQ(errors.ErrorCount(), 1u);
            EXPECT_TRUE(IsLibraryError(errors.LastError(), config::kErrorLevelNonFatal, c.mError,
                                       config::kErrorDomainPropList, c.mCode));
            // Emptied for each case so that the count of exactly one error holds for the next one.
            errors.Clear();
            EXPECT_EQ(Keys(), std::vector<std::string>{"kept"});
            EXPECT_EQ(database.GetEntry("kept"_u8, ""_u8), "old"_u8);
            EXPECT_EQ(ReadPref(kStore), "kept\told\r\n");
        }
    }
    // A TAB in a value is no break: the key ends at the first one.
    database.SetEntry("k"_u8, "x\ty"_u8);
    EXPECT_EQ(ReadPref(kStore), "k\tx\ty\r\nkept\told\r\n");
}

// Unlike SetEntry, GetEntry accepts such a key or default and keeps it. The protection then lies
// in the write, which leaves these entries out: the file gets "ok" alone while Keys() still lists
// all three.
TEST_F(DebugDatabaseTest, EntriesReadWithALineBreakStayInMemoryOnly) {
    DebugDatabase& database = DebugDatabase::Instance();
    EXPECT_EQ(database.GetEntry("t\tab"_u8, ""_u8), ""_u8);
    EXPECT_EQ(database.GetEntry("k"_u8, "a\nevil\tinjected"_u8), "a\nevil\tinjected"_u8);
    database.SetEntry("ok"_u8, "1"_u8);
    EXPECT_EQ(ReadPref(kStore), "ok\t1\r\n");
    EXPECT_EQ(Keys(), (std::vector<std::string>{"k", "ok", "t\tab"}));
}

TEST_F(DebugDatabaseTest, SwitchAndClearLeaveTheFileAlone) {
    DebugDatabase& database = DebugDatabase::Instance();
    database.SetEntry("kept"_u8, "1"_u8);
    // The switch stops the file writes but not the entries: "memory" can be read back although the
    // file does not change.
    DebugDatabase::SetDisableFileWrites(true);
    EXPECT_TRUE(DebugDatabase::GetDisableFileWrites());
    database.SetEntry("memory"_u8, "2"_u8);
    EXPECT_EQ(database.GetEntry("memory"_u8, ""_u8), "2"_u8);
    EXPECT_EQ(ReadPref(kStore), "kept\t1\r\n");
    DebugDatabase::SetDisableFileWrites(false);

    // Clear empties memory without touching the file, and the following Keys() call does not load
    // the file again.
    database.Clear();
    EXPECT_TRUE(Keys().empty());
    EXPECT_EQ(ReadPref(kStore), "kept\t1\r\n");
    database.SetEntry("new"_u8, "3"_u8);
    // The file now holds just what was set after Clear. "kept" is lost at this write and not at
    // the Clear itself.
    EXPECT_EQ(ReadPref(kStore), "new\t3\r\n");
}

}  // namespace
}  // namespace velmora::debug
