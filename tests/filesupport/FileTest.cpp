/*
 * Runs File against real entries in a temporary folder: existence, creation, deletion, renaming,
 * times, sizes and names that are not valid UTF-8. At() builds a File below that folder, and the
 * fixture's helpers read the disk back independently. Failures are mostly compared by exact type,
 * because the type is what tells a caller the cause. Rename also changes the object, so its path
 * is checked after success and after failure.
 */
#include "velmora/filesupport/File.h"

#include "velmora/filesupport/FileExceptions.h"

#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownType.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace velmora::filesupport {
namespace {

class FileTest : public velmora::testing::TempDir {
protected:
    File At(const char* inRelative) const { return File(Path(inRelative)); }
};

using velmora::testing::ThrownType;
using velmora::testing::TypeName;

TEST_F(FileTest, ExistsForAnyEntryEvenADanglingLink) {
    Write("f.txt", "x");
    MakeFolder("folder");
    std::filesystem::create_symlink(Native("gone"), Native("dangling"));
    EXPECT_TRUE(At("f.txt").Exists());
    EXPECT_TRUE(At("folder").Exists());
    // The entry itself is looked at, not what the link leads to. Dir::Exists differs: it wants a
    // folder at the end of the link.
    EXPECT_TRUE(At("dangling").Exists());
    EXPECT_FALSE(At("missing").Exists());
    EXPECT_FALSE(File().Exists());
    // The OS ends a name at the first zero, so passing this on would ask about "a" instead.
    EXPECT_FALSE(File(UTF16String{'a', 0}).Exists());
}

TEST_F(FileTest, CreateMakesAnEmptyFileOrTruncates) {
    File file = At("f.txt");
    file.Create();
    EXPECT_EQ(Read("f.txt"), "");
    Write("f.txt", "content");
    file.Create();
    EXPECT_EQ(Read("f.txt"), "");
}

TEST_F(FileTest, CreateFailuresNameTheirCause) {
    Write("plain", "x");
    MakeFolder("folder");
    // The folder is missing here and is a plain file in the next check. Both count as a bad path,
    // not as a missing file.
    EXPECT_EQ(ThrownType([&] { At("missing/f.txt").Create(); }), TypeName<create_invalidpath_exception>());
    EXPECT_EQ(ThrownType([&] { At("plain/f.txt").Create(); }), TypeName<create_invalidpath_exception>());
    EXPECT_EQ(ThrownType([&] { At("folder").Create(); }), TypeName<create_accessdenied_exception>());
    // The link's own folder exists, but the target's does not. The path as given is therefore
    // sound, and the failure counts as not found, unlike "missing/f.txt" above.
    std::filesystem::create_symlink(Native("missing/target"), Native("link"));
    EXPECT_EQ(ThrownType([&] { At("link").Create(); }), TypeName<create_fnf_exception>());
    EXPECT_EQ(ThrownType([&] { File(UTF16String{'a', 0, 'b'}).Create(); }), TypeName<create_exception>());
    EXPECT_FALSE(Exists("a"));
    try {
        At("missing/f.txt").Create();
    } catch (const create_exception& e) {
        EXPECT_EQ(e.GetFile(), At("missing/f.txt"));
    }
}

TEST_F(FileTest, DeleteRemovesFilesAndLinksButNeverFolders) {
    Write("f.txt", "x");
    MakeFolder("folder");
    std::filesystem::create_symlink(Native("folder"), Native("link"));
    At("f.txt").Delete();
    EXPECT_FALSE(Exists("f.txt"));
    // The link goes and the folder it leads to stays, as the next checks show.
    At("link").Delete();
    EXPECT_FALSE(Exists("link"));
    EXPECT_TRUE(Exists("folder"));
    // Refused although the folder is empty, so this is no substitute for Dir::Delete.
    EXPECT_THROW(At("folder").Delete(), file_delete_exception);
    EXPECT_TRUE(Exists("folder"));
    EXPECT_THROW(At("missing").Delete(), file_delete_exception);
}

TEST_F(FileTest, RenameMovesWithinTheFolderAndTakesTheNewPath) {
    Write("a.txt", "a");
    File file = At("a.txt");
    file.Rename(u"b.txt"_u16);
    EXPECT_EQ(file, At("b.txt"));
    EXPECT_FALSE(Exists("a.txt"));
    EXPECT_EQ(Read("b.txt"), "a");

    MakeFolder("sub");
    file.Rename(u"sub//c.txt"_u16);  // a name with separators moves it; kept as joined
    // Compared as text, so the double slash has to survive in the object; on disk it means the
    // same as a single one.
    EXPECT_EQ(file.FullPath(), Path("sub//c.txt"));
    EXPECT_EQ(Read("sub/c.txt"), "a");
}

TEST_F(FileTest, RenameOntoAnExistingFileKeepsBoth) {
    Write("a.txt", "a");
    Write("b.txt", "b");
    File file = At("a.txt");
    try {
        // A plain POSIX rename would replace "b.txt" without a word, so the refusal has to come
        // from the no-replace move.
        file.Rename(u"b.txt"_u16);
        FAIL() << "no exception";
    } catch (const rename_file& e) {
        EXPECT_EQ(e.GetFile(), At("a.txt"));
        EXPECT_EQ(e.GetNewName(), u"b.txt"_u16);
    }
    EXPECT_EQ(file, At("a.txt"));
    EXPECT_EQ(Read("a.txt"), "a");
    EXPECT_EQ(Read("b.txt"), "b");
    EXPECT_THROW(At("missing").Rename(u"c"_u16), rename_file);
}

TEST_F(FileTest, RenameOfARelativeFileStaysInTheWorkingFolder) {
    // The working folder belongs to the whole process. The destructor puts it back even if an
    // assertion leaves the test early. It must be declared before the change below, since the old
    // folder is saved on construction.
    struct WorkingFolder {
        std::filesystem::path mSaved = std::filesystem::current_path();
        ~WorkingFolder() { std::filesystem::current_path(mSaved); }
    } restore;
    std::filesystem::current_path(Root());
    Write("a.txt", "a");
    File file(u"a.txt"_u16);
    file.Rename(u"b.txt"_u16);
    // A relative path stays relative: neither "./" nor the working folder is put in front.
    EXPECT_EQ(file.FullPath(), u"b.txt"_u16);
    EXPECT_EQ(Read("b.txt"), "a");
}

TEST_F(FileTest, TimesAreExactAndMissingFileIsToldFromMissingFolder) {
    Write("f.txt", "x");
    // 2001-09-09 01:46:40.1234567 UTC
    const std::chrono::system_clock::time_point written{std::chrono::nanoseconds(1000000000123456700LL)};
    std::filesystem::last_write_time(Native("f.txt"), std::chrono::file_clock::from_sys(written));
    EXPECT_EQ(At("f.txt").Modified(), 126444736001234567ULL);
    EXPECT_GE(At("f.txt").Created(), 126444736001234567ULL);

    EXPECT_EQ(ThrownType([&] { At("missing.txt").Modified(); }), TypeName<file_not_found_exception>());
    EXPECT_EQ(ThrownType([&] { At("missing.txt").Created(); }), TypeName<file_not_found_exception>());
    // With the folder missing, or a file in its place as in the next check, the base type is
    // expected, so the not-found type tells the caller that the folder itself is there.
    EXPECT_EQ(ThrownType([&] { At("nofolder/f.txt").Modified(); }), TypeName<file_exception>());
    EXPECT_EQ(ThrownType([&] { At("f.txt/x").Created(); }), TypeName<file_exception>());
}

TEST_F(FileTest, SizeReportsDataSizesOnly) {
    Write("f.txt", "12345");
    MakeFolder("folder");
    struct Case {
        int mSelector;
        unsigned long long mExpected;
    };
    // Selectors 0, 2, 3 and 5 give the five bytes written above; the others give 0. Missing files
    // and folders also give 0, so that value alone does not say why.
    constexpr Case kCases[] = {{0, 5}, {1, 0}, {2, 5}, {3, 5}, {4, 0}, {5, 5}, {6, 0}, {-1, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mSelector);
        EXPECT_EQ(At("f.txt").Size(static_cast<FileSizeSelector>(c.mSelector)), c.mExpected);
    }
    EXPECT_EQ(At("missing").Size(kDataLogicalSize), 0u);
    EXPECT_EQ(At("folder").Size(kDataLogicalSize), 0u);
}

TEST_F(FileTest, RawByteNamesFoundOnDiskCanBeUsed) {
    // A lone E9 byte at the end is not valid UTF-8, so converting the name to UTF-16 and back must
    // preserve the raw byte for the file to be found again.
    const std::string raw = "caf\xE9";
    Write(raw, "latin-1");
    const File file((FileHelper(Native(raw).string())));
    EXPECT_TRUE(file.Exists());
    EXPECT_EQ(file.Size(kDataLogicalSize), 7u);
    // U+00E9 is written to disk as the two bytes C3 A9, which is not the name created above.
    EXPECT_FALSE(File(Dir(Path("")), u"caf\u00E9"_u16).Exists());  // the UTF-8 name is another file
}

}  // namespace
}  // namespace velmora::filesupport
