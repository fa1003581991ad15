// Shortcut files for File and Dir: writing them, following them, and the constructors that do.
#include "velmora/filesupport/Shortcuts.h"

#include "velmora/utility/FileUtils.h"

#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace velmora::filesupport {
namespace {

using velmora::testing::WidenAscii;

class ShortcutsTest : public velmora::testing::TempDir {
protected:
    // One shortcut leads to a folder and one to a file, so each test can try a target of the
    // wanted kind and one of the other kind.
    void SetUp() override {
        MakeFolder("f");
        MakeFolder("data");
        Write("data/file.txt", "x");
        CreateShortCut(File(Path("f/dir.lnk")), Dir(Path("data")));
        CreateShortCut(File(Path("f/file.lnk")), File(Path("data/file.txt")));
    }

    Dir Folder() const { return Dir(Path("f")); }
};

TEST_F(ShortcutsTest, CreateShortCutWritesWhatResolveITFollows) {
    UTF16String path = Path("f/dir.lnk");
    bool isDir = false;
    // The path goes in as the shortcut and comes out as its target; 0 means success.
    ASSERT_EQ(utility::FileUtils::ResolveIT(path, isDir), 0);
    EXPECT_EQ(path, Path("data"));
    EXPECT_TRUE(isDir);

    // The first call replaced path with the target, so it has to name a shortcut again.
    path = Path("f/file.lnk");
    ASSERT_EQ(utility::FileUtils::ResolveIT(path, isDir), 0);
    EXPECT_EQ(path, Path("data/file.txt"));
    EXPECT_FALSE(isDir);

    CreateShortCut(File(Path("missing/x.lnk")), Dir(Path("data")));  // reports nothing
    // A shortcut that cannot be written must not leave its parent folder behind.
    EXPECT_FALSE(Exists("missing"));
}

TEST_F(ShortcutsTest, ResolveIfAliasFillsTheOutputOfTheTargetsKind) {
    // The upper-case name shows that the extension is matched without regard to case.
    std::filesystem::rename(Native("f/dir.lnk"), Native("f/x.LNK"));
    // Both outputs start with recognisable paths, so a write to the wrong one shows.
    File targetFile(WidenAscii("/file/untouched"));
    Dir targetDir(WidenAscii("/dir/untouched"));
    bool isDir = false;
    ASSERT_TRUE(ResolveIfAlias(File(Path("f/x.LNK")), targetFile, targetDir, isDir));
    EXPECT_TRUE(isDir);
    EXPECT_EQ(targetDir, Dir(Path("data")));
    EXPECT_EQ(targetFile.FullPath(), WidenAscii("/file/untouched"));

    // The first call filled targetDir; it is set back so that the second call can be seen to leave
    // it alone.
    targetDir = Dir(WidenAscii("/dir/untouched"));
    ASSERT_TRUE(ResolveIfAlias(File(Path("f/file.lnk")), targetFile, targetDir, isDir));
    EXPECT_FALSE(isDir);
    EXPECT_EQ(targetFile, File(Path("data/file.txt")));
    EXPECT_EQ(targetDir.FullPath(), WidenAscii("/dir/untouched"));
}

TEST_F(ShortcutsTest, OnlyAShortcutToAnExistingPathIsAnAlias) {
    // The content is a working shortcut, so the extension alone must rule this one out.
    std::filesystem::copy_file(Native("f/dir.lnk"), Native("f/shortcut.txt"));
    // CreateLink takes bare paths, which lets the test write shortcuts whose target is missing or
    // empty.
    utility::FileUtils::CreateLink(Path("data/gone"), Path("f/broken.lnk"), UTF16String());
    utility::FileUtils::CreateLink(UTF16String(), Path("f/nowhere.lnk"), UTF16String());
    Write("f/text.lnk", "not a shortcut\n");
    // A symbolic link with the right extension is no shortcut file, though its target exists.
    std::filesystem::create_symlink(Native("data/file.txt"), Native("f/symlink.lnk"));
    ASSERT_EQ(::mkfifo(Native("f/fifo.lnk").c_str(), 0600), 0);  // must not wait for a writer
    for (const char* name :
         {"shortcut.txt", "broken.lnk", "nowhere.lnk", "text.lnk", "missing.lnk", "symlink.lnk", "fifo.lnk"}) {
        SCOPED_TRACE(name);
        File targetFile;
        Dir targetDir;
        // It starts as true, so a refused call that cleared it would be noticed below.
        bool isDir = true;
        EXPECT_FALSE(ResolveIfAlias(File(Folder(), WidenAscii(name)), targetFile, targetDir, isDir));
        EXPECT_EQ(targetFile, File());
        EXPECT_EQ(targetDir, Dir());
        // A refusal leaves all three outputs as they were passed in.
        EXPECT_TRUE(isDir);
    }
}

TEST_F(ShortcutsTest, FileOnlyResolutionFollowsOnlyToFiles) {
    File file(Path("f/file.lnk"));
    ResolveIfAliasFileOnly(file);
    EXPECT_EQ(file, File(Path("data/file.txt")));
    File folder(Path("f/dir.lnk"));
    ResolveIfAliasFileOnly(folder);
    // The target is a folder, so the file keeps naming the shortcut itself.
    EXPECT_EQ(folder, File(Path("f/dir.lnk")));
}

TEST_F(ShortcutsTest, ConstructorsFollowAShortcutOnlyToTheirOwnKind) {
    // The last argument asks for following. With a target of the other kind, or with false, the
    // result is the plain path of the shortcut.
    EXPECT_EQ(File(Folder(), WidenAscii("file.lnk"), true), File(Path("data/file.txt")));
    EXPECT_EQ(File(Folder(), WidenAscii("dir.lnk"), true), File(Path("f/dir.lnk")));
    EXPECT_EQ(File(Folder(), WidenAscii("file.lnk"), false), File(Path("f/file.lnk")));
    // No such file exists; a name that is no shortcut is joined to the folder as it is.
    EXPECT_EQ(File(Folder(), WidenAscii("plain.txt"), true), File(Path("f/plain.txt")));

    EXPECT_EQ(Dir(Folder(), WidenAscii("dir.lnk"), true), Dir(Path("data")));
    EXPECT_EQ(Dir(Folder(), WidenAscii("file.lnk"), true), Dir(Path("f/file.lnk")));
    EXPECT_EQ(Dir(Folder(), WidenAscii("dir.lnk"), false), Dir(Path("f/dir.lnk")));
    // The trailing slash is dropped, and the folder need not exist.
    EXPECT_EQ(Dir(Folder(), WidenAscii("sub/"), true), Dir(Path("f/sub")));
}

}  // namespace
}  // namespace velmora::filesupport
