// Removing a folder with its contents: the order, links that lead out of the tree, where a
// failure stops it, and what it refuses. White-box: failures come through the fault seam.
#include "velmora/filesupport/Dir.h"

#include "velmora/filesupport/FileExceptions.h"
#include "velmora/filesupport/Shortcuts.h"

#include "tests/support/FileSystemFaults.h"
#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownType.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

namespace velmora::filesupport {
namespace {

namespace fs = platform::fs;
using velmora::testing::ScopedFault;
using velmora::testing::ThrownType;
using velmora::testing::TypeName;

class DirDeleteTest : public velmora::testing::TempDir {
protected:
    // tree: b, c, .h and d (a folder holding e); files sort before folders whatever their names.
    void MakeTree() {
        Touch("tree/b");
        Touch("tree/c");
        Touch("tree/.h");
        Touch("tree/d/e");
        // By name this folder comes ahead of "b". A walk ordered by name alone would have removed
        // it before reaching "b", and the test that stops at "b" would notice.
        MakeFolder("tree/a-folder/deeper");
    }
};

TEST_F(DirDeleteTest, RemovesTheWholeTreeWithEveryKindOfEntry) {
    MakeTree();
    ASSERT_EQ(::mkfifo(Native("tree/d/fifo").c_str(), 0600), 0);
    // The target does not exist, so a removal that followed the link would find nothing and leave
    // the link itself behind, which would keep "tree" from being removed.
    std::filesystem::create_symlink(Native("gone"), Native("tree/dangling"));
    CreateShortCut(File(Path("tree/x.lnk")), Dir(Path("tree/d")));
    // On POSIX, removing a name needs write permission on its folder, not on the file, so a
    // read-only file must not stop the walk.
    std::filesystem::permissions(Native("tree/c"), std::filesystem::perms::owner_read);
    Dir(Path("tree")).Delete();
    EXPECT_FALSE(Exists("tree"));
}

TEST_F(DirDeleteTest, ALinkLeadingOutIsRemovedAsALinkAndItsTargetStays) {
    MakeFolder("outside/folder");
    Write("outside/keep.txt", "k");
    Write("outside/folder/keep.txt", "k");
    Write("outside/file.txt", "f");
    Touch("tree/inner");
    // A walk that entered this link as if it were a folder would empty "outside". The checks below
    // look at the names as well as the contents there.
    std::filesystem::create_directory_symlink(Native("outside"), Native("tree/folder-link"));
    std::filesystem::create_symlink(Native("outside/file.txt"), Native("tree/file-link"));
    CreateShortCut(File(Path("tree/short.lnk")), Dir(Path("outside")));
    Dir(Path("tree")).Delete();
    EXPECT_FALSE(Exists("tree"));
    EXPECT_EQ(Names("outside"), (std::set<std::string>{"keep.txt", "folder", "file.txt"}));
    EXPECT_EQ(Read("outside/folder/keep.txt"), "k");
    EXPECT_EQ(Read("outside/file.txt"), "f");
}

TEST_F(DirDeleteTest, AFailingFileStopsTheWalkAndLeavesWhatComesAfterIt) {
    MakeTree();
    // The fault is tied to this one path, so removals before it still take place on the real disk.
    ScopedFault fault(fs::Call::kRemoveTree, EACCES, Path("tree/b"));
    try {
        Dir(Path("tree")).Delete();
        FAIL() << "no exception";
    } catch (const file_delete_exception& e) {
        // The entry that failed is a file, so the exception is from the file family although
        // Delete was called on a folder.
        EXPECT_EQ(e.GetFile(), File(Path("tree/b")));
    }
    // ".h" sorts before "b" and is gone; "c" and both folders come later and stay.
    EXPECT_EQ(Names("tree"), (std::set<std::string>{"b", "c", "d", "a-folder"}));
    // "d" still being listed does not show that it is whole; its inner file shows that the walk
    // never went into it.
    EXPECT_TRUE(Exists("tree/d/e"));
}

TEST_F(DirDeleteTest, AFolderThatCannotBeReadOrRemovedIsTheOneReported) {
    struct Case {
        const char* mName;
        fs::Call mCall;
        const char* mFolder;
        std::set<std::string> mLeft;
    };
    // Files go first, so a failure at or below "a-folder" leaves just the two folders: "a-folder"
    // itself and "d", which comes after it. If the top folder alone resists, everything inside is
    // already gone and the set is empty. If the top cannot be listed, nothing has been removed
    // yet.
    const Case cases[] = {
        {"UnreadableSubfolder", fs::Call::kListFolder, "tree/a-folder/deeper", {"a-folder", "d"}},
        {"SubfolderNotRemoved", fs::Call::kRemoveTree, "tree/a-folder", {"a-folder", "d"}},
        {"TopNotRemoved", fs::Call::kRemoveTree, "tree", {}},
        {"TopUnreadable", fs::Call::kListFolder, "tree", {"b", "c", ".h", "d", "a-folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // Rebuilt for every row, since each removal eats a different part of the tree.
        MakeTree();
        ScopedFault fault(c.mCall, EACCES, Path(c.mFolder));
        try {
            Dir(Path("tree")).Delete();
            ADD_FAILURE() << "no exception";
        } catch (const dir_exception& e) {
            // The handler also accepts derived types such as dir_delete_exception, so the exact
            // type is compared here.
            EXPECT_EQ(TypeName(typeid(e)), TypeName<dir_exception>());
            // The folder reported is the one that failed, which in the first two rows lies below
            // the one Delete was called on.
            EXPECT_EQ(e.GetDir(), Dir(Path(c.mFolder)));
        }
        EXPECT_EQ(Names("tree"), c.mLeft);
        // The fault is still in force here, so the leftovers are cleared with the standard library
        // and not with Dir.
        std::filesystem::remove_all(Native("tree"));
    }
}

TEST_F(DirDeleteTest, MissingFilesAndLinksToFoldersAreRefusedAsFolders) {
    Write("file", "x");
    MakeFolder("target");
    Write("target/keep", "k");
    std::filesystem::create_directory_symlink(Native("target"), Native("link"));
    // Dir::Exists is true for a link to a folder, yet Delete refuses one: it neither removes the
    // link nor empties the target.
    for (const char* path : {"missing", "file", "link"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ThrownType([&] { Dir(Path(path)).Delete(); }), TypeName<dir_exception>());
    }
    EXPECT_TRUE(Exists("file"));
    EXPECT_TRUE(Exists("link"));
    EXPECT_EQ(Read("target/keep"), "k");
}

// Every removal is failed on purpose, so a refusal that did not hold would stop at the first
// entry of the root, removing nothing.
TEST_F(DirDeleteTest, TheEmptyPathAndTheRootAreRefused) {
    ScopedFault everything(fs::Call::kRemoveTree, EACCES);
    // Apart from the empty path, these are different spellings of the root, so comparing the text
    // with "/" would not be enough to refuse them.
    for (const UTF16String& path : {UTF16String(), u"/"_u16, u"/."_u16, u"/tmp/.."_u16, u"//"_u16}) {
        SCOPED_TRACE(::testing::PrintToString(path));
        try {
            Dir(path).Delete();
            ADD_FAILURE() << "no exception";
        } catch (const dir_exception& e) {
            EXPECT_EQ(e.GetDir(), Dir(path));
        }
        // The platform call has to refuse by itself too, without Dir in front of it. The error
        // alone could also stem from the injected EACCES; the path tells them apart, because a
        // walk that had begun would name an entry below the root.
        fs::TreeFailure failure;
        EXPECT_EQ(fs::RemoveTree(Dir(path).FullPath(), failure).mError, fs::Error::kAccessDenied);
        EXPECT_EQ(failure.mPath, Dir(path).FullPath());
    }
}

}  // namespace
}  // namespace velmora::filesupport
