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
using velmora::testing::FaultCase;
using velmora::testing::ForEachFault;
using velmora::testing::ScopedFault;
using velmora::testing::ThrownType;
using velmora::testing::TypeName;

class PlatformByteStreamErrorTest : public velmora::testing::TempDir {
protected:
    // Each byte is the digit of its own position, so a value read or overwritten shows where the
    // stream stood.
    void SetUp() override { Write("file.txt", "0123456789"); }
    File TheFile() const { return File(Path("file.txt")); }
};

TEST_F(PlatformByteStreamErrorTest, OpenFailuresFollowTheTable) {
    // ENOENT and ENOTDIR both mean that the path leads to no file, so they share the not-found
    // type; the other rows, where something stands in the way of the open, give io_error.
    const FaultCase cases[] = {
        {"Missing", ENOENT, TypeName<file_not_found_exception>()},
        {"NotAFolderOnTheWay", ENOTDIR, TypeName<file_not_found_exception>()},
        {"Permission", EACCES, TypeName<io_error>()},
        {"Sharing", EWOULDBLOCK, TypeName<io_error>()},
        {"TooManyOpen", EMFILE, TypeName<io_error>()},
        {"ReadOnlyFileSystem", EROFS, TypeName<io_error>()},
    };
    ForEachFault(
        Call::kOpenExisting, cases,
        [&](const FaultCase& inCase) {
            EXPECT_EQ(ThrownType([&] { IPlatformByteStream stream(TheFile()); }), inCase.mExpected);
            EXPECT_EQ(ThrownType([&] { OPlatformByteStream stream(TheFile()); }), inCase.mExpected);
        },
        Path("file.txt"));
    // The refused output opens must not have truncated or changed the file.
    EXPECT_EQ(Read("file.txt"), "0123456789");
}

// What a host prints: the file, what was done to it, and the OS's reason.
TEST_F(PlatformByteStreamErrorTest, IoErrorsNameTheFileAndTheReason) {
    const std::string path = Native("file.txt").string();
    const struct {
        const char* mName;
        Call mCall;
        int mErrno;
        // Each operation opens a stream of its own. In the last three rows that open succeeds,
        // because the fault hits only the named call: with kRead armed, the constructor passes and
        // Get throws.
        std::function<void()> mOperation;
        std::string mWhat;
    } cases[] = {
        {"Open", Call::kOpenExisting, EACCES, [&] { IPlatformByteStream in(TheFile()); },
         "could not open '" + path + "': Permission denied"},
        {"Read", Call::kRead, EIO, [&] { IPlatformByteStream(TheFile()).Get(); },
         "could not read '" + path + "': Input/output error"},
        {"Write", Call::kWrite, ENOSPC, [&] { OPlatformByteStream(TheFile()).Put('x'); },
         "could not write '" + path + "': No space left on device"},
        {"Size", Call::kGetSize, EOVERFLOW, [&] { IPlatformByteStream(TheFile()).Length(); },
         "could not get the size of '" + path + "': Value too large for defined data type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        // Lives for one round of the loop, so a row's fault is gone before the next row starts.
        ScopedFault fault(c.mCall, c.mErrno, Path("file.txt"));
        try {
            c.mOperation();
            // Records a failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "nothing thrown";
        } catch (const io_error& e) {
            // The text is built from the action, the quoted native path and the C library's
            // message for the errno, so ENOSPC ends in "No space left on device".
            EXPECT_EQ(std::string(e.what()), c.mWhat);
            EXPECT_EQ(e.GetPath(), TheFile().FullPath());
            EXPECT_EQ(e.GetErrorNumber(), c.mErrno);
            // Exceptions can be copied while they are passed on, so the message must survive in
            // the copy.
            const io_error copy = e;
            EXPECT_STREQ(copy.what(), e.what());
        }
    }
    ScopedFault missing(Call::kOpenExisting, ENOENT, Path("file.txt"));
    try {
        IPlatformByteStream in(TheFile());
    } catch (const file_not_found_exception& e) {
        EXPECT_EQ(e.GetErrorNumber(), ENOENT);
    }
}

struct FailingCall {
    const char* mName;
    Call mCall;
    std::function<void()> mOperation;
};

// Each call fails with io_error while its fault is armed and works again once it is cleared.
void ExpectIoErrorThenRecovery(const std::vector<FailingCall>& inCases) {
    // The calls run in order on the stream their lambdas captured, so the position one recovered
    // call leaves is where the next begins.
    for (const FailingCall& c : inCases) {
        SCOPED_TRACE(c.mName);
        {
            // The inner block clears the fault before the second call below; in one scope with it,
            // that call would fail as well.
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
    // The retried CurPos(2) put the stream here, and asking for the position and the length did
    // not move it, so the next byte is '2'.
    EXPECT_EQ(in.CurPos(), 2u);
    EXPECT_EQ(in.Get(), '2');
}

TEST_F(PlatformByteStreamErrorTest, OutputCallsThatFailThrowIoErrorAndLeaveTheStreamUsable) {
    {
        // The block closes the stream before the file is read back. Inside it, the retried Put
        // writes 'a' at 0 and the retried block writes "bc" at 1 and 2, so the digits from 3 on
        // remain. A failed write that stored a byte or moved the position would shift this result.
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
        // Declared after the stream, so it is cleared first and the stream closes without a fault.
        // It covers writes only, which is why CurPos can still be asked while it is armed; the
        // position must not count the refused byte.
        ScopedFault fault(Call::kWrite, ENOSPC);
        EXPECT_THROW(out.Put('x'), io_error);
        EXPECT_EQ(out.CurPos(), 0u);
    }
    EXPECT_EQ(Read("file.txt"), "0123456789");
}

}  // namespace
}  // namespace velmora::filesupport
