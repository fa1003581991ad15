/*
 * Runs Dir against real entries in a temporary folder, covering existence, creation, renaming and
 * the two times. At() turns a relative name into a Dir below that folder, while std::filesystem
 * and the fixture's helpers set up the entries and look at the outcome independently of Dir.
 * Rename changes both the disk and the object, so the tests compare the object's path as well as
 * the contents.
 */
#include "velmora/filesupport/Dir.h"

#include "velmora/filesupport/FileExceptions.h"

#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownType.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace velmora::filesupport {
namespace {

using velmora::testing::ThrownType;
using velmora::testing::TypeName;

class DirTest : public velmora::testing::TempDir {
protected:
    Dir At(const char* inRelative) const { return Dir(Path(inRelative)); }
};

TEST_F(DirTest, ExistsOnlyForFolders) {
    Write("f.txt", "x");
    MakeFolder("folder");
    std::filesystem::create_directory_symlink(Native("folder"), Native("link"));
    EXPECT_TRUE(At("folder").Exists());
    EXPECT_TRUE(At("link").Exists());
    EXPECT_TRUE(Dir(u"/"_u16).Exists());
    EXPECT_FALSE(At("f.txt").Exists());
    EXPECT_FALSE(At("missing").Exists());
    EXPECT_FALSE(Dir().Exists());
}

TEST_F(DirTest, CreateAcceptsAnExistingFolderOnly) {
    Write("f.txt", "x");
    Dir folder = At("new");
    folder.Create();
    EXPECT_TRUE(folder.Exists());
    // Creating a folder that is already there is no error, so callers need not check first.
    folder.Create();
    EXPECT_THROW(At("f.txt").Create(), dir_exception);
    EXPECT_EQ(Read("f.txt"), "x");
    // Create makes one level and does not fill in missing parents.
    EXPECT_EQ(ThrownType([&] { At("missing/new").Create(); }), TypeName<dir_exception>());
    try {
        At("missing/new").Create();
    } catch (const dir_exception& e) {
        EXPECT_EQ(e.GetDir(), At("missing/new"));
    }
}

TEST_F(DirTest, RenameTakesTheNewPath) {
    MakeFolder("old");
    Write("old/inner", "i");
    Dir folder = At("old");
    // The argument is a name within the same parent, not a path from the working folder.
    folder.Rename(u"new"_u16);
    EXPECT_EQ(folder, At("new"));
    EXPECT_EQ(Read("new/inner"), "i");
    EXPECT_FALSE(Exists("old"));
}

TEST_F(DirTest, RenameOntoAnExistingFolderReplacesNothing) {
    MakeFolder("a");
    Write("a/inner", "i");
    // Empty on purpose: a plain POSIX rename silently replaces an empty folder, so this is the
    // target that shows whether Rename guards against it.
    MakeFolder("empty");
    Dir folder = At("a");
    try {
        folder.Rename(u"empty"_u16);
        FAIL() << "no exception";
    } catch (const rename_dir_already_exists& e) {
        EXPECT_EQ(e.GetDir(), At("a"));
        EXPECT_EQ(e.GetNewName(), u"empty"_u16);
    }
    EXPECT_EQ(folder, At("a"));
    EXPECT_EQ(Read("a/inner"), "i");
    EXPECT_TRUE(Exists("empty"));

    EXPECT_EQ(ThrownType([&] { At("missing").Rename(u"other"_u16); }), TypeName<rename_dir>());
}

TEST_F(DirTest, TimesAreExactAndMissingFolderIsToldFromMissingParent) {
    MakeFolder("folder");
    const std::chrono::system_clock::time_point written{std::chrono::seconds(1000000000)};
    std::filesystem::last_write_time(Native("folder"), std::chrono::file_clock::from_sys(written));
    // The unit is 100 ns counted from 1601: (1000000000 + 11644473600) s * 10000000 =
    // 126444736000000000.
    EXPECT_EQ(At("folder").Modified(), 126444736000000000ULL);
    // The test sets the modification time but not the creation time, so it can check just a lower
    // bound.
    EXPECT_GE(At("folder").Created(), 126444736000000000ULL);

    EXPECT_EQ(ThrownType([&] { At("missing").Modified(); }), TypeName<dir_not_found_exception>());
    EXPECT_EQ(ThrownType([&] { At("missing/deeper").Created(); }), TypeName<dir_exception>());
}

}  // namespace
}  // namespace velmora::filesupport
