// Saving a property list when writing fails part way: through the platform's fault seam, and
// for real under a file-size limit in a child process. The old file must survive byte for byte
// and no temporary file may stay behind.
#include "velmora/proplist/PropListUtils.h"

#include "velmora/filesupport/ByteStream.h"
#include "velmora/filesupport/File.h"
#include "velmora/filesupport/FileExceptions.h"

#include "tests/support/FileSystemFaults.h"
#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownType.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <set>
#include <string>

namespace velmora::proplist::utils {
namespace {

using filesupport::File;
using platform::fs::Call;
using velmora::testing::ScopedFault;
using velmora::testing::ThrownType;
using velmora::testing::TypeName;

// A complete document with an empty list. A list filled by Fill can't be written as these bytes,
// so an exact match shows the old file was not replaced.
constexpr char kOld[] =
    "<?xml version='1.0'?>\n<prop.map version='4'>\n<prop.list>\n</prop.list>\n</prop.map>\n";

// Each test starts with the old document as the sole entry of its own folder, so a listing of that
// folder shows any file left behind.
class PropListSaveFaultTest : public velmora::testing::TempDir {
protected:
    void SetUp() override {
        MakeFolder("prefs");
        Write("prefs/settings.prop.map", kOld);
    }

    // A list whose document is about inBytes long: under the buffer size, or far beyond it.
    static void Fill(PropList& ioList, std::size_t inBytes) {
        ioList.SetValue("text"_u8, UTF8String(inBytes, 'x'));
    }

    // Builds a new File on each call, so the expected value never comes from the object that was
    // handed to SavePropList.
    File Target() const { return File(Path("prefs/settings.prop.map")); }

    void ExpectOldFileAlone() const {
        EXPECT_EQ(Read("prefs/settings.prop.map"), kOld);
        EXPECT_EQ(Names("prefs"), std::set<std::string>{"settings.prop.map"});
    }
};

// The rows vary both the failing step and the errno: at creation EACCES and EROFS give different
// exceptions, while EACCES gives the same one at creation and at the replace.
TEST_F(PropListSaveFaultTest, EachFailingStepRaisesItsExceptionAndKeepsTheOldFile) {
    struct Case {
        const char* mName;
        Call mCall;
        int mErrno;
        // True ties the fault to the target's path; false passes an empty path, for steps on the
        // temporary file, whose name the test does not know.
        bool mOnTarget;
        std::size_t mDocumentBytes;
        std::string mExpected;
    };
    const Case cases[] = {
        {"NoNewFileAllowed", Call::kCreateTemporary, EACCES, true, 100,
         TypeName<filesupport::create_accessdenied_exception>()},
        {"ReadOnlyFileSystem", Call::kCreateTemporary, EROFS, true, 100,
         TypeName<filesupport::create_locked_exception>()},
        {"NewFileVanishes", Call::kOpenExisting, ENOENT, false, 100,
         TypeName<filesupport::file_not_found_exception>()},
        {"ShortDocumentDiskFull", Call::kWrite, ENOSPC, false, 100, TypeName<filesupport::io_error>()},
        {"LongDocumentDiskFull", Call::kWrite, ENOSPC, false, 100000, TypeName<filesupport::io_error>()},
        {"SyncFails", Call::kSyncContent, EIO, true, 100, TypeName<filesupport::io_error>()},
        {"ReplaceRefused", Call::kReplace, EACCES, true, 100,
         TypeName<filesupport::create_accessdenied_exception>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        PropList list;
        Fill(list, c.mDocumentBytes);
        File target = Target();
        // Made inside the loop, so the fault of one row has ended before the next row begins.
        ScopedFault fault(c.mCall, c.mErrno, c.mOnTarget ? Target().FullPath() : UTF16String());
        // Type names are compared as text because EXPECT_THROW needs its type at compile time and
        // could not take it from a table.
        EXPECT_EQ(ThrownType([&] { SavePropList(target, list); }), c.mExpected);
        ExpectOldFileAlone();
    }
}

TEST_F(PropListSaveFaultTest, TheExceptionsCarryTheTargetNotTheTemporaryFile) {
    PropList list;
    File target = Target();
    {
        // The inner block ends this fault before the one on reopening is set up.
        ScopedFault fault(Call::kCreateTemporary, EACCES, Target().FullPath());
        try {
            SavePropList(target, list);
            // Without this line a save that threw nothing would pass, as the check sits in the
            // handler.
            ADD_FAILURE() << "nothing thrown";
        } catch (const filesupport::file_exception& e) {
            EXPECT_EQ(e.GetFile(), Target());
        }
    }
    ScopedFault fault(Call::kOpenExisting, ENOENT);
    try {
        SavePropList(target, list);
        ADD_FAILURE() << "nothing thrown";
    } catch (const filesupport::file_exception& e) {
        EXPECT_EQ(e.GetFile(), Target());
    }
}

TEST_F(PropListSaveFaultTest, ThePathSaveReportsAFailedWriteByItsResult) {
    PropList list;
    Fill(list, 100);
    ScopedFault fault(Call::kWrite, ENOSPC);
    EXPECT_FALSE(SavePropList(Target().FullPath(), list));
    ExpectOldFileAlone();
}

// The kernel itself refuses to let the file grow past the limit, part way through the document.
TEST_F(PropListSaveFaultTest, AFileSizeLimitHitPartWayLeavesTheOldFile) {
    PropList list;
    // 65536 bytes of text against a limit of 4096, so the limit is met inside the document.
    Fill(list, 64 * 1024);
    // The limit lowers the hard value too, which an ordinary process cannot raise again, so it is
    // set in a child only.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // EFBIG instead of the signal
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // A failed EXPECT in the child would stay in the child's copy of the test program, so the
        // outcome travels as exit status bits; 3 means both saves went wrong.
        int result = 0;
        File target = Target();
        if (ThrownType([&] { SavePropList(target, list); }) != TypeName<filesupport::io_error>()) result |= 1;
        if (SavePropList(Target().FullPath(), list)) result |= 2;
        ::_exit(result);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only after a normal exit, not after death by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: the File& save did not throw io_error; 2: the path save succeeded";
    ExpectOldFileAlone();
}

}  // namespace
}  // namespace velmora::proplist::utils
