/*
 * Checks the path rules with tables of inputs and expected texts: how separators collapse, how a
 * file or folder path splits into name, title, extension and parent, how the parts join again, and
 * how two file names compare. Each row carries a label that goes into SCOPED_TRACE, so a failure
 * inside a shared loop still names its row. Table texts are UTF-16 views that pass through one
 * converter before they reach the tested code. The tests between the tables cover equality, copies
 * and the conversion between UTF-16 and native bytes.
 */
#include "velmora/filesupport/PathRules.h"

#include "velmora/filesupport/Dir.h"
#include "velmora/filesupport/File.h"

#include "tests/support/StringPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velmora::filesupport {
namespace {

// Copies by iterators, so the length comes from the view and not from a terminator. The rows with
// an embedded NUL depend on this to arrive whole.
UTF16String U(std::u16string_view inText) { return UTF16String(inText.begin(), inText.end()); }

struct NormalizeCase {
    const char* mName;
    std::u16string_view mPath;
    std::u16string_view mExpected;
};

// Only '/' is a separator, so two backslashes stay as they are. A run shrinks to one separator
// wherever it stands, also at the end: /tmp// becomes /tmp/ and not /tmp. Dot parts are kept, not
// resolved.
constexpr NormalizeCase kNormalizeCases[] = {
    {"Empty", u"", u""},
    {"RunsCollapse", u"/a//b///c.txt", u"/a/b/c.txt"},
    {"LeadingPairCollapses", u"//srv/share", u"/srv/share"},
    {"OnlySeparators", u"////", u"/"},
    {"TrailingRunKeepsOne", u"/tmp//", u"/tmp/"},
    {"BackslashIsAName", u"a\\\\b", u"a\\\\b"},
    {"NoPrefixStripping", u"//?/x", u"/?/x"},
    {"DotsKept", u"/a/./../b", u"/a/./../b"},
    {"RootedDir", u"/dir", u"/dir"},
    {"Relative", u"a//b", u"a/b"},
};

TEST(PathRulesTest, NormalizeCollapsesEveryRunOfSeparators) {
    for (const NormalizeCase& c : kNormalizeCases) {
        SCOPED_TRACE(c.mName);
        UTF16String path = U(c.mPath);
        NormalizePath(path);
        EXPECT_EQ(path, U(c.mExpected));
        // A second pass over a normal path must change nothing, because such text is fed back in,
        // for example when a FullPath goes into another constructor.
        NormalizePath(path);
        EXPECT_EQ(path, U(c.mExpected)) << "not idempotent";
    }
}

struct FileSplitCase {
    const char* mName;
    std::u16string_view mPath;
    std::u16string_view mFileName;
    std::u16string_view mTitle;
    std::u16string_view mExtension;
    std::u16string_view mParent;
};

constexpr FileSplitCase kFileSplitCases[] = {
    {"TwoDots", u"/dir/file.tar.gz", u"file.tar.gz", u"file.tar", u".gz", u"/dir"},
    {"DotInFolderOnly", u"/dir.x/file", u"file", u"file", u"", u"/dir.x"},
    {"NoSeparatorNoExtension", u"file.txt", u"file.txt", u"file.txt", u"", u""},
    {"DotFile", u"/dir/.profile", u".profile", u"", u".profile", u"/dir"},
    {"TrailingDot", u"/dir/file.", u"file.", u"file", u".", u"/dir"},
    {"BackslashInName", u"/x/a\\b", u"a\\b", u"a\\b", u"", u"/x"},
    {"BelowRoot", u"/f.txt", u"f.txt", u"f", u".txt", u"/"},
    {"Root", u"/", u"/", u"/", u"", u""},
    {"Empty", u"", u"", u"", u"", u""},
    {"Relative", u"rel/f.txt", u"f.txt", u"f", u".txt", u"rel"},
    {"DeepUpperCase", u"/a/b/C.TXT", u"C.TXT", u"C", u".TXT", u"/a/b"},
};

TEST(PathRulesTest, FileSplitsIntoNameTitleExtensionAndParent) {
    for (const FileSplitCase& c : kFileSplitCases) {
        SCOPED_TRACE(c.mName);
        const File file(U(c.mPath));
        EXPECT_EQ(file.GetName(), U(c.mFileName));
        EXPECT_EQ(file.GetTitle(), U(c.mTitle));
        EXPECT_EQ(file.GetExtension(false), U(c.mExtension));
        EXPECT_EQ(file.Parent().FullPath(), U(c.mParent));
    }
}

TEST(PathRulesTest, LowerCaseExtensionLowersAsciiOnly) {
    EXPECT_EQ(File(u"/a/B.TXT"_u16).GetExtension(true), u".txt"_u16);
    // U+00C9 has a lower-case form in Unicode but stays, while the Z behind it becomes z; the
    // full-width A in the next check stays too.
    EXPECT_EQ(File(u"/a/b.\u00C9Z"_u16).GetExtension(true), u".\u00C9z"_u16);
    EXPECT_EQ(File(u"/a/b.\uFF21"_u16).GetExtension(true), u".\uFF21"_u16);
}

struct DirSplitCase {
    const char* mName;
    std::u16string_view mPath;
    std::u16string_view mDirName;
    std::u16string_view mParent;
    // Expected true exactly where the expected parent is empty. A folder directly below root is
    // not top level, since its parent is root.
    bool mTopLevel;
};

// In the last row the folder is stored as /tmp/ with its separator kept, so the name after that
// separator is empty and the parent is /tmp.
constexpr DirSplitCase kDirSplitCases[] = {
    {"Root", u"/", u"/", u"", true},
    {"Empty", u"", u"", u"", true},
    {"BareName", u"name", u"name", u"", true},
    {"BelowRoot", u"/dir", u"dir", u"/", false},
    {"Deeper", u"/a/b/c", u"c", u"/a/b", false},
    {"Relative", u"a/b", u"b", u"a", false},
    {"KeptTrailingSeparator", u"/tmp//", u"", u"/tmp", false},
};

TEST(PathRulesTest, DirSplitsIntoNameAndParent) {
    for (const DirSplitCase& c : kDirSplitCases) {
        SCOPED_TRACE(c.mName);
        const Dir dir(U(c.mPath));
        EXPECT_EQ(dir.GetName(), U(c.mDirName));
        EXPECT_EQ(dir.Parent().FullPath(), U(c.mParent));
        EXPECT_EQ(dir.IsTopLevelDir(), c.mTopLevel);
    }
}

TEST(PathRulesTest, ParentAndNameRebuildTheFolder) {
    // A path that keeps a trailing separator would not rebuild: /tmp/ splits into /tmp and an
    // empty name, and joining an empty name gives back just /tmp. Root does rebuild, as its name /
    // is joined to an empty parent without an added separator.
    for (const std::u16string_view path : {u"/", u"/a", u"/a/b", u"a", u"a/b/c", u"", u"/a\\b/c"}) {
        const Dir dir(U(path));
        SCOPED_TRACE(::testing::PrintToString(dir.FullPath()));
        EXPECT_EQ(Dir(dir.Parent(), dir.GetName()), dir);
    }
}

struct ConstructionCase {
    const char* mName;
    // A lambda without captures converts to this plain pointer, so the objects are built when the
    // test calls it and inside its trace.
    UTF16String (*mBuild)();
    std::u16string_view mExpected;
};

// Dir drops one trailing separator before runs collapse: /tmp// loses one and stays /tmp/, whereas
// collapsing first would end at /tmp. A join leaves one separator between the parts even if the
// parent ends in one or the name starts with one, and adds none below an empty parent.
const ConstructionCase kConstructionCases[] = {
    {"FileCollapses", [] { return File(u"/tmp//a.txt"_u16).FullPath(); }, u"/tmp/a.txt"},
    {"DirDropsTrailingSeparator", [] { return Dir(u"/tmp/"_u16).FullPath(); }, u"/tmp"},
    {"DirKeepsOneOfTwoTrailing", [] { return Dir(u"/tmp//"_u16).FullPath(); }, u"/tmp/"},
    {"DirRootStays", [] { return Dir(u"/"_u16).FullPath(); }, u"/"},
    {"DirDoubleRoot", [] { return Dir(u"//"_u16).FullPath(); }, u"/"},
    {"DirBelowRoot", [] { return Dir(Dir(u"/"_u16), u"x"_u16).FullPath(); }, u"/x"},
    {"DirBelowEmpty", [] { return Dir(Dir(), u"x"_u16).FullPath(); }, u"x"},
    {"DirEmptyName", [] { return Dir(Dir(u"/a"_u16), UTF16String()).FullPath(); }, u"/a"},
    {"DirEmptyNameBelowRoot", [] { return Dir(Dir(u"/"_u16), UTF16String()).FullPath(); }, u"/"},
    {"DirNameWithTrailingSeparator", [] { return Dir(Dir(u"/a"_u16), u"b/"_u16).FullPath(); }, u"/a/b"},
    {"DirParentWithKeptSeparator", [] { return Dir(Dir(u"/tmp//"_u16), u"x"_u16).FullPath(); }, u"/tmp/x"},
    {"FileBelowFolder", [] { return File(Dir(u"/tmp"_u16), u"a.txt"_u16).FullPath(); }, u"/tmp/a.txt"},
    {"FileBelowRoot", [] { return File(Dir(u"/"_u16), u"a"_u16).FullPath(); }, u"/a"},
    {"FileBelowEmpty", [] { return File(Dir(), u"a"_u16).FullPath(); }, u"a"},
    {"FileNameWithSeparators", [] { return File(Dir(u"/a"_u16), u"/b//c"_u16).FullPath(); }, u"/a/b/c"},
    {"FileFromHelperKeepsPath", [] { return File(FileHelper(u"/x//y"_u16)).FullPath(); }, u"/x/y"},
    {"DirHelperDropsTrailing", [] { return DirHelper(u"/x/"_u16).Path(); }, u"/x"},
};

TEST(PathRulesTest, ConstructionNormalisesAndJoins) {
    for (const ConstructionCase& c : kConstructionCases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(c.mBuild(), U(c.mExpected));
    }
}

TEST(PathRulesTest, EqualityIsExact) {
    // Equality looks at the normalised text and respects case, unlike CompareFileNames below, for
    // which these two names would be equal.
    EXPECT_NE(File(u"/A"_u16), File(u"/a"_u16));
    EXPECT_EQ(File(u"/a//b"_u16), File(u"/a/b"_u16));
    EXPECT_EQ(File(), File(UTF16String()));
    EXPECT_NE(Dir(u"/a"_u16), Dir(u"/a/b"_u16));
    EXPECT_EQ(Dir(u"/a/"_u16), Dir(u"/a"_u16));
}

TEST(PathRulesTest, CopiesAreIndependent) {
    File original(u"/a/b.txt"_u16);
    File copy(original);
    // Changing the source after the copy shows whether the two share their text.
    original = File(u"/other"_u16);
    EXPECT_EQ(copy.FullPath(), u"/a/b.txt"_u16);
    Dir folder(u"/d"_u16);
    Dir assigned;
    assigned = folder;
    folder = Dir();
    EXPECT_EQ(assigned.FullPath(), u"/d"_u16);
}

TEST(PathRulesTest, NativeTextRoundTripsUndecodableBytes) {
    const std::string raw = "/tmp/caf\xE9";
    const File file((FileHelper(raw)));
    // The lone byte E9 is not valid UTF-8. It becomes the unpaired surrogate DC00 + E9 = DCE9,
    // which turns back into the same byte; a replacement character would lose it and name another
    // file.
    EXPECT_EQ(file.FullPath(), (UTF16String{'/', 't', 'm', 'p', '/', 'c', 'a', 'f', 0xDCE9}));
    EXPECT_EQ(file.FullPathMultiByte(), raw);
    EXPECT_EQ(Dir(file.FullPath()).FullPathMultiByte(), raw);

    EXPECT_EQ(File(FileHelper(std::string("/a//\xC3\xA9"))).FullPath(), u"/a/\u00E9"_u16);
    EXPECT_EQ(File(FileHelper(std::string())).FullPath(), UTF16String());
    EXPECT_EQ(File(u"\U0001F600"_u16).FullPathMultiByte(), "\xF0\x9F\x98\x80");
}

TEST(PathRulesTest, NativeTextOfAPathWithNulIsEmpty) {
    // A system call reads a path only up to the first NUL and would act on /a here, so the native
    // text is empty instead of cut short.
    const UTF16String withNul{'/', 'a', 0, 'b'};
    EXPECT_EQ(File(withNul).FullPathMultiByte(), "");
    EXPECT_EQ(Dir(withNul).FullPathMultiByte(), "");
}

TEST(PathRulesTest, NativeFormIsTheNormalForm) {
    EXPECT_EQ(FileHelper(u"rel//f.txt"_u16).FullNativePath(), u"rel/f.txt"_u16);
    EXPECT_EQ(DirHelper(u"/x/"_u16).FullNativePath(), u"/x"_u16);
}

struct CompareCase {
    const char* mName;
    std::u16string_view mLeft;
    std::u16string_view mRight;
    int mExpected;
};

// Both names are folded before they are compared. Half-width U+FF76 with the mark U+FF9E merges
// into U+30AC, and hiragana U+304C folds to the same letter. U+FF71 takes no mark, so its mark
// stays a separate U+3099. Order goes by code point: U+1F600 is stored as D83D DE00 and would
// wrongly sort before U+FFFD if units were compared.
constexpr CompareCase kCompareCases[] = {
    {"CaseIgnored", u"ABC.TXT", u"abc.txt", 0},
    {"Ordered", u"a.txt", u"b.txt", -1},
    {"PrefixFirst", u"ab", u"abc", -1},
    {"EmptyFirst", u"", u"a", -1},
    {"BothEmpty", u"", u"", 0},
    {"FullWidthLetters", u"\uFF46\uFF49\uFF4C\uFF45", u"file", 0},
    {"FullWidthUpperCase", u"\uFF26\uFF29\uFF2C\uFF25", u"file", 0},
    {"IdeographicSpace", u"a\u3000b", u"a b", 0},
    {"FullWidthYen", u"\uFFE5", u"\u00A5", 0},
    {"HiraganaIsKatakana", u"\u304B", u"\u30AB", 0},
    {"HalfWidthVoicedMerges", u"\uFF76\uFF9E", u"\u30AC", 0},
    {"HalfWidthSemiVoicedMerges", u"\uFF8A\uFF9F", u"\u30D1", 0},
    {"HalfWidthVu", u"\uFF73\uFF9E", u"\u30F4", 0},
    {"HalfWidthAgainstHiragana", u"\uFF76\uFF9E\uFF77\uFF9E", u"\u304C\u304E", 0},
    {"MarkAfterKanaThatTakesNone", u"\uFF71\uFF9E", u"\u30A2\u3099", 0},
    {"VoicedDiffers", u"\u304B", u"\u304C", -1},
    {"HalfWidthHangul", u"\uFFA1", u"\u3131", 0},
    {"GreekCase", u"\u03A3", u"\u03C3", 0},
    {"CutAtNul", std::u16string_view(u"a\0b", 3), u"a", 0},
    {"CutAtNulBoth", std::u16string_view(u"a\0b", 3), std::u16string_view(u"a\0c", 3), 0},
    {"CodePointNotCodeUnitOrder", u"\uFFFD", u"\U0001F600", -1},
    {"AccentsKept", u"e", u"\u00E9", -1},
};

TEST(PathRulesTest, CompareFileNamesIgnoresWidthKanaAndCase) {
    for (const CompareCase& c : kCompareCases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(CompareFileNames(U(c.mLeft), U(c.mRight)), c.mExpected);
        // Swapping the sides must flip the sign. The results are matched as exactly -1, 0 or 1,
        // not just as negative or positive.
        EXPECT_EQ(CompareFileNames(U(c.mRight), U(c.mLeft)), -c.mExpected);
    }
}

}  // namespace
}  // namespace velmora::filesupport
