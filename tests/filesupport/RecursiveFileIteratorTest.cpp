// The depth-first walk: its order, where it stands, how it compares, and that links and
// shortcuts back into the tree end.
#include "velmora/filesupport/RecursiveFileIterator.h"

#include "velmora/filesupport/Shortcuts.h"

#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::filesupport {
namespace {

using velmora::testing::Narrow;

class RecursiveFileIteratorTest : public velmora::testing::TempDir {
protected:
    // root: r1, A (a1, A1 (x)), B (b1), and E with an empty folder inside.
    void MakeTree() {
        Touch("root/r1");
        MakeFolder("root/A/A1");
        Touch("root/A/a1");
        Touch("root/A/A1/x");
        MakeFolder("root/B");
        Touch("root/B/b1");
        // E holds nothing but an empty folder, so the walk must pass through it without yielding a
        // name.
        MakeFolder("root/E/empty");
    }

    // The iterator comes by value, so advancing it here leaves the caller's copy where it was. A
    // default-constructed iterator is the end mark.
    std::vector<std::string> Walked(RecursiveFileIterator inIt) const {
        std::vector<std::string> names;
        for (; inIt != RecursiveFileIterator(); ++inIt) names.push_back(Narrow((*inIt).GetName()));
        return names;
    }
};

using NameList = std::vector<std::string>;

TEST_F(RecursiveFileIteratorTest, WalksTheFolderFilesFirstThenEachSubfolderDepthFirst) {
    MakeTree();
    // r1 is the root's own file; then A gives a1 before the walk goes down to A1 for x, and B
    // follows once A is used up.
    EXPECT_EQ(Walked(RecursiveFileIterator(Dir(Path("root")), false)), (NameList{"r1", "a1", "x", "b1"}));

    RecursiveFileIterator it(Dir(Path("root")), false);
    EXPECT_EQ(it.CurrentDir(), Dir(Path("root")));
    // Two steps lead from r1 over a1 to x, which lies two levels down.
    ++it;
    ++it;
    EXPECT_EQ(Narrow((*it).GetName()), "x");
    EXPECT_EQ(it.CurrentDir(), Dir(Path("root/A/A1")));
    // The old position must survive the step: before still yields x after it has moved on.
    const RecursiveFileIterator before = it++;
    EXPECT_EQ(Narrow((*before).GetName()), "x");
    // x was the last file below A, so one step climbs two levels and enters B.
    EXPECT_EQ(Narrow((*it).GetName()), "b1");
}

TEST_F(RecursiveFileIteratorTest, ARootWithoutFilesStartsAtTheFirstFileBelow) {
    Touch("bare/deep/er/f");
    RecursiveFileIterator it(Dir(Path("bare")), false);
    // The next line dereferences the iterator, which needs a file to stand on, so the test stops
    // here if the walk is already over.
    ASSERT_NE(it, RecursiveFileIterator());
    EXPECT_EQ((*it).FullPath(), Path("bare/deep/er/f"));
    EXPECT_EQ(it.CurrentDir(), Dir(Path("bare/deep/er")));
}

TEST_F(RecursiveFileIteratorTest, EqualityIgnoresTheCurrentFolderAndEndsMeet) {
    MakeTree();
    MakeFolder("other/sub");
    Touch("other/sub/f");
    EXPECT_EQ(RecursiveFileIterator(Dir(Path("missing")), false), RecursiveFileIterator());
    // A folder without files at any depth is at its end on construction, just like a missing one.
    EXPECT_EQ(RecursiveFileIterator(Dir(Path("root/E")), false), RecursiveFileIterator());

    RecursiveFileIterator root(Dir(Path("root")), false);
    EXPECT_EQ(root, RecursiveFileIterator(Dir(Path("root")), false));
    // Both stand on r1 of the same root; the flag alone, which decides whether shortcuts are
    // followed, makes them differ.
    EXPECT_NE(root, RecursiveFileIterator(Dir(Path("root")), true));
    EXPECT_NE(root, RecursiveFileIterator(Dir(Path("other")), false));
    RecursiveFileIterator copy = root;
    ++copy;
    EXPECT_NE(copy, root);

    RecursiveFileIterator other(Dir(Path("other")), false);
    // The tree holds four files, so the fourth step passes b1 and reaches the end; the other tree
    // holds one file and needs one step.
    for (int i = 0; i < 4; ++i) ++root;
    ++other;
    EXPECT_EQ(root, other);  // two exhausted walks of different trees
}

TEST_F(RecursiveFileIteratorTest, LinksAndShortcutsBackIntoTheTreeAreEnteredOnce) {
    MakeTree();
    // This link leads from inside A up to the root, which would make the walk endless if the root
    // were entered again.
    std::filesystem::create_directory_symlink(Native("root"), Native("root/A/up"));
    CreateShortCut(File(Path("root/B/loop.lnk")), Dir(Path("root")));
    // Without following, the shortcut is a plain file of B and is listed by its own name.
    EXPECT_EQ(Walked(RecursiveFileIterator(Dir(Path("root")), false)),
              (NameList{"r1", "a1", "x", "b1", "loop.lnk"}));
    // When followed, the shortcut stands for the root, which was already entered, so it adds no
    // files and its own name drops out too.
    EXPECT_EQ(Walked(RecursiveFileIterator(Dir(Path("root")), true)), (NameList{"r1", "a1", "x", "b1"}));
}

TEST_F(RecursiveFileIteratorTest, AFolderReachedTwiceIsWalkedOnce) {
    // The folder lies outside the root and is reached through the two links alone.
    Touch("data/f");
    MakeFolder("root");
    std::filesystem::create_directory_symlink(Native("data"), Native("root/one"));
    std::filesystem::create_directory_symlink(Native("data"), Native("root/two"));
    RecursiveFileIterator it(Dir(Path("root")), false);
    ASSERT_NE(it, RecursiveFileIterator());
    // The path is spelled through the link that was taken, not through data.
    EXPECT_EQ((*it).FullPath(), Path("root/one/f"));
    // The second link leads to the folder already walked, so the walk ends after one file instead
    // of giving f twice.
    EXPECT_EQ(++it, RecursiveFileIterator());
}

}  // namespace
}  // namespace velmora::filesupport
