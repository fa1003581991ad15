/*
 * Runs the file-system calls against real files in a temporary folder and checks both the Status
 * that comes back and what is left on disk. Tests mostly lay out files, folders and links through
 * the fixture helpers and std::filesystem, pass the UTF-16 form of a name from Path to the call
 * under test, and then look at the disk again by the Native form. ScopedFault makes one chosen
 * call fail with one chosen errno while it is in scope, which covers failures a test cannot bring
 * about on a healthy disk. The move tests use the same device to push MoveNoReplace into its
 * fallback.
 */
#include "platform/FileSystem.h"

#include "tests/support/FileSystemFaults.h"
#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace velmora::platform::fs {
namespace {

using velmora::testing::ScopedFault;

// Adds nothing to TempDir but the suite name; MoveTest derives from it to get the same helpers.
class FileSystemTest : public velmora::testing::TempDir {};

// Built from a list of code units, because a literal taken by pointer would end at the NUL. The
// result has three units, with the NUL in the middle.
UTF16String WithNul() { return UTF16String{'a', 0, 'b'}; }

// The bool argument decides whether a link at the end of the path is followed: "link" is a symlink
// with false and a regular file with true.
TEST_F(FileSystemTest, QueryEntryTellsKindsAndFollowsLinksOnlyWhenAsked) {
    Write("file.txt", "12345");
    MakeFolder("folder");
    std::filesystem::create_symlink(Native("file.txt"), Native("link"));
    // The target is never created, so this link can be described but not followed.
    std::filesystem::create_symlink(Native("gone"), Native("dangling"));

    EntryInfo info;
    ASSERT_TRUE(QueryEntry(Path("file.txt"), false, info).Ok());
    EXPECT_EQ(info.mKind, EntryKind::kRegular);
    EXPECT_EQ(info.mSize, 5u);
    ASSERT_TRUE(QueryEntry(Path("folder"), false, info).Ok());
    EXPECT_EQ(info.mKind, EntryKind::kDirectory);
    ASSERT_TRUE(QueryEntry(Path("link"), false, info).Ok());
    EXPECT_EQ(info.mKind, EntryKind::kSymlink);
    ASSERT_TRUE(QueryEntry(Path("link"), true, info).Ok());
    EXPECT_EQ(info.mKind, EntryKind::kRegular);
    ASSERT_TRUE(QueryEntry(Path("dangling"), false, info).Ok());
    // The same link succeeds unfollowed one line earlier; following it reports the missing target
    // as a missing file.
    EXPECT_EQ(QueryEntry(Path("dangling"), true, info).mError, Error::kFileNotFound);

    // Without a further option permissions() replaces the whole mode, so 0400 remains and nobody
    // has a write bit.
    std::filesystem::permissions(Native("file.txt"), std::filesystem::perms::owner_read);
    ASSERT_TRUE(QueryEntry(Path("file.txt"), false, info).Ok());
    EXPECT_TRUE(info.mReadOnly);
}

// Separates two failures that callers treat differently: kFileNotFound when only the last name is
// missing, kPathNotFound when something before it is missing or is no folder.
TEST_F(FileSystemTest, MissingEntryAndMissingFolderAreTold) {
    Write("file.txt", "x");
    struct Case {
        const char* mName;
        const char* mPath;
        Error mExpected;
    };
    // The kernel answers ENOENT for both of the first two cases, so errno alone cannot tell them
    // apart. A file used as a folder gives ENOTDIR and joins the second kind. With "missing/" the
    // trailing separator does not turn the missing name into a folder on the way.
    const Case cases[] = {
        {"EntryMissingInExistingFolder", "missing.txt", Error::kFileNotFound},
        {"FolderOnTheWayMissing", "nofolder/missing.txt", Error::kPathNotFound},
        {"FileOnTheWay", "file.txt/missing.txt", Error::kPathNotFound},
        {"TrailingSeparatorOnMissing", "missing/", Error::kFileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        std::uint64_t size = 0;
        FileTimes times;
        // Three different calls must agree on the error for the same path.
        EXPECT_EQ(QuerySize(Path(c.mPath), size).mError, c.mExpected);
        EXPECT_EQ(QueryTimes(Path(c.mPath), times).mError, c.mExpected);
        EXPECT_EQ(RemoveFile(Path(c.mPath)).mError, c.mExpected);
    }
    EXPECT_EQ(CreateOrTruncate(Path("nofolder/new.txt")).mError, Error::kPathNotFound);
    // An empty path has no last name that could be missing, and is reported as kPathNotFound.
    EXPECT_EQ(RemoveFile(UTF16String()).mError, Error::kPathNotFound);
}

// Feeds each errno through QuerySize. The file exists, so without the fault the call would succeed
// and the error seen can come only from the injected number.
TEST_F(FileSystemTest, ErrnoIsMappedOntoStableNumbers) {
    Write("file.txt", "x");
    struct Case {
        const char* mName;
        int mErrno;
        Error mExpected;
    };
    // Several numbers share one Error: EACCES, EPERM and EISDIR all become kAccessDenied. A number
    // without an entry of its own becomes kGeneralFailure, and so does 0, so that a failed call
    // that left errno at 0 is not taken for success.
    const Case cases[] = {
        {"EACCES", EACCES, Error::kAccessDenied},
        {"EPERM", EPERM, Error::kAccessDenied},
        {"EISDIR", EISDIR, Error::kAccessDenied},
        {"EROFS", EROFS, Error::kWriteProtect},
        {"EWOULDBLOCK", EWOULDBLOCK, Error::kSharingViolation},
        {"EEXIST", EEXIST, Error::kAlreadyExists},
        {"ENOTEMPTY", ENOTEMPTY, Error::kAlreadyExists},
        {"EBUSY", EBUSY, Error::kBusy},
        {"ETXTBSY", ETXTBSY, Error::kBusy},
        {"ENOSPC", ENOSPC, Error::kDiskFull},
        {"EDQUOT", EDQUOT, Error::kDiskFull},
        {"ENAMETOOLONG", ENAMETOOLONG, Error::kFilenameTooLong},
        {"EXDEV", EXDEV, Error::kNotSameDevice},
        {"EINVAL", EINVAL, Error::kInvalidParameter},
        {"ENOTDIR", ENOTDIR, Error::kPathNotFound},
        {"ENOENT", ENOENT, Error::kFileNotFound},
        {"EMFILE", EMFILE, Error::kTooManyOpenFiles},
        {"ELOOP", ELOOP, Error::kCantResolveFilename},
        {"EIO", EIO, Error::kIoDevice},
        {"Unlisted", EHOSTDOWN, Error::kGeneralFailure},
        {"ZeroIsStillAFailure", 0, Error::kGeneralFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        ScopedFault fault(Call::kQuerySize, c.mErrno);
        // Preset to a value the one-byte file cannot produce, to show that a failed call leaves
        // its output alone.
        std::uint64_t size = 7;
        const Status status = QuerySize(Path("file.txt"), size);
        EXPECT_EQ(status.mError, c.mExpected);
        // The raw errno travels beside the mapped error, so EACCES and EPERM can still be told
        // apart through mNative.
        EXPECT_EQ(status.mNative, c.mErrno);
        EXPECT_EQ(size, 7u);
    }
}

// Checks the fault device itself, since the other tests rely on a fault not leaking into a
// neighbouring call, another path or the code after its scope.
TEST_F(FileSystemTest, FaultsHitOnlyTheirCallAndPathUntilCleared) {
    Write("a.txt", "a");
    Write("b.txt", "b");
    std::uint64_t size = 0;
    {
        // With a path given, the fault applies to this call on this file only; QuerySize on b.txt
        // and QueryTimes on a.txt go through.
        ScopedFault fault(Call::kQuerySize, EACCES, Path("a.txt"));
        EXPECT_EQ(QuerySize(Path("a.txt"), size).mError, Error::kAccessDenied);
        EXPECT_TRUE(QuerySize(Path("b.txt"), size).Ok());
        FileTimes times;
        EXPECT_TRUE(QueryTimes(Path("a.txt"), times).Ok());
        EXPECT_EQ(RemoveFile(Path("a.txt")).mError, Error::kNone);
        // RemoveFile was not affected by the fault and really deleted the file, so it has to be
        // written again for the check after the scope.
        Write("a.txt", "a");
    }
    // The fault ended with the block, so the same call on the same path succeeds again.
    EXPECT_TRUE(QuerySize(Path("a.txt"), size).Ok());
}

// A path handed to the kernel ends at its first NUL, so "a", NUL, "b" would act on "a". The calls
// must answer kInvalidName instead of working on the shortened name.
TEST_F(FileSystemTest, EveryCallRefusesANulBeforeTheDisk) {
    EntryInfo info;
    FileTimes times;
    std::uint64_t size = 0;
    EXPECT_EQ(QueryEntry(WithNul(), false, info).mError, Error::kInvalidName);
    EXPECT_EQ(CreateOrTruncate(WithNul()).mError, Error::kInvalidName);
    EXPECT_EQ(RemoveFile(WithNul()).mError, Error::kInvalidName);
    EXPECT_EQ(RemoveDir(WithNul()).mError, Error::kInvalidName);
    EXPECT_EQ(MakeDir(WithNul()).mError, Error::kInvalidName);
    EXPECT_EQ(MoveNoReplace(WithNul(), Path("x")).mError, Error::kInvalidName);
    EXPECT_EQ(QueryTimes(WithNul(), times).mError, Error::kInvalidName);
    EXPECT_EQ(QuerySize(WithNul(), size).mError, Error::kInvalidName);

    // The text before the NUL names a file that must stay untouched.
    Write("a", "keep");
    // MoveNoReplace has two names to check. The source was tried above; here the source is a real
    // file and only the target holds the NUL, so a move that went ahead would show as a lost "a".
    EXPECT_EQ(MoveNoReplace(Path("a"), WithNul()).mError, Error::kInvalidName);
    EXPECT_EQ(Read("a"), "keep");
}

TEST_F(FileSystemTest, CreateOrTruncateEmptiesAnExistingFile) {
    Write("f.txt", "content");
    ASSERT_TRUE(CreateOrTruncate(Path("f.txt")).Ok());
    EXPECT_EQ(Read("f.txt"), "");
    // The same call makes a file that is not there yet.
    ASSERT_TRUE(CreateOrTruncate(Path("new.txt")).Ok());
    EXPECT_TRUE(Exists("new.txt"));
    MakeFolder("folder");
    // Opening a folder for writing gives EISDIR, which the mapping turns into kAccessDenied.
    EXPECT_EQ(CreateOrTruncate(Path("folder")).mError, Error::kAccessDenied);
}

TEST_F(FileSystemTest, RemoveFileNeverRemovesAFolder) {
    MakeFolder("folder");
    EXPECT_EQ(RemoveFile(Path("folder")).mError, Error::kAccessDenied);
    EXPECT_TRUE(Exists("folder"));
    std::filesystem::create_symlink(Native("folder"), Native("link"));
    // The link is removed as an entry of its own, even though it points to a folder; the folder
    // behind it stays.
    EXPECT_TRUE(RemoveFile(Path("link")).Ok());
    EXPECT_FALSE(Exists("link"));
    EXPECT_TRUE(Exists("folder"));
}

TEST_F(FileSystemTest, RemoveDirRemovesOnlyEmptyFolders) {
    MakeFolder("full");
    Write("full/x", "x");
    // A folder that still has entries fails with kAlreadyExists, the error ENOTEMPTY is mapped to,
    // and its content is left alone.
    EXPECT_EQ(RemoveDir(Path("full")).mError, Error::kAlreadyExists);
    EXPECT_EQ(Read("full/x"), "x");
    MakeFolder("empty");
    EXPECT_TRUE(RemoveDir(Path("empty")).Ok());
    EXPECT_FALSE(Exists("empty"));
}

// Tells a caller whether a taken name can serve as the folder it wanted: kAlreadyExists means a
// folder is there, directly or through a link, and kFileExists means something else holds the
// name. mkdir gives EEXIST for all of these, so the difference has to come from looking at the
// entry with links followed.
TEST_F(FileSystemTest, MakeDirAcceptsOnlyAnExistingFolder) {
    Write("file", "x");
    MakeFolder("folder");
    std::filesystem::create_symlink(Native("folder"), Native("folderlink"));
    std::filesystem::create_symlink(Native("gone"), Native("dangling"));
    EXPECT_TRUE(MakeDir(Path("new")).Ok());
    EXPECT_EQ(MakeDir(Path("new")).mError, Error::kAlreadyExists);
    EXPECT_EQ(MakeDir(Path("folderlink")).mError, Error::kAlreadyExists);
    EXPECT_EQ(MakeDir(Path("file")).mError, Error::kFileExists);
    // A dangling link occupies the name but leads to no folder, so it counts with the files.
    EXPECT_EQ(MakeDir(Path("dangling")).mError, Error::kFileExists);
    EXPECT_EQ(MakeDir(Path("missing/new")).mError, Error::kPathNotFound);
}

// Runs every move case twice: with the kernel refusing replacement itself, and through the
// fallback that file systems without RENAME_NOREPLACE take.
class MoveTest : public FileSystemTest, public ::testing::WithParamInterface<bool> {
protected:
    // With a false parameter this is the plain call. With true, the injected EINVAL stands for a
    // kernel or file system that does not know the flag, and the call has to finish by its
    // fallback. The fault is a local object, so it stays active while the return expression runs
    // and ends with the method.
    Status Move(const char* inFrom, const char* inTo) {
        if (!GetParam()) return MoveNoReplace(Path(inFrom), Path(inTo));
        ScopedFault unsupported(Call::kMoveNoReplace, EINVAL);
        return MoveNoReplace(Path(inFrom), Path(inTo));
    }
};

// Covers folders as well as files because Linux makes no hard links to folders, so a fallback
// resting on link() alone could not pass the second half.
TEST_P(MoveTest, MovesFilesAndFolders) {
    Write("a.txt", "a");
    MakeFolder("sub");
    MakeFolder("dir");
    Write("dir/inner", "i");
    ASSERT_TRUE(Move("a.txt", "sub/b.txt").Ok());
    EXPECT_FALSE(Exists("a.txt"));
    EXPECT_EQ(Read("sub/b.txt"), "a");
    ASSERT_TRUE(Move("dir", "renamed").Ok());
    EXPECT_EQ(Read("renamed/inner"), "i");
}

// Plain rename() would silently replace in two of these cases: a file over a file, and a folder
// over an empty folder. The mixed cases would fail there with EISDIR or ENOTDIR. Here all four
// must report kAlreadyExists and leave the source in place.
TEST_P(MoveTest, NeverReplacesAnExistingTarget) {
    Write("a.txt", "a");
    Write("b.txt", "b");
    MakeFolder("dir");
    MakeFolder("empty");
    EXPECT_EQ(Move("a.txt", "b.txt").mError, Error::kAlreadyExists);
    EXPECT_EQ(Read("a.txt"), "a");
    EXPECT_EQ(Read("b.txt"), "b");
    EXPECT_EQ(Move("dir", "empty").mError, Error::kAlreadyExists);
    EXPECT_TRUE(Exists("dir"));
    EXPECT_EQ(Move("a.txt", "empty").mError, Error::kAlreadyExists);
    EXPECT_EQ(Move("dir", "b.txt").mError, Error::kAlreadyExists);
    EXPECT_EQ(Read("a.txt"), "a");
}

TEST_P(MoveTest, TellsAMissingSourceFromAMissingTargetFolder) {
    Write("a.txt", "a");
    MakeFolder("dir");
    EXPECT_EQ(Move("missing.txt", "b.txt").mError, Error::kFileNotFound);
    // rename() answers ENOENT for a missing source and for a missing target folder alike, so the
    // two results need more than errno.
    EXPECT_EQ(Move("a.txt", "nofolder/b.txt").mError, Error::kPathNotFound);
    // Moving a folder into itself is a real EINVAL, the same number that starts the fallback. It
    // must still come out as kInvalidParameter in both modes and not be mistaken for a missing
    // flag.
    EXPECT_EQ(Move("dir", "dir/inside").mError, Error::kInvalidParameter);
    EXPECT_EQ(Read("a.txt"), "a");
}

// Each instantiation holds one value, so a constant test name is unique within it; the prefix
// keeps the two sets apart.
INSTANTIATE_TEST_SUITE_P(Kernel, MoveTest, ::testing::Values(false),
                         [](const auto&) { return "NoReplaceFlag"; });
INSTANTIATE_TEST_SUITE_P(Fallback, MoveTest, ::testing::Values(true),
                         [](const auto&) { return "LinkAndCheck"; });

// The counterpart of MoveNoReplace: an existing file at the target is swapped for the source.
TEST_F(FileSystemTest, MoveReplacingReplacesAFileAndNothingElse) {
    Write("new.txt", "new");
    Write("old.txt", "old");
    ASSERT_TRUE(MoveReplacing(Path("new.txt"), Path("old.txt")).Ok());
    EXPECT_FALSE(Exists("new.txt"));
    EXPECT_EQ(Read("old.txt"), "new");

    // A folder in the way is never swapped out, and the source stays where it was.
    Write("a.txt", "a");
    MakeFolder("full");
    Write("full/inner", "i");
    MakeFolder("empty");
    EXPECT_FALSE(MoveReplacing(Path("a.txt"), Path("full")).Ok());
    // An empty folder is refused just like a full one. Only the failure is checked here, not its
    // number.
    EXPECT_FALSE(MoveReplacing(Path("a.txt"), Path("empty")).Ok());
    EXPECT_EQ(Read("a.txt"), "a");
    EXPECT_EQ(Read("full/inner"), "i");

    EXPECT_EQ(MoveReplacing(Path("missing"), Path("b.txt")).mError, Error::kFileNotFound);
    EXPECT_EQ(MoveReplacing(Path("a.txt"), Path("nofolder/b.txt")).mError, Error::kPathNotFound);
    EXPECT_EQ(MoveReplacing(WithNul(), Path("b.txt")).mError, Error::kInvalidName);
    {
        // The fault is bound to the source path. After the failed move old.txt must still hold
        // what the first move put there.
        ScopedFault fault(Call::kMoveReplacing, EACCES, Path("a.txt"));
        EXPECT_EQ(MoveReplacing(Path("a.txt"), Path("old.txt")).mError, Error::kAccessDenied);
    }
    EXPECT_EQ(Read("old.txt"), "new");
}

// Turns a clock value into the arguments ToFileTime expects: whole seconds and a nanosecond part
// that is never negative. Rounding down ensures this before 1970 too: half a second before the
// epoch becomes -1 s and 500000000 ns, whereas truncation would give 0 s and a negative rest.
std::uint64_t FileTimeOf(std::chrono::system_clock::time_point inTime) {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(inTime.time_since_epoch());
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    return ToFileTime(seconds.count(), static_cast<unsigned>((sinceEpoch - seconds).count()));
}

TEST_F(FileSystemTest, TimesAreTheExactFileTimes) {
    // The kernel stamps files from its coarse clock, which can lag now() across a second.
    const auto beforeCreation =
        std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) - std::chrono::seconds(1);
    Write("f.txt", "x");
    // 2001-09-09 01:46:40.1234567 UTC
    const std::chrono::system_clock::time_point written{std::chrono::nanoseconds(1000000000123456700LL)};
    // last_write_time wants a time of the file clock, whose epoch may differ from that of the
    // system clock, hence the conversion.
    std::filesystem::last_write_time(Native("f.txt"), std::chrono::file_clock::from_sys(written));

    FileTimes times;
    ASSERT_TRUE(QueryTimes(Path("f.txt"), times).Ok());
    // File times count 100 ns units from 1601. 1000000000 s plus the 11644473600 s between 1601
    // and 1970 make 12644473600 s, or 126444736000000000 units; the 123456700 ns add 1234567. The
    // nanoseconds are a multiple of 100, so nothing is lost in the conversion.
    EXPECT_EQ(times.mModified, 126444736001234567ULL);
    // Birth time where the file system keeps one, which is after the test began; else mtime.
    if (times.mCreated != times.mModified) EXPECT_GE(times.mCreated, FileTimeOf(beforeCreation));

    MakeFolder("folder");
    EXPECT_TRUE(QueryTimes(Path("folder"), times).Ok());
}

// Checks the conversion at its edges: it rounds down to whole units, stops at 0 below 1601 and at
// the largest 64-bit value above the range.
TEST(FileTimeTest, ConvertsFromUnixTime) {
    struct Case {
        const char* mName;
        long long mSeconds;
        unsigned mNanoseconds;
        std::uint64_t mExpected;
    };
    // The top of the range is 2^64 - 1 units, about 1844674407370.9551615 s after 1601. Less
    // 11644473600 s this puts 1833029933770 s and 955161400 ns one unit below the maximum, while
    // the next full second is past it. The case with the largest long long would overflow if the
    // offset were added before the range is checked.
    constexpr Case kCases[] = {
        {"UnixEpoch", 0, 0, 116444736000000000ULL},
        {"SubUnitNanosecondsDropped", 0, 199, 116444736000000001ULL},
        {"Year1601", -11644473600LL, 0, 0},
        {"Before1601", -11644473601LL, 999999999, 0},
        {"BeforeUnixEpoch", -1, 500000000, 116444735995000000ULL},
        {"BeyondRange", 2000000000000LL, 0, ~0ULL},
        {"LargestSeconds", std::numeric_limits<long long>::max(), 999999999, ~0ULL},
        {"LargestThatFits", 1833029933770LL, 955161400, ~0ULL - 1},
        {"FirstSecondBeyond", 1833029933771LL, 0, ~0ULL},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(ToFileTime(c.mSeconds, c.mNanoseconds), c.mExpected);
    }
}

TEST_F(FileSystemTest, SizeIsThatOfARegularFile) {
    Write("f.txt", "12345");
    MakeFolder("folder");
    // Preset to neither expected result, so both calls must really write it.
    std::uint64_t size = 99;
    ASSERT_TRUE(QuerySize(Path("f.txt"), size).Ok());
    EXPECT_EQ(size, 5u);
    ASSERT_TRUE(QuerySize(Path("folder"), size).Ok());
    // A folder reports 0, whatever size the file system keeps for the folder itself.
    EXPECT_EQ(size, 0u);
}

TEST_F(FileSystemTest, ListFolderTellsEachEntryWithLinksFollowed) {
    MakeFolder("list");
    Write("list/file.txt", "x");
    Write("list/.hidden", "x");
    MakeFolder("list/sub");
    std::filesystem::create_symlink(Native("list/file.txt"), Native("list/to-file"));
    std::filesystem::create_symlink(Native("list/sub"), Native("list/to-sub"));
    std::filesystem::create_symlink(Native("gone"), Native("list/dangling"));
    // A FIFO is neither file, folder nor link, and so stands for kOther.
    ASSERT_EQ(::mkfifo(Native("list/fifo").c_str(), 0600), 0);

    std::vector<FolderEntry> entries(1);  // appended to, never cleared
    ASSERT_TRUE(ListFolder(Path("list"), entries).Ok());
    // One entry that was there before plus the seven made above; "." and ".." are not listed. The
    // count also catches a name listed twice, which the map below would hide.
    ASSERT_EQ(entries.size(), 8u);
    std::map<std::string, EntryKind> kinds;
    // Starts behind the preset entry. Folders are read in no fixed order, so the names go into a
    // map before they are compared.
    for (std::size_t i = 1; i < entries.size(); ++i)
        kinds[velmora::testing::Narrow(entries[i].mName)] = entries[i].mKind;
    const std::map<std::string, EntryKind> expected = {
        {"file.txt", EntryKind::kRegular}, {".hidden", EntryKind::kRegular},
        {"sub", EntryKind::kDirectory},    {"to-file", EntryKind::kRegular},
        {"to-sub", EntryKind::kDirectory}, {"dangling", EntryKind::kSymlink},
        {"fifo", EntryKind::kOther},
    };
    EXPECT_EQ(kinds, expected);
}

// The folder itself is the last name of the path here: missing, it is kFileNotFound; being a file,
// it is kPathNotFound.
TEST_F(FileSystemTest, ListFolderAppendsNothingOnFailure) {
    Write("file.txt", "x");
    MakeFolder("folder");
    Write("folder/a", "a");
    std::vector<FolderEntry> entries;
    EXPECT_EQ(ListFolder(Path("missing"), entries).mError, Error::kFileNotFound);
    EXPECT_EQ(ListFolder(Path("file.txt"), entries).mError, Error::kPathNotFound);
    EXPECT_EQ(ListFolder(WithNul(), entries).mError, Error::kInvalidName);
    {
        ScopedFault fault(Call::kListFolder, EACCES, Path("folder"));
        EXPECT_EQ(ListFolder(Path("folder"), entries).mError, Error::kAccessDenied);
    }
    EXPECT_TRUE(entries.empty());
    // The vector that went through four failures still takes a normal listing.
    ASSERT_TRUE(ListFolder(Path("folder"), entries).Ok());
    EXPECT_EQ(entries.size(), 1u);
}

// File names on Linux are bytes and need not be UTF-8. A byte that does not decode is carried as
// the lone surrogate 0xDC00 plus the byte, so 0xE9 becomes 0xDCE9, while the valid pair C3 A9
// becomes the ordinary 0x00E9. Both folders exist at the same time, so a call that mixed up the
// two forms would hit the wrong one.
TEST_F(FileSystemTest, RawByteNamesAreReachable) {
    const std::string raw = "caf\xE9";
    const std::string utf8 = "caf\xC3\xA9";
    std::filesystem::create_directory(Root() / raw);
    std::filesystem::create_directory(Root() / utf8);
    // The empty name gives the temporary folder itself; the separator is added by hand below.
    const UTF16String folder = Path("");
    UTF16String rawName = folder + UTF16String{'/', 'c', 'a', 'f', 0xDCE9};
    UTF16String utf8Name = folder + UTF16String{'/', 'c', 'a', 'f', 0xE9};
    ASSERT_TRUE(MoveNoReplace(rawName, rawName + UTF16String{'2'}).Ok());
    EXPECT_TRUE(std::filesystem::exists(Root() / (raw + "2")));
    EXPECT_TRUE(std::filesystem::exists(Root() / utf8));
    // Removes the UTF-8 folder; the renamed raw one must survive.
    EXPECT_EQ(RemoveDir(utf8Name).mError, Error::kNone);
    EXPECT_TRUE(std::filesystem::exists(Root() / (raw + "2")));
}

}  // namespace
}  // namespace velmora::platform::fs
