// The file utilities on plain paths: names, joins, whole text files, free names, folder
// contents, shortcut files and the application registered for an extension.
#include "velmora/utility/FileUtils.h"

#include "velmora/filesupport/File.h"

#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnitStrings.h"
#include "tests/support/XdgDatabase.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora::utility::FileUtils {
namespace {

using velmora::testing::Narrow;
using velmora::testing::WidenAscii;

// Takes ASCII text only and, being given a C string, stops at the first NUL. Inputs with a NUL, a
// control unit or a non-ASCII unit are therefore spelled out as unit lists in the tables below.
UTF16String U(const char* inAscii) { return WidenAscii(inAscii); }

TEST(FileNameTest, IllegalCharactersAndReservedNamesAreReplaced) {
    struct Case {
        const char* mName;
        UTF16String mInput;
        unsigned short mReplacement;
        UTF16String mExpected;
    };
    // A reserved name standing alone grows by the replacement ("aux" to "aux_"), but one with an
    // extension loses the last unit before the first dot ("NUL.tar.gz" to "NU_.tar.gz"). Reserved
    // names match in any case and only as a whole, so "CONSOLE" and "COM10" pass. A leading dot
    // and a trailing dot or blank are replaced too, which turns ".." into "__". A replacement that
    // is itself illegal, a dot or a blank gives way to a hyphen.
    const Case cases[] = {
        {"IllegalCharacters", U("a:b?.txt"), '_', U("a_b_.txt")},
        {"EveryIllegalCharacter", U("1\\2/3:4*5?6\"7<8>9|0"), '_', U("1_2_3_4_5_6_7_8_9_0")},
        {"ControlUnits", UTF16String{'a', 1, 'b', 31, 'c', 32, 'd'}, '_', U("a_b_c d")},
        {"NulIsLeft", UTF16String{'a', 0, 'b'}, '_', UTF16String{'a', 0, 'b'}},
        {"ReservedAlone", U("aux"), '_', U("aux_")},
        {"ReservedAnyCase", U("cOm7"), '_', U("cOm7_")},
        {"ReservedWithExtension", U("LPT3.doc"), '_', U("LPT_.doc")},
        {"ReservedWithTwoExtensions", U("NUL.tar.gz"), '_', U("NU_.tar.gz")},
        {"OnlyBeginsWithReserved", U("CONSOLE"), '_', U("CONSOLE")},
        {"LongerNumber", U("COM10"), '_', U("COM10")},
        {"TrailingDot", U("report."), '_', U("report_")},
        {"TrailingBlank", U("report "), '_', U("report_")},
        {"LeadingDot", U(".hidden"), '_', U("_hidden")},
        {"DotDotCannotSurvive", U(".."), '_', U("__")},
        {"Clean", U("clean.txt"), '_', U("clean.txt")},
        {"Empty", UTF16String(), '_', UTF16String()},
        {"IllegalReplacementBecomesHyphen", U("a:b"), ':', U("a-b")},
        {"DotReplacementBecomesHyphen", U("CON.txt"), '.', U("CO-.txt")},
        {"BlankReplacementBecomesHyphen", U("com1.log"), ' ', U("com-.log")},
        {"NonASCIIKept", UTF16String{0x00E9, '?'}, '_', UTF16String{0x00E9, '_'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // The call edits its argument in place, so each row works on a copy.
        UTF16String name = c.mInput;
        // The result must be true exactly when the name was changed, so rows whose input and
        // expected name agree, such as "NulIsLeft" and "Empty", demand false.
        EXPECT_EQ(ReplaceIllegalFileNameCharacters(name, c.mReplacement), c.mExpected != c.mInput);
        EXPECT_EQ(name, c.mExpected);
    }
    // The order of the characters and of the reserved names is pinned as well as their content:
    // with NUL at 3, COM9 at 12 and LPT9 at 21, each numbered run has nine places, 4 to 12 and 13
    // to 21.
    ASSERT_EQ(kIllegalFileNameCharacters, U("\\/:*?\"<>|"));
    EXPECT_EQ(kReservedFileNames[0], "CON");
    EXPECT_EQ(kReservedFileNames[3], "NUL");
    EXPECT_EQ(kReservedFileNames[12], "COM9");
    EXPECT_EQ(kReservedFileNames[21], "LPT9");
}

TEST(PathTextTest, ParentsAndJoinsFollowTheSeparatorRules) {
    struct ParentCase {
        const char* mPath;
        bool mFound;
        const char* mParent;
    };
    // The cut falls at the last "/", and a run of slashes there goes with it, so "/a//b" gives
    // "/a"; the root keeps its own slash, so "//b" gives "/". A trailing slash counts as the cut,
    // which makes "/a/b" the parent of "/a/b/". A backslash is an ordinary character.
    const ParentCase parents[] = {
        {"/a/b.txt", true, "/a"}, {"/b.txt", true, "/"}, {"a/b", true, "a"},      {"/a//b", true, "/a"},
        {"//b", true, "/"},       {"b.txt", false, ""},  {"/", false, ""},        {"//", false, ""},
        {"", false, ""},          {"a\\b", false, ""},   {"/a/b/", true, "/a/b"},
    };
    for (const ParentCase& c : parents) {
        SCOPED_TRACE(c.mPath);
        // The preset text shows that a path without a parent leaves the output as it was, rather
        // than clearing it.
        UTF16String parent = U("untouched");
        EXPECT_EQ(GetParentPath(U(c.mPath), parent), c.mFound);
        EXPECT_EQ(parent, c.mFound ? U(c.mParent) : U("untouched"));
    }

    struct JoinCase {
        const char* mFolder;
        const char* mName;
        const char* mExpected;
    };
    // One "/" goes between the parts unless the folder is empty or already ends in one. A final
    // backslash does not count as a separator, so "a\" still gets its slash.
    const JoinCase joins[] = {
        {"/a", "b", "/a/b"}, {"/a/", "b", "/a/b"}, {"/", "b", "/b"}, {"", "b", "b"}, {"a\\", "b", "a\\/b"},
    };
    for (const JoinCase& c : joins) {
        SCOPED_TRACE(c.mFolder);
        // Starting from old text proves that the result is replaced and not appended to.
        UTF16String result = U("old");
        BuildPathSpec(U(c.mFolder), U(c.mName), result);
        EXPECT_EQ(result, U(c.mExpected));
    }
    // On plain paths like this one the prefix function hands back its input unchanged.
    EXPECT_EQ(AddLongPathPrefix(U("/a/b")), U("/a/b"));
}

class FileUtilsTest : public velmora::testing::TempDir {};

TEST_F(FileUtilsTest, TextFilesAreWrittenWithCrLfAndReplacedWhole) {
    const UTF16String path = Path("store.txt");
    // A CR is put before each LF on the way out, so the three bytes "a\nb" become four in the
    // file.
    ASSERT_TRUE(SimpleWriteStringToFile(path, "a\nb"_u8));
    EXPECT_EQ(Read("store.txt"), "a\r\nb");
    ASSERT_TRUE(SimpleWriteStringToFile(path, "x\r\ny\n"_u8));
    EXPECT_EQ(Read("store.txt"), "x\r\r\ny\r\n");  // a CR already there stays, as in text mode
    // Appending converts line ends just as writing does and leaves the earlier bytes alone; below,
    // it also creates a file that is not there yet.
    SimpleAppendStringToFile(path, "z\n"_u8);
    EXPECT_EQ(Read("store.txt"), "x\r\r\ny\r\nz\r\n");
    SimpleAppendStringToFile(Path("new.txt"), "first\n"_u8);
    EXPECT_EQ(Read("new.txt"), "first\r\n");
    // Empty text is a valid write: it succeeds and cuts the existing file to length zero.
    ASSERT_TRUE(SimpleWriteStringToFile(path, UTF8String()));
    EXPECT_EQ(Read("store.txt"), "");

    // Neither call creates a missing parent folder. The write reports this by its result; the
    // append is judged only by the folder still being absent.
    EXPECT_FALSE(SimpleWriteStringToFile(Path("missing/store.txt"), "x"_u8));
    SimpleAppendStringToFile(Path("missing/store.txt"), "x"_u8);
    EXPECT_FALSE(Exists("missing"));
}

TEST_F(FileUtilsTest, SimpleFileCallsCreateRemoveAndTest) {
    Write("f.txt", "content");
    // Creating a file over an existing one succeeds in emptying it, so callers lose the old
    // content.
    CreateNewFile(Path("f.txt"));
    EXPECT_EQ(Read("f.txt"), "");
    CreateNewFile(Path("g.txt"));
    EXPECT_TRUE(FileExists(Path("g.txt")));
    MakeFolder("folder");
    // Existence covers folders as well as files, so a true answer does not mean that the path can
    // be read as a file.
    EXPECT_TRUE(FileExists(Path("folder")));
    EXPECT_TRUE(RemoveFile(Path("g.txt")));
    EXPECT_FALSE(FileExists(Path("g.txt")));
    EXPECT_FALSE(RemoveFile(Path("g.txt")));
    // The folder is empty, so it is refused for being a folder and not for having contents.
    EXPECT_FALSE(RemoveFile(Path("folder")));
    EXPECT_TRUE(Exists("folder"));
}

TEST_F(FileUtilsTest, UniqueFileNameCountsPastEverythingThatExists) {
    const UTF16String folder = Path("");
    // Counting starts at 1 even when nothing is there, so a bare "log.txt" is never proposed here.
    EXPECT_EQ(UniqueFileName(folder, U("log"), U(".txt")), Path("log1.txt"));
    Write("log1.txt", "");
    EXPECT_EQ(UniqueFileName(folder, U("log"), U(".txt")), Path("log2.txt"));
    MakeFolder("log2.txt");
    // The link's target does not exist, yet the name is taken. A check that followed links would
    // call log3.txt free and return it.
    std::filesystem::create_symlink(Native("gone"), Native("log3.txt"));
    EXPECT_EQ(UniqueFileName(folder, U("log"), U(".txt")), Path("log4.txt"));
    // The extension is part of the name being tested, so log1 is free although log1.txt exists.
    EXPECT_EQ(UniqueFileName(folder, U("log"), UTF16String()), Path("log1"));
    // Names 1 to 3 are a file, a folder and a link, and the loop fills 4 to 10, so the next free
    // number is 11. This also takes the count past one digit, and the extra "/" on the folder must
    // not show in the result.
    for (int i = 4; i <= 10; ++i) Write("log" + std::to_string(i) + ".txt", "");
    EXPECT_EQ(UniqueFileName(folder + U("/"), U("log"), U(".txt")), Path("log11.txt"));
}

TEST_F(FileUtilsTest, ContainedFilesAppendsThePlainVisibleFiles) {
    MakeFolder("f");
    Write("f/a.txt", "a");
    Write("f/b", "b");
    Write("f/.hidden", "h");
    MakeFolder("f/sub");
    Write("f/sub/inner.txt", "i");
    // A FIFO is neither a folder nor a regular file and has to be left out of the listing.
    ASSERT_EQ(::mkfifo(Native("f/fifo").c_str(), 0600), 0);
    // Links are judged by where they lead: the one to a file is listed, the one to a folder is
    // not, and the dangling one is listed because it leads to no folder.
    std::filesystem::create_symlink(Native("f/a.txt"), Native("f/to-file"));
    std::filesystem::create_symlink(Native("f/sub"), Native("f/to-sub"));
    std::filesystem::create_symlink(Native("gone"), Native("f/dangling"));

    // The entry already present must stay in front, since results are appended to the caller's
    // vector.
    std::vector<UTF16String> files{U("kept")};
    ContainedFiles(Path("f"), files);
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.front(), U("kept"));
    std::vector<std::string> found;
    for (std::size_t i = 1; i < files.size(); ++i) found.push_back(Narrow(files[i]));
    // The test relies on no order among the entries, so both sides are compared sorted.
    std::sort(found.begin(), found.end());
    const std::string root = Native("f").string();
    EXPECT_EQ(found, (std::vector<std::string>{root + "/a.txt", root + "/b", root + "/dangling",
                                               root + "/to-file"}));

    // A missing folder and a path that is a file add nothing and keep what is there: "kept" plus
    // the four entries found before makes 5.
    ContainedFiles(Path("missing"), files);
    ContainedFiles(Path("f/a.txt"), files);
    EXPECT_EQ(files.size(), 5u);
    std::vector<UTF16String> withSlash;
    ContainedFiles(Path("f/"), withSlash);
    std::sort(withSlash.begin(), withSlash.end());
    std::vector<UTF16String> plain(files.begin() + 1, files.end());
    std::sort(plain.begin(), plain.end());
    EXPECT_EQ(withSlash, plain);  // no doubled "/"
}

TEST_F(FileUtilsTest, ShortcutsLeadBackToFilesAndFolders) {
    MakeFolder("data");
    Write("data/file.txt", "x");
    MakeFolder("t");
    struct Case {
        const char* mName;
        const char* mTarget;
        bool mIsDir;
    };
    const Case cases[] = {{"Folder", "data", true}, {"File", "data/file.txt", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // Both rows use the same shortcut path, so the second pass also shows that an existing
        // shortcut is overwritten.
        ASSERT_EQ(CreateLink(Path(c.mTarget), Path("t/x.lnk"), U("a description")), 0);
        UTF16String path = Path("t/x.lnk");
        // Starting from the opposite of the expected answer means the check passes only if the
        // call really sets the flag.
        bool isDir = !c.mIsDir;
        EXPECT_EQ(ResolveIT(path, isDir), 0);
        EXPECT_EQ(path, Path(c.mTarget));
        EXPECT_EQ(isDir, c.mIsDir);
    }
}

TEST_F(FileUtilsTest, WhatCannotBeResolvedLeavesTheOutputsAlone) {
    Write("text.lnk", "just text\n");
    MakeFolder("data");
    // A shortcut may be made to a target that does not exist; the failure appears only when it is
    // resolved.
    ASSERT_EQ(CreateLink(Path("data/gone.txt"), Path("broken.lnk"), UTF16String()), 0);
    ASSERT_EQ(CreateLink(Path("data/gone/deeper"), Path("deep.lnk"), UTF16String()), 0);
    // Opening a FIFO for reading normally blocks until a writer comes. None does here, so a
    // blocking open would hang the test.
    ASSERT_EQ(::mkfifo(Native("fifo.lnk").c_str(), 0600), 0);
    struct Case {
        const char* mName;
        const char* mShortcut;
        std::int32_t mExpected;
    };
    // The expected values are 32-bit codes read as signed numbers: 0x80070002 is 2147942402, and
    // subtracting 2^32 gives -2147024894.
    const Case cases[] = {
        {"NoShortcut", "text.lnk", -2147467259},          // 0x80004005
        {"TargetGone", "broken.lnk", -2147024894},        // 0x80070002
        {"TargetFolderGone", "deep.lnk", -2147024894},    // still "file not found", as resolving says
        {"ShortcutMissing", "missing.lnk", -2147024894},  // reading it: not found
        {"ShortcutIsAFolder", "data", -2147024891},       // 0x80070005
        {"FifoWithoutWriter", "fifo.lnk", -2147467259},   // read at once, and empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // The path is both input and output, so on failure the caller must still find the
        // shortcut's own path in it, and the flag must keep its preset true.
        UTF16String path = Path(c.mShortcut);
        bool isDir = true;
        EXPECT_EQ(ResolveIT(path, isDir), c.mExpected);
        EXPECT_EQ(path, Path(c.mShortcut));
        EXPECT_TRUE(isDir);
    }
}

TEST_F(FileUtilsTest, AShortcutToNoPathResolvesToOne) {
    ASSERT_EQ(CreateLink(UTF16String(), Path("nowhere.lnk"), UTF16String()), 0);
    Write("web.lnk", "[Desktop Entry]\nType=Link\nName=web\nURL=https://example.org/\n");
    for (const char* shortcut : {"nowhere.lnk", "web.lnk"}) {
        SCOPED_TRACE(shortcut);
        UTF16String path = Path(shortcut);
        bool isDir = true;
        // The result 1 is distinct from success (0) and from the negative failures. Unlike a
        // failure it does write the outputs: the path is emptied and the flag cleared, whether the
        // shortcut has an empty target or a web address.
        EXPECT_EQ(ResolveIT(path, isDir), 1);
        EXPECT_TRUE(path.empty());
        EXPECT_FALSE(isDir);
    }
}

TEST_F(FileUtilsTest, CreateLinkReportsWhatTheFileLayerReports) {
    EXPECT_EQ(CreateLink(Path("data"), Path("missing/x.lnk"), UTF16String()), -2147024893);  // 0x80070003
    // The target holds two units, a slash and a NUL. Such a path is refused before any shortcut
    // file is left behind, as the next check confirms.
    EXPECT_EQ(CreateLink(UTF16String{'/', 0}, Path("x.lnk"), UTF16String()), -2147024773);   // 0x8007007B
    EXPECT_FALSE(Exists("x.lnk"));
}

TEST_F(FileUtilsTest, FindAppFromExtensionAsksTheMimeDatabase) {
    velmora::testing::XdgDatabase database(Native("xdg"));
    // The blank in the folder name makes the quotes in the command line necessary; without them
    // the program would end at "My".
    const std::string program = (Native("xdg") / "opt/My App/app").string();
    database.Program("opt/My App/app");
    // The lookup goes in steps: ".notes" matches the glob for text/x-notes, mimeapps.list names
    // notes.desktop as the default for that type, and its command gives the program. The quotes
    // and the %U field must not reach the result.
    database.Write("data/mime/globs2", "50:text/x-notes:*.notes\n");
    database.Application("notes.desktop", "\"" + program + "\" %U");
    database.Write("config-home/mimeapps.list", "[Default Applications]\ntext/x-notes=notes.desktop;\n");

    filesupport::File application(U("/unchanged"));
    FindAppFromExtension(U(".notes"), application);
    EXPECT_EQ(application.FullPath(), WidenAscii(program));
    // Set again because the first lookup overwrote it; an unknown extension must leave the
    // caller's file as it was.
    application = filesupport::File(U("/unchanged"));
    FindAppFromExtension(U(".unknown"), application);
    EXPECT_EQ(application.FullPath(), U("/unchanged"));
}

}  // namespace
}  // namespace velmora::utility::FileUtils
