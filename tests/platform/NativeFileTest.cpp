/*
 * Drives the transfer loop with scripted system-call results, then opens, reads, writes, shares
 * and moves real files in a temporary folder. The loop test needs no file: a lambda takes the
 * place of the system call and notes what the loop asks for at each turn. The other tests share a
 * fixture whose Open turns a short name into a path in that folder, and they check the returned
 * Status against what is then on disk or in the buffer. Two tests use a FIFO, because it can give
 * a short read or an open without a partner on demand.
 */
#include "platform/NativeFile.h"

#include "platform/linux/Syscalls.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velmora::platform::fs {
namespace {

using velmora::testing::ScopedFault;

// ---- the transfer loop, driven by a script of what each read(2) or write(2) returns

struct Step {
    // A byte count, 0 for the end of the file, or -1 for a failure that mErrno explains.
    ssize_t mResult;
    int mErrno;
};

// One scripted run. The loop takes one Step for each call, so the length of mScript is also the
// largest number of calls it may make.
struct LoopCase {
    const char* mName;
    std::size_t mCount;
    std::vector<Step> mScript;
    // 0, or the errno that ended the loop. Meeting the end early is no error: EndAfterSome expects
    // 0 with 4 of 10 bytes done.
    int mExpectedResult;
    std::size_t mExpectedDone;
    std::vector<std::pair<std::size_t, std::size_t>> mExpectedCalls;  // (done, remaining)
};

// ShortPieces shows the bookkeeping: 10 bytes are asked for and 3, 3 and 4 come, so the calls are
// (0, 10), (3, 7) and (6, 4). An EINTR moves nothing, so the same pair is asked again. A real
// failure keeps the count of what had already moved: FailureAfterSome returns EIO with 4 done.
TEST(TransferLoopTest, ContinuesShortTransfersAndRetriesInterruptions) {
    const LoopCase cases[] = {
        {"WholeAtOnce", 10, {{10, 0}}, 0, 10, {{0, 10}}},
        {"ShortPieces", 10, {{3, 0}, {3, 0}, {4, 0}}, 0, 10, {{0, 10}, {3, 7}, {6, 4}}},
        {"InterruptedThenDone", 4, {{-1, EINTR}, {-1, EINTR}, {4, 0}}, 0, 4, {{0, 4}, {0, 4}, {0, 4}}},
        {"InterruptedMidway", 6, {{2, 0}, {-1, EINTR}, {4, 0}}, 0, 6, {{0, 6}, {2, 4}, {2, 4}}},
        {"EndAfterSome", 10, {{4, 0}, {0, 0}}, 0, 4, {{0, 10}, {4, 6}}},
        {"EndAtOnce", 10, {{0, 0}}, 0, 0, {{0, 10}}},
        {"FailureAfterSome", 10, {{4, 0}, {-1, EIO}}, EIO, 4, {{0, 10}, {4, 6}}},
        {"NothingAsked", 0, {}, 0, 0, {}},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.mName);
        std::vector<std::pair<std::size_t, std::size_t>> calls;
        std::size_t next = 0;
        // No case expects 99, so a loop that leaves the count unset fails, even for NothingAsked,
        // where no call is made.
        std::size_t done = 99;
        const int result =
            impl::TransferAll(c.mCount, done, [&](std::size_t inDone, std::size_t inRest) -> ssize_t {
                calls.emplace_back(inDone, inRest);
                // A loop that asks too often gets a lasting error instead of a step past the end
                // of the script. EIO ends the loop; EINTR here would make it ask forever.
                if (next >= c.mScript.size()) {
                    ADD_FAILURE() << "called after the script ended";
                    errno = EIO;
                    return -1;
                }
                const Step step = c.mScript[next++];
                // Successful steps set errno as well, to 0, so the EINTR of the step before is not
                // still there when this one returns.
                errno = step.mErrno;
                return step.mResult;
            });
        EXPECT_EQ(result, c.mExpectedResult);
        EXPECT_EQ(done, c.mExpectedDone);
        EXPECT_EQ(calls, c.mExpectedCalls);
    }
}

// ---- open files on disk

class NativeFileTest : public velmora::testing::TempDir {
protected:
    Status Open(const char* inName, OpenMode inMode, NativeFile& outFile) const {
        return OpenExisting(Path(inName), inMode, outFile);
    }
};

// On Linux open(2) gives ENOENT both for a missing file and for a missing folder before it, so
// telling kFileNotFound from kPathNotFound takes more than the errno. Opening a folder for reading
// even succeeds there, so the refusal in FolderRead cannot come from a plain read-only open(2).
TEST_F(NativeFileTest, OpenExistingCreatesNothingAndTellsWhatIsMissing) {
    Write("file.txt", "x");
    MakeFolder("folder");
    struct Case {
        const char* mName;
        const char* mPath;
        OpenMode mMode;
        Error mExpected;
    };
    const Case cases[] = {
        {"MissingFileRead", "missing.txt", OpenMode::kReadShared, Error::kFileNotFound},
        {"MissingFileWrite", "missing.txt", OpenMode::kWriteExclusive, Error::kFileNotFound},
        {"MissingFolderRead", "nofolder/missing.txt", OpenMode::kReadShared, Error::kPathNotFound},
        {"MissingFolderWrite", "nofolder/missing.txt", OpenMode::kWriteExclusive, Error::kPathNotFound},
        {"FileOnTheWay", "file.txt/missing.txt", OpenMode::kReadShared, Error::kPathNotFound},
        {"FolderRead", "folder", OpenMode::kReadShared, Error::kAccessDenied},
        {"FolderWrite", "folder", OpenMode::kWriteExclusive, Error::kAccessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        NativeFile file;
        EXPECT_EQ(Open(c.mPath, c.mMode, file).mError, c.mExpected);
        EXPECT_FALSE(file.IsOpen());
    }
    // The error alone would not show a write open that had made the file before failing.
    EXPECT_FALSE(Exists("missing.txt"));
    EXPECT_FALSE(Exists("nofolder"));

    NativeFile file;
    // As a C string this name would end at the zero unit and open "a", so it has to be refused
    // whole.
    EXPECT_EQ(OpenExisting(UTF16String{'a', 0, 'b'}, OpenMode::kReadShared, file).mError,
              Error::kInvalidName);
}

// The file starts as "123456". Writing "abc" leaves "abc456" with the position at 3 and the size
// still 6, since opening for writing does not truncate. One byte written at 8 then makes the size
// 9, and the skipped bytes 6 and 7 read as zeros.
TEST_F(NativeFileTest, ReadsWritesAndPositionsAtTheFile) {
    Write("file.txt", "123456");
    NativeFile file;
    ASSERT_TRUE(Open("file.txt", OpenMode::kWriteExclusive, file).Ok());
    std::size_t moved = 0;
    ASSERT_TRUE(file.Write("abc", 3, moved).Ok());
    EXPECT_EQ(moved, 3u);
    std::uint64_t value = 0;
    ASSERT_TRUE(file.GetPosition(value).Ok());
    EXPECT_EQ(value, 3u);
    ASSERT_TRUE(file.GetSize(value).Ok());
    EXPECT_EQ(value, 6u);
    ASSERT_TRUE(file.SetPosition(8).Ok());
    ASSERT_TRUE(file.Write("z", 1, moved).Ok());
    ASSERT_TRUE(file.GetSize(value).Ok());
    EXPECT_EQ(value, 9u);
    // The first value that does not fit a signed 64-bit file offset; as an off_t it would turn
    // negative.
    EXPECT_EQ(file.SetPosition(std::uint64_t{1} << 63).mError, Error::kInvalidParameter);
    // The exclusive writer has to be gone before the shared open below, which would otherwise be a
    // sharing violation.
    ASSERT_TRUE(file.Close().Ok());
    // The length is given because the literal holds zeros and would be cut at the first one.
    EXPECT_EQ(Read("file.txt"), std::string("abc456\0\0z", 9));

    ASSERT_TRUE(Open("file.txt", OpenMode::kReadShared, file).Ok());
    char buffer[16] = {};
    ASSERT_TRUE(file.Read(buffer, sizeof buffer, moved).Ok());
    EXPECT_EQ(moved, 9u);  // fewer than asked, and Ok: the end
    EXPECT_EQ(std::string(buffer, moved), std::string("abc456\0\0z", 9));
    // A read that starts at the end is Ok with 0 bytes, so callers learn of the end from the count
    // and not from the status.
    ASSERT_TRUE(file.Read(buffer, 1, moved).Ok());
    EXPECT_EQ(moved, 0u);
}

// Either file would overwrite something if it wrote at its own position. The first has been set
// back to 0, and the second was opened when the file had 4 bytes, yet its text lands at 8, after
// "two". The end is therefore found at each write and not at the open.
TEST_F(NativeFileTest, AppendingWritesAtTheEndWhereverThePositionStands) {
    Write("log.txt", "one\n");
    NativeFile first;
    NativeFile second;
    ASSERT_TRUE(Open("log.txt", OpenMode::kAppendShared, first).Ok());
    ASSERT_TRUE(Open("log.txt", OpenMode::kAppendShared, second).Ok());
    std::size_t moved = 0;
    ASSERT_TRUE(first.SetPosition(0).Ok());
    ASSERT_TRUE(first.Write("two\n", 4, moved).Ok());
    ASSERT_TRUE(second.Write("three\n", 6, moved).Ok());
    EXPECT_EQ(Read("log.txt"), "one\ntwo\nthree\n");
}

TEST_F(NativeFileTest, OpenForAppendMakesAMissingFileAndNeverEmptiesOne) {
    Write("log.txt", "one\n");
    MakeFolder("folder");
    NativeFile file;
    ASSERT_TRUE(OpenForAppend(Path("log.txt"), file).Ok());
    std::size_t moved = 0;
    ASSERT_TRUE(file.Write("two\n", 4, moved).Ok());
    file.Close();
    EXPECT_EQ(Read("log.txt"), "one\ntwo\n");

    ASSERT_TRUE(OpenForAppend(Path("new.txt"), file).Ok());
    file.Close();
    EXPECT_EQ(Read("new.txt"), "");

    EXPECT_EQ(OpenForAppend(Path("nofolder/new.txt"), file).mError, Error::kPathNotFound);
    EXPECT_EQ(OpenForAppend(Path("folder"), file).mError, Error::kAccessDenied);
    // Neither failed open may leave the object, which held a file before, looking open.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(Exists("nofolder"));

    NativeFile writer;
    ASSERT_TRUE(Open("log.txt", OpenMode::kWriteExclusive, writer).Ok());
    // OpenForAppend obeys the same sharing rules as OpenExisting, so an exclusive writer keeps it
    // out.
    EXPECT_EQ(OpenForAppend(Path("log.txt"), file).mError, Error::kSharingViolation);
}

// Both opens happen in one process, so the sharing must belong to the open file and not to the
// process: classic fcntl(2) record locks would never conflict here. kWriteExclusive gets along
// with no other open, in either order, while readers and appenders get along with each other.
TEST_F(NativeFileTest, SharingFollowsTheShareModes) {
    Write("file.txt", "x");
    struct Case {
        const char* mName;
        OpenMode mFirst;
        OpenMode mSecond;
        bool mSecondOpens;
    };
    const Case cases[] = {
        {"TwoReaders", OpenMode::kReadShared, OpenMode::kReadShared, true},
        {"WriterThenReader", OpenMode::kWriteExclusive, OpenMode::kReadShared, false},
        {"WriterThenWriter", OpenMode::kWriteExclusive, OpenMode::kWriteExclusive, false},
        {"ReaderThenWriter", OpenMode::kReadShared, OpenMode::kWriteExclusive, false},
        {"TwoAppenders", OpenMode::kAppendShared, OpenMode::kAppendShared, true},
        {"ReaderThenAppender", OpenMode::kReadShared, OpenMode::kAppendShared, true},
        {"AppenderThenWriter", OpenMode::kAppendShared, OpenMode::kWriteExclusive, false},
        {"WriterThenAppender", OpenMode::kWriteExclusive, OpenMode::kAppendShared, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        NativeFile first;
        ASSERT_TRUE(Open("file.txt", c.mFirst, first).Ok());
        NativeFile second;
        const Status status = Open("file.txt", c.mSecond, second);
        EXPECT_EQ(status.Ok(), c.mSecondOpens);
        if (!c.mSecondOpens) EXPECT_EQ(status.mError, Error::kSharingViolation);
        first.Close();
        // The same open succeeds once the first file is closed, which shows that the first file
        // alone stood in the way and that the refused attempt left no hold behind.
        if (!c.mSecondOpens) EXPECT_TRUE(Open("file.txt", c.mSecond, second).Ok());
    }
}

TEST_F(NativeFileTest, MovingHandsTheFileOverAndClosingIsFinal) {
    Write("file.txt", "x");
    NativeFile first;
    ASSERT_TRUE(Open("file.txt", OpenMode::kWriteExclusive, first).Ok());
    NativeFile second(std::move(first));
    // If the source still counted as open, two objects would own one file and it would be closed
    // twice.
    EXPECT_FALSE(first.IsOpen());
    EXPECT_TRUE(second.IsOpen());

    NativeFile third;
    third = std::move(second);
    EXPECT_TRUE(third.IsOpen());
    NativeFile blocked;
    // The exclusive hold has to survive both moves, so another open is still refused.
    EXPECT_EQ(Open("file.txt", OpenMode::kReadShared, blocked).mError, Error::kSharingViolation);

    EXPECT_TRUE(third.Close().Ok());
    // Closing a closed file is Ok and does nothing, unlike the other calls below, which report
    // kInvalidHandle.
    EXPECT_TRUE(third.Close().Ok());
    // Starts at 5 so that the reset to 0 by the failing Read shows.
    std::size_t moved = 5;
    std::uint64_t value = 0;
    char byte = 0;
    EXPECT_EQ(third.Read(&byte, 1, moved).mError, Error::kInvalidHandle);
    EXPECT_EQ(moved, 0u);
    EXPECT_EQ(third.Write(&byte, 1, moved).mError, Error::kInvalidHandle);
    EXPECT_EQ(third.SetPosition(0).mError, Error::kInvalidHandle);
    EXPECT_EQ(third.GetPosition(value).mError, Error::kInvalidHandle);
    EXPECT_EQ(third.GetSize(value).mError, Error::kInvalidHandle);
    // Closing released the hold, although the two objects the file was moved out of are still
    // alive.
    EXPECT_TRUE(Open("file.txt", OpenMode::kReadShared, blocked).Ok());
}

TEST_F(NativeFileTest, FaultsHitTheFileTheyNameBeforeAnyByteMoves) {
    Write("a.txt", "aaaa");
    Write("b.txt", "bbbb");
    NativeFile a;
    NativeFile b;
    ASSERT_TRUE(Open("a.txt", OpenMode::kReadShared, a).Ok());
    ASSERT_TRUE(Open("b.txt", OpenMode::kReadShared, b).Ok());
    // Set after both opens and in force until the test ends, so the read from b.txt runs under it
    // too and must not be hit.
    ScopedFault fault(Call::kRead, EIO, Path("a.txt"));
    char buffer[4] = {};
    std::size_t moved = 9;
    const Status failed = a.Read(buffer, 4, moved);
    EXPECT_EQ(failed.mError, Error::kIoDevice);
    // The Status keeps the raw errno next to the translated error.
    EXPECT_EQ(failed.mNative, EIO);
    EXPECT_EQ(moved, 0u);
    std::uint64_t position = 9;
    ASSERT_TRUE(a.GetPosition(position).Ok());
    // The position has not moved, so a caller could repeat the read without losing bytes.
    EXPECT_EQ(position, 0u);
    ASSERT_TRUE(b.Read(buffer, 4, moved).Ok());
    EXPECT_EQ(moved, 4u);
}

// Nobody at the other end of a FIFO: opening must come back at once, not wait for a partner.
TEST_F(NativeFileTest, OpeningAFifoNeverWaitsForItsOtherEnd) {
    ASSERT_EQ(::mkfifo(Native("fifo").c_str(), 0600), 0) << std::strerror(errno);
    NativeFile reader;
    // A plain read-only open(2) of a FIFO blocks until a writer comes; only O_NONBLOCK makes it
    // return at once.
    ASSERT_TRUE(OpenExisting(Path("fifo"), OpenMode::kReadShared, reader).Ok());
    char byte = 0;
    std::size_t moved = 9;
    EXPECT_TRUE(reader.Read(&byte, 1, moved).Ok());
    EXPECT_EQ(moved, 0u);  // the end: nobody writes
    // The reader has to go first: with it still there, the opens for writing would find a partner
    // and could succeed.
    reader.Close();
    for (const OpenMode mode : {OpenMode::kWriteExclusive, OpenMode::kAppendShared}) {
        NativeFile writer;
        // A nonblocking write-only open of a FIFO without a reader fails with ENXIO, so here not
        // waiting means failing.
        EXPECT_FALSE(OpenExisting(Path("fifo"), mode, writer).Ok());
        EXPECT_FALSE(writer.IsOpen());
    }
}

// A FIFO hands over what its writer has written so far: the reader's first read(2) returns
// short, and the loop must wait for the rest rather than report the end.
TEST_F(NativeFileTest, ReadContinuesAfterAShortTransfer) {
    ASSERT_EQ(::mkfifo(Native("fifo").c_str(), 0600), 0) << std::strerror(errno);
    const UTF16String path = Path("fifo");
    // The writing end is open before the reader comes, so the reader never meets an empty FIFO
    // without a writer, which would be its end.
    const int writer = ::open(Native("fifo").c_str(), O_RDWR | O_CLOEXEC);
    // On Linux an O_RDWR open of a FIFO does not wait for a partner, so this thread gets past it
    // before the reader exists.
    ASSERT_GE(writer, 0) << std::strerror(errno);
    std::string received;
    Status readStatus{Error::kGeneralFailure, 0};
    // The thread fills received and readStatus without a lock, so they may be looked at only after
    // the join.
    std::thread reader([&] {
        NativeFile file;
        readStatus = OpenExisting(path, OpenMode::kReadShared, file);
        if (!readStatus.Ok()) return;
        char buffer[10] = {};
        std::size_t moved = 0;
        readStatus = file.Read(buffer, sizeof buffer, moved);
        received.assign(buffer, moved);
    });

    // So few bytes fit into the FIFO's buffer, so this write does not wait for the reader.
    EXPECT_EQ(::write(writer, "abc", 3), 3);
    // Wait until the reader has taken the first piece, so its read has come back short.
    int pending = 1;
    while (::ioctl(writer, FIONREAD, &pending) == 0 && pending > 0) std::this_thread::yield();
    // 3 and 7 bytes make up the 10 that were asked for, so the read can finish with a full buffer.
    EXPECT_EQ(::write(writer, "defghij", 7), 7);
    ::close(writer);
    reader.join();

    EXPECT_TRUE(readStatus.Ok());
    EXPECT_EQ(received, "abcdefghij");
}

}  // namespace
}  // namespace velmora::platform::fs
