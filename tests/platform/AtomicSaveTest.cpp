// Whole-file saves: the target holds the old content or all of the new one, whatever fails, and
// no temporary file outlives a save.
#include "platform/FileSystem.h"

#include "tests/support/FileSystemFaults.h"
#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

namespace velmora::platform::fs {
namespace {

using velmora::testing::ScopedFault;

// Each test works in the TempDir fixture's own folder. Path names a file there for the code under
// test, Native names the same file for std::filesystem.
class AtomicSaveTest : public velmora::testing::TempDir {
protected:
    Status Save(const char* inRelative, const std::string& inBytes) const {
        return WriteWholeFile(Path(inRelative), inBytes.data(), inBytes.size());
    }

    std::filesystem::perms Permissions(const char* inRelative) const {
        return std::filesystem::status(Native(inRelative)).permissions();
    }
};

TEST_F(AtomicSaveTest, ReplacesTheContentAndKeepsThePermissionBits) {
    // Longer than the new content, so an overwrite in place without truncation would leave a
    // visible tail.
    Write("settings.txt", "old content that is longer");
    // Under the common umask 022 a fresh file gets 0644, so 0640 survives only if the save carries
    // the old bits over.
    std::filesystem::permissions(Native("settings.txt"), std::filesystem::perms(0640));
    ASSERT_TRUE(Save("settings.txt", "new").Ok());
    EXPECT_EQ(Read("settings.txt"), "new");
    EXPECT_EQ(Permissions("settings.txt"), std::filesystem::perms(0640));
    EXPECT_EQ(Names(""), std::set<std::string>{"settings.txt"});
}

TEST_F(AtomicSaveTest, ANewFileGetsTheUsualBits) {
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(Save("new.txt", "x").Ok());
    ::umask(mask);
    EXPECT_EQ(Read("new.txt"), "x");
    // 0666 with the bits of umask 022 cleared leaves 0644.
    EXPECT_EQ(Permissions("new.txt"), std::filesystem::perms(0644));
    ASSERT_TRUE(Save("empty.txt", "").Ok());
    EXPECT_EQ(Read("empty.txt"), "");
}

TEST_F(AtomicSaveTest, ALinkKeepsLeadingToTheReplacedFile) {
    MakeFolder("real");
    Write("real/file.txt", "old");
    std::filesystem::create_symlink(Native("real/file.txt"), Native("link"));
    // The save has to resolve the link first: a rename onto the link's own path would put a plain
    // file in its place and leave real/file.txt old.
    ASSERT_TRUE(Save("link", "new").Ok());
    EXPECT_TRUE(std::filesystem::is_symlink(Native("link")));
    EXPECT_EQ(Read("real/file.txt"), "new");
    EXPECT_EQ(Names("real"), std::set<std::string>{"file.txt"});

    // With nothing at the far end there is no file to replace, so here the link itself gives way
    // to a regular file.
    std::filesystem::create_symlink(Native("gone"), Native("dangling"));
    ASSERT_TRUE(Save("dangling", "made").Ok());
    EXPECT_FALSE(std::filesystem::is_symlink(Native("dangling")));
    EXPECT_EQ(Read("dangling"), "made");
}

TEST_F(AtomicSaveTest, RefusesTargetsThatCannotBeFiles) {
    MakeFolder("folder");
    Write("folder/inner", "i");
    EXPECT_EQ(Save("folder", "x").mError, Error::kAccessDenied);
    EXPECT_EQ(Read("folder/inner"), "i");
    // Missing parent folders are not created; the listing below still shows just "folder".
    EXPECT_EQ(Save("missing/file.txt", "x").mError, Error::kPathNotFound);
    // The name has a zero unit after 'a'. A C path would end there, so the name is refused and not
    // cut.
    EXPECT_EQ(WriteWholeFile(UTF16String{'a', 0}, "x", 1).mError, Error::kInvalidName);
    EXPECT_EQ(Names(""), std::set<std::string>{"folder"});
    EXPECT_EQ(Names("folder"), std::set<std::string>{"inner"});
}

TEST_F(AtomicSaveTest, AFailureAtAnyStepKeepsTheOldFileAndLeavesNothingBehind) {
    struct Case {
        const char* mName;
        Call mCall;
        int mErrno;
        bool mOnTarget;  // the fault names the target; the write's names the hidden file
        // Two errnos stop the same write step yet differ here: ENOSPC has its own code, while
        // EFBIG comes back as the general failure.
        Error mExpected;
    };
    const Case cases[] = {
        {"CreatingTheTemporary", Call::kCreateTemporary, EACCES, true, Error::kAccessDenied},
        {"DiskFullWhileWriting", Call::kWrite, ENOSPC, false, Error::kDiskFull},
        {"FileTooLarge", Call::kWrite, EFBIG, false, Error::kGeneralFailure},
        {"Syncing", Call::kSyncContent, EIO, true, Error::kIoDevice},
        {"Renaming", Call::kReplace, EBUSY, true, Error::kBusy},
    };
    // Written once for the whole table, so each later pass also relies on the earlier failures
    // having left the file alone.
    Write("data.txt", "the old content");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // Scoped to one pass, so a fault is lifted before the next one is set.
        ScopedFault fault(c.mCall, c.mErrno, c.mOnTarget ? Path("data.txt") : UTF16String());
        EXPECT_EQ(Save("data.txt", "the new content").mError, c.mExpected);
        EXPECT_EQ(Read("data.txt"), "the old content");
        EXPECT_EQ(Names(""), std::set<std::string>{"data.txt"});
    }
}

// Leaving the scope without Commit is what abandons a save: the destructor removes the temporary
// file and the target stays as it was.
TEST_F(AtomicSaveTest, AnAbandonedSaveRemovesItsTemporaryFile) {
    Write("doc", "old");
    UTF16String temporary;
    {
        AtomicSave save;
        ASSERT_TRUE(save.Begin(Path("doc")).Ok());
        temporary = save.TemporaryPath();
        ASSERT_EQ(Names("").size(), 2u);
        const std::string name =
            std::filesystem::path(velmora::testing::Narrow(temporary)).filename().string();
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // prefix test.
        EXPECT_EQ(name.rfind(".doc.", 0), 0u) << name;  // hidden, beside the target
        // A second Begin abandons the first save.
        ASSERT_TRUE(save.Begin(Path("doc")).Ok());
        EXPECT_NE(save.TemporaryPath(), temporary);
        // Still two names: the first temporary file was deleted, not joined by a second one.
        EXPECT_EQ(Names("").size(), 2u);
    }
    EXPECT_EQ(Names(""), std::set<std::string>{"doc"});
    EXPECT_EQ(Read("doc"), "old");
}

TEST_F(AtomicSaveTest, StepsOutOfOrderFail) {
    AtomicSave save;
    EXPECT_EQ(save.SyncContent().mError, Error::kInvalidHandle);
    EXPECT_EQ(save.Commit().mError, Error::kInvalidHandle);
    ASSERT_TRUE(save.Begin(Path("doc")).Ok());
    // Neither a write nor SyncContent is required before Commit; the result is an empty "doc",
    // which did not exist before. Afterwards the object is back in its initial state, so a second
    // Commit is refused like one without Begin.
    ASSERT_TRUE(save.Commit().Ok());
    EXPECT_TRUE(save.TemporaryPath().empty());
    EXPECT_EQ(save.Commit().mError, Error::kInvalidHandle);
    EXPECT_EQ(Read("doc"), "");
}

TEST_F(AtomicSaveTest, ALongNameStillFindsRoomForItsTemporaryFile) {
    // Common file systems allow 255 bytes in a name. A dot before and after turns 250 into 252,
    // which leaves three for a unique part.
    const std::string name(250, 'n');
    ASSERT_TRUE(Save(name.c_str(), "x").Ok());
    EXPECT_EQ(Read(name), "x");
    EXPECT_EQ(Names(""), std::set<std::string>{name});
}

}  // namespace
}  // namespace velmora::platform::fs
