// Folder, file and volume listings: what each mode lists, in which order, and the rules by which
// iterators step, copy and compare.
#include "velmora/filesupport/Dir.h"

#include "velmora/config/ErrorKeys.h"
#include "velmora/filesupport/File.h"
#include "velmora/filesupport/Shortcuts.h"
#include "velmora/utility/FileUtils.h"

#include "tests/support/RecordingErrorManager.h"
#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora::filesupport {
namespace {

using velmora::testing::Narrow;

class ListingTest : public velmora::testing::TempDir {
protected:
    // A folder of every kind of entry, and a folder and a file outside it that links lead to.
    void MakeTree() {
        MakeFolder("outside/target");
        Write("outside/file.txt", "o");
        MakeFolder("root/sub");
        Write("root/sub/inner.txt", "i");
        Write("root/a.txt", "a");
        Write("root/.hidden", "h");
        ASSERT_EQ(::mkfifo(Native("root/fifo").c_str(), 0600), 0);
        std::filesystem::create_directory_symlink(Native("outside"), Native("root/out"));
        std::filesystem::create_symlink(Native("gone"), Native("root/dangling"));
        CreateShortCut(File(Path("root/x.lnk")), Dir(Path("outside/target")));
        CreateShortCut(File(Path("root/X.LNK")), Dir(Path("outside/target")));
        CreateShortCut(File(Path("root/f.lnk")), File(Path("outside/file.txt")));
        CreateShortCut(File(Path("root/broken.lnk")), Dir(Path("outside/gone")));
        utility::FileUtils::CreateLink(UTF16String(), Path("root/nowhere.lnk"), UTF16String());
    }

    // The entries of a listing as paths relative to the scratch folder where they lie below it.
    template <class Iterator, class End>
    std::vector<std::string> Listed(Iterator inIt, End inEnd) const {
        const std::string prefix = Root().string() + "/";
        std::vector<std::string> paths;
        for (; inIt != inEnd; ++inIt) {
            std::string path = Narrow((*inIt).FullPath());
            if (path.compare(0, prefix.size(), prefix) == 0) path.erase(0, prefix.size());
            paths.push_back(path);
        }
        return paths;
    }
    std::vector<std::string> Files(const Dir& inDir, bool inResolve) const {
        return Listed(inDir.BeginFiles(inResolve), inDir.EndFiles());
    }
    std::vector<std::string> Subdirs(const Dir& inDir, bool inResolve) const {
        return Listed(inDir.BeginSubdirs(inResolve), inDir.EndSubdirs());
    }
};

using Paths = std::vector<std::string>;

TEST_F(ListingTest, EachModeListsItsKindInTheByteOrderOfTheNames) {
    MakeTree();
    const Dir root(Path("root"));
    EXPECT_EQ(Files(root, false),
              (Paths{"root/.hidden", "root/X.LNK", "root/a.txt", "root/broken.lnk", "root/dangling",
                     "root/f.lnk", "root/fifo", "root/nowhere.lnk", "root/x.lnk"}));
    EXPECT_EQ(Subdirs(root, false), (Paths{"root/out", "root/sub"}));
    // Only ".lnk" in this spelling is followed; a broken shortcut and one to no path drop out,
    // and each target takes the shortcut's place in its own kind of listing.
    EXPECT_EQ(Files(root, true), (Paths{"root/.hidden", "root/X.LNK", "root/a.txt", "root/dangling",
                                        "outside/file.txt", "root/fifo"}));
    EXPECT_EQ(Subdirs(root, true), (Paths{"root/out", "root/sub", "outside/target"}));
}

TEST_F(ListingTest, OrderIsByTheBytesOfTheNamesNotByUtf16Units) {
    MakeFolder("order");
    // U+FF21 is EF BC A1 in UTF-8 but sorts after the surrogates of U+1F600 (F0 9F 98 80) in UTF-16.
    for (const char8_t* name : {u8"z", u8"\U0001F600", u8"\uFF21", u8"B", u8"a"})
        std::filesystem::create_directory(Native("order") / std::filesystem::path(name));
    std::vector<UTF16String> names;
    const Dir order(Path("order"));
    for (auto it = order.BeginSubdirs(false); it != order.EndSubdirs(); ++it)
        names.push_back((*it).GetName());
    const std::vector<UTF16String> expected{u"B"_u16, u"a"_u16, u"z"_u16, u"\uFF21"_u16, u"\U0001F600"_u16};
    EXPECT_EQ(names, expected);
}

TEST_F(ListingTest, EmptyMissingAndUnreadableFoldersListNothing) {
    MakeFolder("empty");
    Write("file", "x");
    for (const char* folder : {"empty", "missing", "file"}) {
        SCOPED_TRACE(folder);
        const Dir dir(Path(folder));
        for (const bool resolve : {false, true}) {
            EXPECT_EQ(dir.BeginFiles(resolve), dir.EndFiles());
            EXPECT_EQ(dir.BeginSubdirs(resolve), dir.EndSubdirs());
        }
    }
}

TEST_F(ListingTest, IteratorsCompareByPlaceAndEveryExhaustedOneEqualsEveryEnd) {
    Touch("one/a");
    Touch("one/b");
    Touch("two/c");
    const Dir one(Path("one"));
    const Dir two(Path("two"));

    EXPECT_EQ(Dir::FileIterator(), Dir::FileIterator());
    EXPECT_NE(Dir::FileIterator(), one.EndFiles());  // no snapshot equals only no snapshot
    EXPECT_NE(Dir::FileIterator(), one.BeginFiles(false));

    Dir::FileIterator it = one.BeginFiles(false);
    EXPECT_EQ(it, one.BeginFiles(false));
    EXPECT_NE(it, one.BeginFiles(true));  // another kind of listing
    EXPECT_NE(it, two.BeginFiles(false));
    const Dir::FileIterator before = it++;
    EXPECT_EQ(before, one.BeginFiles(false));
    EXPECT_EQ(Narrow((*before).GetName()), "a");
    EXPECT_EQ(Narrow((*it).GetName()), "b");
    Dir::FileIterator copy = it;
    ++copy;  // the copy walks on alone
    EXPECT_EQ(Narrow((*it).GetName()), "b");
    EXPECT_EQ(copy, two.EndFiles());
    Dir::FileIterator exhaustedTwo = two.BeginFiles(false);
    ++exhaustedTwo;
    ++exhaustedTwo;  // stepping at the end stays at the end
    EXPECT_EQ(copy, exhaustedTwo);
    it = exhaustedTwo;
    EXPECT_EQ(it, one.EndFiles());
}

TEST_F(ListingTest, ASubfolderIsTheDirOfItsPath) {
    MakeFolder("p/q");
    const Dir::DirIterator it = Dir(Path("p")).BeginSubdirs(false);
    EXPECT_EQ(*it, Dir(Path("p/q")));
    EXPECT_EQ(Narrow((*Dir(u"/"_u16).BeginSubdirs(false)).FullPath()).rfind('/'), 0u);  // "/x", never "//x"
}

TEST_F(ListingTest, DereferencingWithoutAnEntryIsAContractViolation) {
    velmora::testing::RecordingErrorManager manager;
    Touch("one/a");
    const Dir one(Path("one"));
    EXPECT_EQ(*one.EndFiles(), File());
    EXPECT_EQ(*Dir::DirIterator(), Dir());
    Dir::DirIterator none;
    ++none;
    ASSERT_EQ(manager.ErrorCount(), 3u);
    for (const velmora::testing::RecordedError& error : manager.Errors()) {
        EXPECT_TRUE(IsLibraryError(error, config::kErrorLevelFatal, config::keys::kInputContractViolation,
                                   config::kErrorDomainUtility, config::kErrorInputContractViolation));
    }
}

TEST_F(ListingTest, VolumesHoldTheRoot) {
    std::vector<UTF16String> volumes;
    for (auto it = Dir::BeginVolumes(); it != Dir::EndVolumes(); ++it) volumes.push_back((*it).FullPath());
    EXPECT_NE(std::find(volumes.begin(), volumes.end(), u"/"_u16), volumes.end());
    EXPECT_EQ(Dir::BeginVolumes(), Dir::BeginVolumes());
}

}  // namespace
}  // namespace velmora::filesupport
