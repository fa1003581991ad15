// The platform failures that root cannot provoke, reached through the fault seam, and the
// exception each one raises.
#include "velmora/config/ClientIdentity.h"
#include "velmora/filesupport/Dir.h"
#include "velmora/filesupport/File.h"
#include "velmora/filesupport/FileExceptions.h"

#include "tests/support/FileSystemFaults.h"
#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownType.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

namespace velmora::filesupport {
namespace {

using platform::fs::Call;
using velmora::testing::FaultCase;
using velmora::testing::ForEachFault;
using velmora::testing::ScopedFault;
using velmora::testing::ThrownType;
using velmora::testing::TypeName;

class FileErrorMappingTest : public velmora::testing::TempDir {
protected:
    void SetUp() override {
        Write("f.txt", "content");
        MakeFolder("folder");
    }
    // Every call builds a new object. Rename updates the object it is called on, so a test that
    // wants to see the path afterwards has to keep its own copy.
    File TheFile() const { return File(Path("f.txt")); }
    Dir TheFolder() const { return Dir(Path("folder")); }
};

TEST_F(FileErrorMappingTest, CreateFailuresFollowTheTable) {
    // ENOENT gives the not-found type here because the file's own folder exists; FileTest shows
    // that a missing folder gives the invalid-path type instead. The last four rows have no type
    // of their own and fall back to the base.
    const FaultCase cases[] = {
        {"MissingInFolder", ENOENT, TypeName<create_fnf_exception>()},
        {"BadHandle", EBADF, TypeName<create_fnf_exception>()},
        {"NotAFolderOnTheWay", ENOTDIR, TypeName<create_invalidpath_exception>()},
        {"Permission", EACCES, TypeName<create_accessdenied_exception>()},
        {"NotPermitted", EPERM, TypeName<create_accessdenied_exception>()},
        {"Busy", ETXTBSY, TypeName<create_accessdenied_exception>()},
        {"Exists", EEXIST, TypeName<create_accessdenied_exception>()},
        {"ReadOnlyFileSystem", EROFS, TypeName<create_locked_exception>()},
        {"DiskFull", ENOSPC, TypeName<create_exception>()},
        {"Sharing", EWOULDBLOCK, TypeName<create_exception>()},
        {"TooLong", ENAMETOOLONG, TypeName<create_exception>()},
        {"Io", EIO, TypeName<create_exception>()},
    };
    ForEachFault(Call::kCreateOrTruncate, cases, [&](const FaultCase& inCase) {
        File file = TheFile();
        // The exact type is compared, since the specific create exceptions derive from
        // create_exception and a handler for the base would accept any of them.
        EXPECT_EQ(ThrownType([&] { file.Create(); }), inCase.mExpected);
        // Create truncates when it works, so a failed one must be seen to leave the old content
        // alone.
        EXPECT_EQ(Read("f.txt"), "content");
    });
}

TEST_F(FileErrorMappingTest, DeleteAndRenameFailuresKeepTheFile) {
    {
        // The braces end each fault before the next one is set up, and before the final read of
        // the file.
        ScopedFault fault(Call::kRemoveFile, EACCES);
        EXPECT_THROW(TheFile().Delete(), file_delete_exception);
    }
    {
        ScopedFault fault(Call::kMoveNoReplace, EACCES);
        // Kept in a variable so that its path can be compared after the throw: a failed rename
        // must not leave the object pointing at a file that was never made.
        File file = TheFile();
        EXPECT_THROW(file.Rename(u"g.txt"_u16), rename_file);
        EXPECT_EQ(file, TheFile());
    }
    {
        // EXDEV means that source and target are on different file systems. It is reported like
        // other failures, not answered by copying the file and deleting the original.
        ScopedFault fault(Call::kMoveNoReplace, EXDEV);
        EXPECT_THROW(TheFile().Rename(u"g.txt"_u16), rename_file);
    }
    EXPECT_EQ(Read("f.txt"), "content");
}

TEST_F(FileErrorMappingTest, TimesSeparateNotFoundFromOtherFailures) {
    struct Case {
        const char* mName;
        int mErrno;
        std::string mFileExpected;
        std::string mDirExpected;
    };
    // For ENOENT the parent folder is present, so the entry itself is what is missing. When the
    // parent is missing too, the plain base type is expected, as FileTest and DirTest check on the
    // real disk.
    const Case cases[] = {
        {"NotFound", ENOENT, TypeName<file_not_found_exception>(), TypeName<dir_not_found_exception>()},
        {"Permission", EACCES, TypeName<file_exception>(), TypeName<dir_exception>()},
        {"Io", EIO, TypeName<file_exception>(), TypeName<dir_exception>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        ScopedFault fault(Call::kQueryTimes, c.mErrno);
        EXPECT_EQ(ThrownType([&] { TheFile().Modified(); }), c.mFileExpected);
        // Both times go through the same platform query, so one fault covers Modified and Created,
        // for files and folders alike.
        EXPECT_EQ(ThrownType([&] { TheFile().Created(); }), c.mFileExpected);
        EXPECT_EQ(ThrownType([&] { TheFolder().Modified(); }), c.mDirExpected);
        EXPECT_EQ(ThrownType([&] { TheFolder().Created(); }), c.mDirExpected);
    }
}

TEST_F(FileErrorMappingTest, DirCreateAndRenameFailuresFollowTheTable) {
    {
        ScopedFault fault(Call::kMakeDir, EACCES);
        EXPECT_EQ(ThrownType([&] { Dir(Path("new")).Create(); }), TypeName<dir_exception>());
    }
    {
        ScopedFault fault(Call::kMakeDir, EEXIST);  // the name turns out to be a folder
        // The entry under the name decides: with a file there, Create throws, which DirTest
        // covers.
        EXPECT_NO_THROW(TheFolder().Create());
    }
    {
        ScopedFault fault(Call::kMoveNoReplace, EEXIST);
        Dir folder = TheFolder();
        EXPECT_EQ(ThrownType([&] { folder.Rename(u"other"_u16); }), TypeName<rename_dir_already_exists>());
        EXPECT_EQ(folder, TheFolder());
    }
    {
        // POSIX lets a rename onto a folder that has contents fail with either EEXIST or
        // ENOTEMPTY, so both must lead to the same exception.
        ScopedFault fault(Call::kMoveNoReplace, ENOTEMPTY);
        EXPECT_EQ(ThrownType([&] { TheFolder().Rename(u"other"_u16); }),
                  TypeName<rename_dir_already_exists>());
    }
    {
        ScopedFault fault(Call::kMoveNoReplace, EBUSY);
        // rename_dir_already_exists is also a rename_dir, so a check by handler would pass for the
        // wrong type; comparing type names keeps the two apart.
        EXPECT_EQ(ThrownType([&] { TheFolder().Rename(u"other"_u16); }), TypeName<rename_dir>());
    }
    EXPECT_TRUE(TheFolder().Exists());
}

// The OS's error number reaches every exception, so that its message can give the reason.
TEST_F(FileErrorMappingTest, ExceptionsCarryTheOsErrorNumber) {
    struct Case {
        const char* mName;
        Call mCall;
        int mErrno;
        // A stored call, so that operations on files, folders and the preferences folder can share
        // one loop. It runs while that row's fault is in force.
        std::function<void()> mOperation;
    };
    const Case cases[] = {
        {"Create", Call::kCreateOrTruncate, ENOSPC, [&] { TheFile().Create(); }},
        {"Delete", Call::kRemoveFile, EACCES, [&] { TheFile().Delete(); }},
        {"Rename", Call::kMoveNoReplace, EXDEV, [&] { TheFile().Rename(u"g.txt"_u16); }},
        {"FileTimes", Call::kQueryTimes, ENOENT, [&] { TheFile().Modified(); }},
        {"DirCreate", Call::kMakeDir, EROFS, [&] { Dir(Path("new")).Create(); }},
        {"DirRename", Call::kMoveNoReplace, EEXIST, [&] { TheFolder().Rename(u"other"_u16); }},
        {"DirTimes", Call::kQueryTimes, EIO, [&] { TheFolder().Created(); }},
        {"DirDelete", Call::kRemoveTree, EBUSY, [&] { TheFolder().Delete(); }},
        {"PrefDirLevel", Call::kMakeDir, EACCES,
         [&] {
             // PrefDir creates folders on its way. A level that cannot be made has to surface as
             // an exception with the number, not as a path to a folder that is not there.
             config::SetCompanyName(u"Company"_u16);
             Dir::PrefDir();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        ScopedFault fault(c.mCall, c.mErrno);
        // No errno value is negative, so an operation that throws nothing shows up as a mismatch
        // with -1.
        int carried = -1;
        try {
            // The file and folder exceptions are separate families and neither is caught as the
            // other, so both handlers are needed to read the number.
            c.mOperation();
        } catch (const file_exception& e) {
            carried = e.GetErrorNumber();
        } catch (const dir_exception& e) {
            carried = e.GetErrorNumber();
        }
        EXPECT_EQ(carried, c.mErrno);
    }
}

TEST_F(FileErrorMappingTest, QueriesReportFailureWithoutThrowing) {
    // The two faults hit different platform calls and can be in force together: this one serves
    // both Exists checks, the next one Size.
    ScopedFault entry(Call::kQueryEntry, EACCES);
    ScopedFault size(Call::kQuerySize, EIO);
    EXPECT_FALSE(TheFile().Exists());
    EXPECT_FALSE(TheFolder().Exists());
    // The file holds 7 bytes, yet a failed query gives 0. A caller cannot tell an empty file from
    // one whose size could not be read.
    EXPECT_EQ(TheFile().Size(kDataLogicalSize), 0u);
}

}  // namespace
}  // namespace velmora::filesupport
