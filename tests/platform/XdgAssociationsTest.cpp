// The file-association lookup over a MIME database of the test's own: globs2, mimeapps.list,
// mimeinfo.cache and desktop files, and the test provider that replaces it.
#include "platform/Associations.h"

#include "platform/linux/XdgAssociations.h"
#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnitStrings.h"
#include "tests/support/XdgDatabase.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::platform::assoc {
namespace {

using velmora::testing::Narrow;
using velmora::testing::WidenAscii;

TEST(Globs2Test, TheHighestWeightWinsAndCaseCountsOnlyWhenMarked) {
    // For ".txt" the 50 gives way to the first 80, whose upper-case glob still matches. The second
    // 80 only equals it, the 90 needs the exact case "TxT", the 95 names a whole file and not an
    // extension, and the 99 has no type. So text/x-readme wins.
    const std::string globs =
        "# comment\n"
        "50:text/plain:*.txt\n"
        "80:text/x-readme:*.TXT\n"
        "80:text/later:*.txt\n"  // an equal weight does not replace
        "90:text/x-strict:*.TxT:cs\n"
        "60:image/png:*.png\n"
        "bad line\n"
        "x:text/bad:*.txt\n"
        "95:text/literal:notes.txt\n"
        "99::*.txt\n";
    struct Case {
        const char* mExtension;
        const char* mExpected;
    };
    const Case cases[] = {
        {".txt", "text/x-readme"},
        {".TXT", "text/x-readme"},
        {".TxT", "text/x-strict"},
        {".png", "image/png"},
        {".PNG", "image/png"},
        {".gif", ""},
        {"txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mExtension);
        // Made anew for each case, because a scan keeps the best match found so far and would
        // carry it into the next.
        impl::GlobMatch best;
        impl::ScanGlobs2(globs, c.mExtension, best);
        EXPECT_EQ(best.mMimeType, c.mExpected);
    }
}

TEST(Globs2Test, NoGlobsClosesATypeForTheFilesReadAfterIt) {
    impl::GlobMatch best;
    // Nothing matches ".old" here, but best remembers that text/x-own is closed. In the next scan
    // that type's weight of 90 is ignored and the 20 wins. The same object must therefore go
    // through the files in order, highest folder first.
    impl::ScanGlobs2("10:text/x-own:__NOGLOBS__\n10:text/x-own:*.own\n", ".old", best);
    EXPECT_EQ(best.mMimeType, "");
    impl::ScanGlobs2("90:text/x-own:*.old\n20:text/x-other:*.old\n", ".old", best);
    EXPECT_EQ(best.mMimeType, "text/x-other");

    impl::GlobMatch own;
    impl::ScanGlobs2("10:text/x-own:__NOGLOBS__\n10:text/x-own:*.own\n", ".own", own);
    EXPECT_EQ(own.mMimeType, "text/x-own");  // the closing file's own globs still count
}

TEST(SubclassesTest, ReadsPairsInFileOrderAndSkipsMalformedLines) {
    std::vector<std::pair<std::string, std::string>> parents;
    // A line counts only if it is exactly two words with no blank in front. A type may have
    // several parents, and their order is kept because the lookup follows it. The last line needs
    // no line break.
    impl::ScanSubclasses("# comment\ntext/csv text/plain\n\n bad\nnoparent\nx y z\ntext/csv text/x-table",
                         parents);
    const std::vector<std::pair<std::string, std::string>> expected{{"text/csv", "text/plain"},
                                                                    {"text/csv", "text/x-table"}};
    EXPECT_EQ(parents, expected);
}

TEST(ExecLineTest, TheProgramIsTheFirstWordWithItsQuotingUndone) {
    struct Case {
        const char* mName;
        const char* mExec;
        bool mOk;
        const char* mProgram;
        const char* mArguments;
    };
    // Inside quotes a backslash is undone only before a quote, a dollar sign, a backtick or
    // another backslash; before the letter n it stays. The arguments keep their own quoting, and
    // blanks around them are dropped. An empty program is refused even when it is properly quoted.
    const Case cases[] = {
        {"Plain", "gedit %U", true, "gedit", "%U"},
        {"NoArguments", "  /usr/bin/app  ", true, "/usr/bin/app", ""},
        {"QuotedWithBlank", "\"/opt/My App/app\" %U", true, "/opt/My App/app", "%U"},
        {"EscapesInQuotes", "\"/a\\\"b\\$c\\`d\\\\e\" -x \"y z\"", true, "/a\"b$c`d\\e", "-x \"y z\""},
        {"OtherBackslashKept", "\"/a\\nb\"", true, "/a\\nb", ""},
        {"Unclosed", "\"/opt/app %U", false, "", ""},
        {"Empty", "   ", false, "", ""},
        {"EmptyQuotes", "\"\" %U", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // A refused line must leave both outputs alone, so they start with a text that no case
        // yields.
        std::string program = "before";
        std::string arguments = "before";
        EXPECT_EQ(impl::SplitExec(c.mExec, program, arguments), c.mOk);
        EXPECT_EQ(program, c.mOk ? c.mProgram : "before");
        EXPECT_EQ(arguments, c.mOk ? c.mArguments : "before");
    }
}

// Builds a small database under the temporary folder for each test: three extensions with their
// types and two programs, but no application yet. Each test adds the desktop files and lists that
// it needs.
class XdgAssociationsTest : public velmora::testing::TempDir {
protected:
    void SetUp() override {
        mDatabase.emplace(Native("xdg"));
        mDatabase->Write("data/mime/globs2", "50:text/plain:*.txt\n50:image/png:*.png\n50:text/csv:*.csv\n");
        mDatabase->Program("bin/viewer");
        mDatabase->Program("opt/My App/app");
    }
    void TearDown() override { mDatabase.reset(); }

    std::string Command(const char* inExtension) const {
        const std::optional<UTF16String> command = OpenCommandForExtension(WidenAscii(inExtension));
        return command ? Narrow(*command) : "<none>";
    }
    // A bare program name in an Exec line comes back as a full path. This builds the path to
    // expect, and the tests add the quotes.
    std::string Bin(const char* inName) const { return (Native("xdg/bin") / inName).string(); }

    std::optional<velmora::testing::XdgDatabase> mDatabase;
};

TEST_F(XdgAssociationsTest, TheDefaultApplicationGivesItsProgramQuotedAndItsArguments) {
    // The folder name has a blank in it, so the path must be quoted in the Exec line, and quoted
    // again in the command that comes back.
    mDatabase->Application("app.desktop", "\"" + Native("xdg/opt/My App/app").string() + "\" %U");
    mDatabase->Application("viewer.desktop", "viewer --view %f");
    // Three things are tried at once: a default beats an added association even though that group
    // stands first in the file, a default without a desktop file is passed over, and the next one
    // is taken before the third.
    mDatabase->Write("config-home/mimeapps.list",
                     "[Added Associations]\ntext/plain=viewer.desktop;\n"
                     "[Default Applications]\ntext/plain=missing.desktop;app.desktop;viewer.desktop\n");
    EXPECT_EQ(Command(".txt"), "\"" + Native("xdg/opt/My App/app").string() + "\" %U");
    EXPECT_EQ(Command(".TXT"), Command(".txt"));
    EXPECT_EQ(Command(".gif"), "<none>");  // no MIME type
    EXPECT_EQ(Command(".png"), "<none>");  // no application
    EXPECT_EQ(Command(""), "<none>");
}

TEST_F(XdgAssociationsTest, ListsAreReadInPrecedenceOrderWithTheCacheLast) {
    mDatabase->Application("viewer.desktop", "viewer %f");
    mDatabase->Application("app.desktop", "\"" + Native("xdg/opt/My App/app").string() + "\"");
    mDatabase->Write("data/applications/mimeinfo.cache", "[MIME Cache]\nimage/png=viewer.desktop;\n");
    // Both folders name a default for text/csv. The one in config-home ranks higher, so
    // app.desktop is expected for ".csv".
    mDatabase->Write("config/mimeapps.list", "[Default Applications]\ntext/csv=viewer.desktop\n");
    mDatabase->Write("config-home/mimeapps.list", "[Default Applications]\ntext/csv=app.desktop\n");
    mDatabase->Write("config-home/kde-mimeapps.list", "[Default Applications]\ntext/plain=viewer.desktop\n");
    EXPECT_EQ(Command(".png"), "\"" + Bin("viewer") + "\" %f");  // only the cache knows it
    EXPECT_EQ(Command(".csv"), "\"" + Native("xdg/opt/My App/app").string() + "\"");
    EXPECT_EQ(Command(".txt"), "<none>");  // the desktop's own list is not read
    // The variable is a list separated by colons, and its names are put in lower case to find the
    // file: "KDE" leads to kde-mimeapps.list. "ubuntu" has no list and is passed over.
    mDatabase->Set("XDG_CURRENT_DESKTOP", "ubuntu:KDE");
    EXPECT_EQ(Command(".txt"), "\"" + Bin("viewer") + "\" %f");
}

TEST_F(XdgAssociationsTest, AnApplicationCountsOnlyWhenItsProgramIsThere) {
    // Each application fails in its own way: a program that isn't found, a path that is relative
    // though it has a slash, an entry marked hidden, and a file that is no key file.
    mDatabase->Application("gone.desktop", "not-installed %f");
    mDatabase->Application("relative.desktop", "bin/viewer %f");
    mDatabase->Write("data/applications/hidden.desktop", "[Desktop Entry]\nExec=viewer\nHidden=true\n");
    mDatabase->Write("data/applications/broken.desktop", "no key file\n");
    // The same id exists in two folders. The higher one decides even though it is hidden, so the
    // working entry below it is not used instead.
    mDatabase->Write("data-home/applications/shadow.desktop", "[Desktop Entry]\nHidden=true\n");
    mDatabase->Application("shadow.desktop", "viewer");
    mDatabase->Write("config-home/mimeapps.list",
                     "[Default Applications]\ntext/plain=gone.desktop;relative.desktop;hidden.desktop;"
                     "broken.desktop;shadow.desktop;../escape.desktop\n");
    EXPECT_EQ(Command(".txt"), "<none>");
    mDatabase->Application("last.desktop", "viewer");
    mDatabase->Write("data/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=last.desktop;\n");
    EXPECT_EQ(Command(".txt"), "\"" + Bin("viewer") + "\"");
}

TEST_F(XdgAssociationsTest, AddedAssociationsCountAfterEveryDefaultAndRemovalsHideLowerOnes) {
    mDatabase->Program("bin/editor");
    mDatabase->Application("viewer.desktop", "viewer");
    mDatabase->Application("editor.desktop", "editor");
    // This is the higher of the two lists. Its removals act on what lower lists and the cache add:
    // viewer.desktop goes from text/csv and leaves editor.desktop, and image/png loses its only
    // application.
    mDatabase->Write("config-home/mimeapps.list",
                     "[Added Associations]\ntext/plain=viewer.desktop;\n"
                     "[Removed Associations]\ntext/csv=viewer.desktop;\nimage/png=viewer.desktop\n");
    mDatabase->Write("config/mimeapps.list",
                     "[Default Applications]\ntext/plain=editor.desktop\n"
                     "[Added Associations]\ntext/csv=viewer.desktop;editor.desktop\n");
    mDatabase->Write("data/applications/mimeinfo.cache", "[MIME Cache]\nimage/png=viewer.desktop;\n");
    EXPECT_EQ(Command(".txt"), "\"" + Bin("editor") + "\"");  // a lower default beats a higher addition
    EXPECT_EQ(Command(".csv"), "\"" + Bin("editor") + "\"");  // removed above, so the next one
    EXPECT_EQ(Command(".png"), "<none>");                     // removals reach the caches too

    // A removal hides nothing of its own file or of files above it, and never a default.
    mDatabase->Write("config-home/mimeapps.list",
                     "[Added Associations]\ntext/csv=viewer.desktop;\n"
                     "[Removed Associations]\ntext/csv=viewer.desktop;\ntext/plain=editor.desktop\n");
    // The addition and the removal stand in the same file, so the addition holds.
    EXPECT_EQ(Command(".csv"), "\"" + Bin("viewer") + "\"");
    EXPECT_EQ(Command(".txt"), "\"" + Bin("editor") + "\"");
}

TEST_F(XdgAssociationsTest, ADesktopsOwnListsGiveDefaultsOnly) {
    mDatabase->Program("bin/editor");
    mDatabase->Application("viewer.desktop", "viewer");
    mDatabase->Application("editor.desktop", "editor");
    mDatabase->Set("XDG_CURRENT_DESKTOP", "foo");
    // This file ranks above the plain list in data/applications. If its addition counted, ".txt"
    // would open in the viewer and not in the editor.
    mDatabase->Write("config-home/foo-mimeapps.list",
                     "[Added Associations]\ntext/plain=viewer.desktop;\n"
                     "[Default Applications]\nimage/png=viewer.desktop\n");
    mDatabase->Write("data/applications/foo-mimeapps.list",
                     "[Removed Associations]\ntext/csv=editor.desktop;\n");
    mDatabase->Write("data/applications/mimeapps.list",
                     "[Added Associations]\ntext/plain=editor.desktop;\ntext/csv=editor.desktop\n");
    EXPECT_EQ(Command(".txt"), "\"" + Bin("editor") + "\"");  // the desktop's addition counts nowhere
    EXPECT_EQ(Command(".csv"), "\"" + Bin("editor") + "\"");  // nor does its removal
    EXPECT_EQ(Command(".png"), "\"" + Bin("viewer") + "\"");  // its default does
}

TEST_F(XdgAssociationsTest, ATypeWithoutApplicationTakesTheNearestParentsOne) {
    mDatabase->Program("bin/editor");
    mDatabase->Program("bin/sheet");
    mDatabase->Application("editor.desktop", "editor");
    mDatabase->Application("sheet.desktop", "sheet");
    // Replaces the globs from SetUp, so ".txt" and ".png" have no type in this test.
    mDatabase->Write("data/mime/globs2", "50:text/csv:*.csv\n50:text/x-log:*.log\n50:text/x-loop:*.loop\n");
    // Being in the higher data folder, this file is read first and makes text/x-table the first
    // parent of text/x-log, ahead of text/plain from the lower one.
    mDatabase->Write("data-home/mime/subclasses", "text/x-log text/x-table\n");
    mDatabase->Write("data/mime/subclasses",
                     "text/csv text/plain\ntext/x-table text/plain\ntext/x-log text/plain\n"
                     "text/x-loop text/x-loop2\ntext/x-loop2 text/x-loop\n");
    // For ".log" the type itself has no application. Its first parent, text/x-table, gives the
    // sheet program before text/plain can offer the editor. An added association is enough for
    // this; it need not be a default.
    mDatabase->Write("config-home/mimeapps.list",
                     "[Default Applications]\ntext/plain=editor.desktop\n"
                     "[Added Associations]\ntext/x-table=sheet.desktop\ntext/csv=sheet.desktop\n");
    EXPECT_EQ(Command(".csv"), "\"" + Bin("sheet") + "\"");  // its own association beats a parent's default
    EXPECT_EQ(Command(".log"), "\"" + Bin("sheet") + "\"");  // parents in file order, nearest first
    // The two loop types name each other as parent, so the search must remember the types it has
    // seen or it would never return.
    EXPECT_EQ(Command(".loop"), "<none>");                   // a cycle ends
}

TEST_F(XdgAssociationsTest, NoGlobsInAHigherDataFolderDropsTheLowerGlobs) {
    mDatabase->Application("viewer.desktop", "viewer");
    mDatabase->Write("config-home/mimeapps.list", "[Default Applications]\ntext/plain=viewer.desktop\n");
    // The marker closes text/plain for the lower folder, which drops its "*.txt". The glob
    // "*.text" in this same file still counts, so only the longer extension finds a type.
    mDatabase->Write("data-home/mime/globs2", "50:text/plain:__NOGLOBS__\n50:text/plain:*.text\n");
    EXPECT_EQ(Command(".txt"), "<none>");
    EXPECT_EQ(Command(".text"), "\"" + Bin("viewer") + "\"");
}

TEST_F(XdgAssociationsTest, ADashInADesktopIdMayStandForAFolder) {
    // In "kde4-sub-x-y" the first two dashes stand for folders and the last one belongs to the
    // file name, so the lookup can't simply turn every dash into a slash.
    mDatabase->Write("data/applications/kde4/sub/x-y.desktop", "[Desktop Entry]\nExec=viewer\n");
    // Lies one level above the applications folder, where "..-up" would lead if ".." were accepted
    // as a folder name. The file exists so that only the refusal can explain the missing answer.
    mDatabase->Write("data/up.desktop", "[Desktop Entry]\nExec=viewer\n");
    // The id with two dashes in a row would give "kde4//sub", which the system treats like
    // "kde4/sub". An empty folder name must therefore be turned down by the lookup itself.
    mDatabase->Write("config-home/mimeapps.list",
                     "[Default Applications]\ntext/plain=kde4-sub-x-y.desktop\n"
                     "image/png=..-up.desktop;.-..-up.desktop;kde4--sub-x-y.desktop\n");
    EXPECT_EQ(Command(".txt"), "\"" + Bin("viewer") + "\"");
    EXPECT_EQ(Command(".png"), "<none>");  // ".." and empty folder names are never taken
}

TEST_F(XdgAssociationsTest, AProviderAnswersInsteadOfTheSystemUntilRemoved) {
    mDatabase->Application("viewer.desktop", "viewer");
    mDatabase->Write("config-home/mimeapps.list", "[Default Applications]\ntext/plain=viewer.desktop\n");
    std::string asked;
    // The provider gets the extension with its dot, and its line is returned as it is, with no
    // quoting or program check. It holds a reference to a local variable, so it has to be removed
    // before the test ends.
    SetAssociationProviderForTesting([&](PathView inExtension) -> std::optional<UTF16String> {
        asked = Narrow(UTF16String(inExtension));
        if (asked == ".txt") return WidenAscii("raw line");
        return std::nullopt;
    });
    EXPECT_EQ(Command(".txt"), "raw line");
    EXPECT_EQ(asked, ".txt");
    EXPECT_EQ(Command(".png"), "<none>");
    // An empty function removes the provider, and the lookup reads the database again.
    SetAssociationProviderForTesting({});
    EXPECT_EQ(Command(".txt"), "\"" + Bin("viewer") + "\"");
}

}  // namespace
}  // namespace velmora::platform::assoc
