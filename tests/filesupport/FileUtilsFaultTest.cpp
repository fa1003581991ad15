// The file utilities when the platform fails where a test run as root cannot make it fail, and
// the registered command lines that the association provider hands them.
#include "velmora/utility/FileUtils.h"

#include "velmora/filesupport/File.h"

#include "platform/Associations.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <set>
#include <string>

namespace velmora::utility::FileUtils {
namespace {

using platform::fs::Call;
using velmora::testing::ScopedFault;
using velmora::testing::WidenAscii;

class FileUtilsFaultTest : public velmora::testing::TempDir {};

TEST_F(FileUtilsFaultTest, AWriteThatFailsKeepsTheOldFileByteForByte) {
    struct Case {
        const char* mName;
        Call mCall;
        int mErrno;
        // True ties the fault to the path of the file being replaced. The write fault is not tied
        // to that path.
        bool mOnTarget;
    };
    // The rows follow a safe replacement from start to end: make a new file, fill it, sync it,
    // move it over the old one. The old file is not touched before the last step, so a failure at
    // any of them must leave it whole.
    const Case cases[] = {
        {"NoRoomForTheNewFile", Call::kCreateTemporary, ENOSPC, true},
        {"PermissionDenied", Call::kCreateTemporary, EACCES, true},
        {"DiskFullPartWay", Call::kWrite, ENOSPC, false},
        {"SyncFails", Call::kSyncContent, EIO, true},
        {"RenameFails", Call::kReplace, EIO, true},
    };
    MakeFolder("store");
    const std::string old = "key\r\nvalue\r\n";
    // Written once for all rows, since every row must leave it exactly as it was.
    Write("store/db.txt", old);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        ScopedFault fault(c.mCall, c.mErrno, c.mOnTarget ? Path("store/db.txt") : UTF16String());
        // The new content differs from the old one from its first byte, so even a partial write in
        // place would show in the read below.
        EXPECT_FALSE(SimpleWriteStringToFile(Path("store/db.txt"), "a much longer new content\n"_u8));
        EXPECT_EQ(Read("store/db.txt"), old);
        // The half-made temporary file has to be cleaned up after the failure too, or it would be
        // listed here.
        EXPECT_EQ(Names("store"), std::set<std::string>{"db.txt"});
    }
}

// Another writer makes the file between a check for it and the append: the check says
// "missing", and what that writer put there must survive.
TEST_F(FileUtilsFaultTest, AnAppendNeverEmptiesAFileThatAppearedMeanwhile) {
    Write("log.txt", "first\r\n");
    ScopedFault appearsLater(Call::kQueryEntry, ENOENT, Path("log.txt"));
    SimpleAppendStringToFile(Path("log.txt"), "second\n"_u8);
    // Each "\n" handed in reaches the disk as "\r\n", while the line that was already there is not
    // converted again.
    EXPECT_EQ(Read("log.txt"), "first\r\nsecond\r\n");
}

TEST_F(FileUtilsFaultTest, CreateLinkTurnsThePlatformErrorIntoAResultCode) {
    ScopedFault fault(Call::kCreateTemporary, EACCES);
    // The code is 0x80070005 read as a signed 32-bit number: 2147942405 - 4294967296 =
    // -2147024891. The top bit marks a failure, and the low part, 5, is the Windows code for
    // access denied.
    EXPECT_EQ(CreateLink(Path("t"), Path("x.lnk"), UTF16String()), -2147024891);  // 0x80070005
    EXPECT_FALSE(Exists("x.lnk"));
}

class RegisteredCommandTest : public ::testing::Test {
protected:
    // The provider outlives the test that sets it, so it is cleared here to keep one test's
    // command from answering in another.
    void TearDown() override { platform::assoc::SetAssociationProviderForTesting({}); }

    // What FindAppFromExtension makes of inCommand registered for ".ext".
    std::string ApplicationFor(const std::optional<std::string>& inCommand) {
        // The command is captured by value because the provider stays installed after this
        // function returns, until TearDown.
        platform::assoc::SetAssociationProviderForTesting(
            [inCommand](platform::PathView) -> std::optional<UTF16String> {
                if (!inCommand) return std::nullopt;
                return WidenAscii(*inCommand);
            });
        // A recognisable start value: if it comes back, the call left the caller's file alone,
        // which is what an unregistered extension should do.
        filesupport::File application(WidenAscii("/unchanged"));
        FindAppFromExtension(WidenAscii(".ext"), application);
        const UTF16String path = application.FullPath();
        // Cuts each UTF-16 unit down to one char, which is right for ASCII alone, so the rows
        // below must stay within ASCII.
        return std::string(path.begin(), path.end());
    }
};

TEST_F(RegisteredCommandTest, TheProgramIsBetweenTheFirstTwoQuotes) {
    struct Case {
        const char* mName;
        std::optional<std::string> mCommand;
        const char* mExpected;
    };
    // Text before the first quote is skipped and text after the second is dropped: x "C:\P\a.exe"
    // %1 gives C:\P\a.exe. With one quote the rest of the line is taken. With none the whole line
    // is, so "%f" stays part of the path. The double slash in "/opt//app" is reduced to one.
    const Case cases[] = {
        {"QuotedProgramAndArgument", "\"C:\\Prog\\app.exe\" \"%1\"", "C:\\Prog\\app.exe"},
        {"QuotedProgramAfterAWord", "x \"C:\\P\\a.exe\" %1", "C:\\P\\a.exe"},
        {"NoQuotesTakesTheWholeLine", "/usr/bin/app %f", "/usr/bin/app %f"},
        {"OneQuoteTakesTheRest", "x \"/opt/a b", "/opt/a b"},
        {"NormalisedAsAFile", "\"/opt//app\"", "/opt/app"},
        {"Unregistered", std::nullopt, "/unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(ApplicationFor(c.mCommand), c.mExpected);
    }
}

}  // namespace
}  // namespace velmora::utility::FileUtils
