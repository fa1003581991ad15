// The platform failures that root cannot provoke, reached through the fault seam, and the
// exception each one raises from the file streams.
#include "tests/support/FileSystemFaults.h"
#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownType.h"
#include "velmora/filesupport/File.h"
#include "velmora/filesupport/FileExceptions.h"
#include "velmora/filesupport/PlatformByteStream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

namespace velmora::filesupport {
namespace {

using platform::fs::Call;
using velmora::testing::ScopedFault;
using velmora::testing::ThrownType;
using velmora::testing::TypeName;

class PlatformByteStreamErrorTest : public velmora::testing::TempDir {
protected:
    void SetUp() override { Write("file.txt", "0123456789"); }
    File TheFile() const { return File(Path("file.txt")); }
};

TEST_F(PlatformByteStreamErrorTest, OpenFailuresFollowTheTable) {
    struct Case {
        const char* mName;
        int mErrno;
        std::string mExpected;
    };
    const Case cases[] = {
        {"Missing", ENOENT, TypeName<file_not_found_exception>()},
        {"NotAFolderOnTheWay", ENOTDIR, TypeName<file_not_found_exception>()},
        {"Permission", EACCES, TypeName<io_error>()},
        {"Sharing", EWOULDBLOCK, TypeName<io_error>()},
        {"TooManyOpen", EMFILE, TypeName<io_error>()},
        {"ReadOnlyFileSystem", EROFS, TypeName<io_error>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        ScopedFault fault(Call::kOpenExisting, c.mErrno, Path("file.txt"));
        EXPECT_EQ(ThrownType([&] { IPlatformByteStream stream(TheFile()); }), c.mExpected);
        EXPECT_EQ(ThrownType([&] { OPlatformByteStream stream(TheFile()); }), c.mExpected);
    }
    EXPECT_EQ(Read("file.txt"), "0123456789");
}

struct FailingCall {
    const char* mName;
    Call mCall;
    std::function<void()> mOperation;
};

// Each call fails with io_error while its fault is armed and works again once it is cleared.
void ExpectIoErrorThenRecovery(const std::vector<FailingCall>& inCases) {
    for (const FailingCall& c : inCases) {
        SCOPED_TRACE(c.mName);
        {
            ScopedFault fault(c.mCall, EIO);
            EXPECT_EQ(ThrownType(c.mOperation), TypeName<io_error>());
        }
        EXPECT_EQ(ThrownType(c.mOperation), "");
    }
}

TEST_F(PlatformByteStreamErrorTest, InputCallsThatFailThrowIoErrorAndLeaveTheStreamUsable) {
    IPlatformByteStream in(TheFile());
    unsigned char buffer[4] = {};
    ExpectIoErrorThenRecovery({
        {"Get", Call::kRead, [&] { in.Get(); }},
        {"ReadBlock", Call::kRead, [&] { in.ReadBlock(buffer, 4); }},
        {"SetPosition", Call::kSetPosition, [&] { in.CurPos(2); }},
        {"GetPosition", Call::kGetPosition, [&] { in.CurPos(); }},
        {"Length", Call::kGetSize, [&] { in.Length(); }},
    });
    EXPECT_EQ(in.CurPos(), 2u);
    EXPECT_EQ(in.Get(), '2');
}

TEST_F(PlatformByteStreamErrorTest, OutputCallsThatFailThrowIoErrorAndLeaveTheStreamUsable) {
    {
        OPlatformByteStream out(TheFile());
        const unsigned char block[2] = {'b', 'c'};
        ExpectIoErrorThenRecovery({
            {"Put", Call::kWrite, [&] { out.Put('a'); }},
            {"WriteBlock", Call::kWrite, [&] { out.WriteBlock(block, 2); }},
            {"SetPosition", Call::kSetPosition, [&] { out.CurPos(3); }},
            {"GetPosition", Call::kGetPosition, [&] { out.CurPos(); }},
            {"Length", Call::kGetSize, [&] { out.Length(); }},
        });
    }
    // Only the calls after each cleared fault reached the file.
    EXPECT_EQ(Read("file.txt"), "abc3456789");
}

TEST_F(PlatformByteStreamErrorTest, AFullDiskIsAnIoErrorWithNothingWritten) {
    {
        OPlatformByteStream out(TheFile());
        ScopedFault fault(Call::kWrite, ENOSPC);
        EXPECT_THROW(out.Put('x'), io_error);
        EXPECT_EQ(out.CurPos(), 0u);
    }
    EXPECT_EQ(Read("file.txt"), "0123456789");
}

}  // namespace
}  // namespace velmora::filesupport
