// The key-file syntax shared by desktop entries, mimeapps.list and mimeinfo.cache.
#include "platform/linux/KeyFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora::platform::impl {
namespace {

// One text holds the lenient parts of the syntax: a carriage return before the line end, blanks
// around "=", an indented comment, a blank line and a last line without a line end.
TEST(KeyFileTest, ReadsGroupsKeysCommentsAndBlanks) {
    KeyFile file;
    ASSERT_TRUE(
        file.Parse("# leading comment\n"
                   "\n"
                   "[Desktop Entry]\r\n"
                   "Type = Link\n"
                   "Name[de]=Verkn\xC3\xBCpfung\n"
                   "  # indented comment\n"
                   "Name=first\n"
                   "Name=second\n"
                   "[Other]\n"
                   "Name=other\n"
                   "[Desktop Entry]\n"
                   "Late=yes"));
    EXPECT_EQ(file.String("Desktop Entry", "Type"), "Link");
    EXPECT_EQ(file.String("Desktop Entry", "Name"), "first");  // the first of a repeated key
    // The locale in brackets belongs to the key, so Name[de] and Name are separate entries.
    EXPECT_EQ(file.String("Desktop Entry", "Name[de]"), "Verkn\xC3\xBCpfung");
    EXPECT_EQ(file.String("Desktop Entry", "Late"), "yes");  // a repeated group is one group
    EXPECT_EQ(file.String("Other", "Name"), "other");
    EXPECT_EQ(file.String("Other", "Type"), std::nullopt);
    EXPECT_EQ(file.String("Missing", "Name"), std::nullopt);
    // Keys come in the order of their first appearance. The repeated Name is listed once, and Late
    // follows although it stands in the second block of the group.
    EXPECT_EQ(file.Keys("Desktop Entry"), (std::vector<std::string>{"Type", "Name[de]", "Name", "Late"}));
}

// One bad line refuses the whole text, even if valid groups follow, as in the first case.
TEST(KeyFileTest, RefusesWhatIsNoKeyFileAndKeepsNothing) {
    struct Case {
        const char* mName;
        const char* mText;
    };
    const Case cases[] = {
        {"PairBeforeAnyGroup", "Type=Link\n[Desktop Entry]\n"},
        {"LineWithoutEquals", "[Desktop Entry]\nType Link\n"},
        {"EmptyKey", "[Desktop Entry]\n=Link\n"},
        {"EmptyGroupName", "[]\nType=Link\n"},
        {"UnclosedGroup", "[Desktop Entry\nType=Link\n"},
        {"BracketInGroupName", "[A[B]\nType=Link\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        KeyFile file;
        // A good text is loaded first, so that the lookup after the failed Parse shows whether old
        // content was cleared.
        ASSERT_TRUE(file.Parse("[Desktop Entry]\nType=Old\n"));
        EXPECT_FALSE(file.Parse(c.mText));
        EXPECT_EQ(file.Find("Desktop Entry", "Type"), nullptr);
    }
    KeyFile empty;
    // Text without any group is still valid as long as it has no pair either.
    EXPECT_TRUE(empty.Parse(""));
}

TEST(KeyFileTest, StringsUndoTheEscapesAndListsSplitAtPlainSemicolons) {
    KeyFile file;
    ASSERT_TRUE(
        file.Parse("[G]\n"
                   "Escapes=\\sa\\tb\\nc\\rd\\\\e\\qf \n"
                   "List=one;two\\;half;;three\\\\;four;\n"
                   "Single=alone\n"));
    // \s, \t, \n, \r and a doubled backslash are decoded, while the unknown \q keeps both
    // characters. The blank at the end of the value is kept too.
    EXPECT_EQ(file.String("G", "Escapes"), std::string(" a\tb\nc\rd\\e\\qf "));
    // "two\;half" stays one item because its semicolon is escaped. In "three\\;" the backslash is
    // the escaped one, so the semicolon after it splits and the item ends in a single backslash.
    // The empty item between two semicolons is dropped, and the closing semicolon adds none.
    EXPECT_EQ(file.StringList("G", "List"), (std::vector<std::string>{"one", "two;half", "three\\", "four"}));
    EXPECT_EQ(file.StringList("G", "Single"), std::vector<std::string>{"alone"});
    EXPECT_TRUE(file.StringList("G", "Missing").empty());
}

TEST(KeyFileTest, EscapedValuesReadBackUnchanged) {
    // Each value would be damaged if written as it is: a leading blank would be skipped after "=",
    // a line break would leave a second line without "=", which Parse refuses, and a backslash
    // followed by "s" would be read back as a blank.
    const std::string values[] = {
        "",           " leading blank", "back\\slash", "line\nbreak\r\ttab", "trailing blank ",
        "semi;colon", "\\s literally"};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        KeyFile file;
        // EscapeKeyFileValue is checked against the parser itself and not against a fixed
        // spelling, so either side may change as long as the pair agrees.
        ASSERT_TRUE(file.Parse("[G]\nKey=" + EscapeKeyFileValue(value) + "\n"));
        EXPECT_EQ(file.String("G", "Key"), value);
    }
}

}  // namespace
}  // namespace velmora::platform::impl
