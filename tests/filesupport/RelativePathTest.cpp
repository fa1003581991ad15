// Relative paths between files: which paths are relative, resolving one against a base file,
// making one from two files, and the round trip.
#include "velmora/filesupport/RelativePath.h"

#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace velmora::filesupport {
namespace {

using velmora::testing::Narrow;
using velmora::testing::WidenAscii;

TEST(RelativePathTest, RelativeMeansNotEmptyAndNotFromTheRoot) {
    struct Case {
        const char* mPath;
        bool mRelative;
    };
    // Drive letters and backslashes mean nothing here.
    const Case cases[] = {{"", false},   {"/a", false}, {"/", false},  {"a/b", true},   {"ab:", true},
                          {"C:a", true}, {"a:", true},  {"\\a", true}, {"..\\x", true}, {".", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mPath);
        EXPECT_EQ(IsNormalizedRelativePath(WidenAscii(c.mPath)), c.mRelative);
    }
}

TEST(RelativePathTest, MakeFileFromPathWalksFromTheBaseFolder) {
    struct Case {
        const char* mPath;
        const char* mBase;
        const char* mExpected;
    };
    const Case cases[] = {
        {"sub/../x/./y.txt", "/base/doc.txt", "/base/x/y.txt"},
        {"/abs//f.txt", "/any/base.txt", "/abs/f.txt"},  // not relative: taken as it is
        {"a/", "/any/base.txt", ""},
        {"a/b/", "/any/base.txt", ""},
        {"x/..", "/b/d.txt", "/b/x/.."},  // the last segment is taken literally
        {"x/.", "/b/d.txt", "/b/x/."},
        {"../../x", "/a.txt", "/x"},  // above the root there is only the root
        {"../x", "/a/b.txt", "/x"},
        {"a//b", "/base/d.txt", "/base/a/b"},  // an empty segment stays in the folder
        {"a\\b/c", "/base/d.txt", "/base/a\\b/c"},
        {"x.txt", "/base/d.txt", "/base/x.txt"},
        {"x.txt", "d.txt", "x.txt"},  // a base without folder
        {"../x.txt", "top/d.txt", "x.txt"},
        {"../../x.txt", "top/d.txt", "x.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mPath) + " from " + c.mBase);
        EXPECT_EQ(Narrow(MakeFileFromPath(WidenAscii(c.mPath), File(WidenAscii(c.mBase))).FullPath()),
                  c.mExpected);
    }
}

TEST(RelativePathTest, MakeNormalizedRelativePathClimbsToTheSharedFolder) {
    struct Case {
        const char* mTarget;
        const char* mBase;
        const char* mExpected;
    };
    const Case cases[] = {
        {"/a/b/c.txt", "/a/d/e.txt", "../b/c.txt"},
        {"/a/x.txt", "/a/y.txt", "x.txt"},
        {"/a/b/c/x.txt", "/a/y.txt", "b/c/x.txt"},
        {"/x.txt", "/a/y.txt", "../x.txt"},
        {"/A/x.txt", "/a/y.txt", "../A/x.txt"},  // folders compare exactly
        {"/a/x", "b/y", ""},                     // nothing shared
        {"a/x", "/b/y", ""},
        {"x.txt", "y.txt", "x.txt"},
        {"a/x.txt", "b/y.txt", ""},
        {"/a/b/x", "/a/b/c/d/y", "../../x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mTarget) + " from " + c.mBase);
        EXPECT_EQ(Narrow(MakeNormalizedRelativePath(File(WidenAscii(c.mTarget)), File(WidenAscii(c.mBase)))),
                  c.mExpected);
    }
}

// Two absolute files always share the root, so the relative path leads back to the target.
TEST(RelativePathTest, ARelativePathLeadsFromTheBaseBackToTheTarget) {
    std::mt19937 random(20240613);
    const char* const names[] = {"a", "b", "ab", "x.txt", "A", "..a", "a.."};
    const auto randomPath = [&] {
        std::string path;
        const int depth = 1 + static_cast<int>(random() % 5);
        for (int i = 0; i < depth; ++i) path += std::string("/") + names[random() % std::size(names)];
        return path;
    };
    for (int i = 0; i < 2000; ++i) {
        const File target(WidenAscii(randomPath()));
        const File base(WidenAscii(randomPath()));
        const UTF16String relative = MakeNormalizedRelativePath(target, base);
        SCOPED_TRACE(Narrow(target.FullPath()) + " from " + Narrow(base.FullPath()) + ": " +
                     Narrow(relative));
        ASSERT_TRUE(IsNormalizedRelativePath(relative));
        ASSERT_EQ(MakeFileFromPath(relative, base), target);
    }
}

}  // namespace
}  // namespace velmora::filesupport
