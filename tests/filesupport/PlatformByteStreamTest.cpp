/*
 * Runs the unbuffered file streams against real files in a temporary folder: opening, position and
 * length, the end of the file, and sharing. An output stream opens an existing file at position 0
 * and overwrites it in place; it neither creates nor shortens it. An open output stream keeps
 * other streams out, while input streams may share a file, and both rules also hold between
 * processes. The last test stacks buffered streams on the unbuffered ones and flushes before they
 * close.
 */
#include "velmora/filesupport/PlatformByteStream.h"

#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownType.h"
#include "velmora/filesupport/BufferedByteStream.h"
#include "velmora/filesupport/File.h"
#include "velmora/filesupport/FileExceptions.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora::filesupport {
namespace {

using velmora::testing::ThrownType;
using velmora::testing::TypeName;

class PlatformByteStreamTest : public velmora::testing::TempDir {
protected:
    // Only builds the path and creates nothing, so it also serves for files that must be missing.
    File FileAt(const char* inName) const { return File(Path(inName)); }
};

TEST_F(PlatformByteStreamTest, OpeningWhatIsMissingThrowsFileNotFoundAndCreatesNothing) {
    struct Case {
        const char* mName;
        const char* mPath;
        bool mOutput;
    };
    const Case cases[] = {
        {"OutputMissingFile", "missing.txt", true},
        {"InputMissingFile", "missing.txt", false},
        {"OutputMissingFolder", "nofolder/missing.txt", true},
        {"InputMissingFolder", "nofolder/missing.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        const File file = FileAt(c.mPath);
        try {
            if (c.mOutput) {
                OPlatformByteStream stream(file);
            } else {
                IPlatformByteStream stream(file);
            }
            ADD_FAILURE() << "opened";
        } catch (const file_not_found_exception& e) {
            // The exception carries the file that was asked for, even when it is the folder above
            // it that is missing.
            EXPECT_EQ(e.GetFile().FullPath(), file.FullPath());
        }
        // Opening for output must not create the file, as the usual write modes do, nor a missing
        // folder on the way.
        EXPECT_FALSE(Exists("missing.txt"));
        EXPECT_FALSE(Exists("nofolder"));
    }
}

TEST_F(PlatformByteStreamTest, AFolderIsRefusedWithIoError) {
    MakeFolder("folder");
    // On POSIX a plain read-only open of a folder succeeds, so input needs a refusal of its own.
    // The folder does exist, hence io_error and not the not-found type.
    EXPECT_EQ(ThrownType([&] { IPlatformByteStream stream(FileAt("folder")); }), TypeName<io_error>());
    EXPECT_EQ(ThrownType([&] { OPlatformByteStream stream(FileAt("folder")); }), TypeName<io_error>());
}

TEST_F(PlatformByteStreamTest, OutputOverwritesInPlaceFromTheStart) {
    Write("file.txt", "123456");
    {
        OPlatformByteStream out(FileAt("file.txt"));
        EXPECT_EQ(out.CurPos(), 0u);
        out.Put('a');
        out.WriteBlock(reinterpret_cast<const unsigned char*>("bc"), 2);
        EXPECT_EQ(out.CurPos(), 3u);
        // Length is the size of the whole file, not the count of bytes written so far: three were
        // written and "456" still follows.
        EXPECT_EQ(out.Length(), 6u);
    }
    EXPECT_EQ(Read("file.txt"), "abc456");
}

TEST_F(PlatformByteStreamTest, OutputGrowsTheFilePastItsEnd) {
    Write("file.txt", "0123456789");
    {
        OPlatformByteStream out(FileAt("file.txt"));
        out.CurPos(10);
        out.Put('x');
        EXPECT_EQ(out.Length(), 11u);
        // Moving past the end does not grow the file; the next write does. Put at 100 makes the
        // length 101, and the 89 bytes from 11 to 99 read as zeros.
        out.CurPos(100);
        EXPECT_EQ(out.Length(), 11u);
        out.Put('y');
        EXPECT_EQ(out.Length(), 101u);
        EXPECT_EQ(out.CurPos(), 101u);
    }
    const std::string bytes = Read("file.txt");
    ASSERT_EQ(bytes.size(), 101u);
    EXPECT_EQ(bytes.substr(0, 11), "0123456789x");
    EXPECT_EQ(bytes.substr(11, 89), std::string(89, '\0'));
    EXPECT_EQ(bytes.back(), 'y');
}

TEST_F(PlatformByteStreamTest, InputMeetsTheEndWithEofAndStaysUsable) {
    Write("file.txt", "0123456789");
    IPlatformByteStream in(FileAt("file.txt"));
    EXPECT_EQ(in.Length(), 10u);
    EXPECT_EQ(in.Get(), '0');

    in.CurPos(6);
    unsigned char buffer[10] = {};
    // Four bytes are left from position 6. They are delivered and the position moves to 10 before
    // the exception leaves, so a caller can use them after a short read.
    EXPECT_THROW(in.ReadBlock(buffer, 10), eof_error);
    EXPECT_EQ(std::string(buffer, buffer + 4), "6789");
    EXPECT_EQ(in.CurPos(), 10u);
    EXPECT_THROW(in.Get(), eof_error);

    // A position past the end is accepted; it is the read there that fails, and moving back makes
    // the stream readable again.
    in.CurPos(100);
    EXPECT_THROW(in.Get(), eof_error);
    in.CurPos(3);
    EXPECT_EQ(in.Get(), '3');
    // A block of no bytes succeeds and leaves the position at 4, where the Get before it ended.
    in.ReadBlock(buffer, 0);
    EXPECT_EQ(in.CurPos(), 4u);
}

TEST_F(PlatformByteStreamTest, AnEmptyFileEndsAtOnce) {
    Write("empty.txt", "");
    IPlatformByteStream in(FileAt("empty.txt"));
    EXPECT_EQ(in.Length(), 0u);
    EXPECT_THROW(in.Get(), eof_error);
}

TEST_F(PlatformByteStreamTest, AWholeFileComesInOneBlockOfItsLength) {
    std::string content;
    // As 7 is odd, the pattern runs through all 256 byte values before it repeats, including zero
    // and those above 7F. One ReadBlock must fill the whole buffer, even if the system hands the
    // data over in parts.
    for (int i = 0; i < 300000; ++i) content += static_cast<char>(i * 7);
    Write("big.bin", content);
    IPlatformByteStream in(FileAt("big.bin"));
    std::vector<unsigned char> buffer(in.Length());
    in.ReadBlock(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), content);
}

using Opener = std::function<void(const File&)>;

// The stream lives only inside the call, so a successful attempt closes the file again and cannot
// disturb the next check.
const Opener kOpenInput = [](const File& inFile) { IPlatformByteStream stream(inFile); };
const Opener kOpenOutput = [](const File& inFile) { OPlatformByteStream stream(inFile); };

TEST_F(PlatformByteStreamTest, AnOpenOutputExcludesEveryOtherStream) {
    Write("file.txt", "x");
    const File file = FileAt("file.txt");
    {
        OPlatformByteStream out(file);
        EXPECT_EQ(ThrownType([&] { kOpenOutput(file); }), TypeName<io_error>());
        EXPECT_EQ(ThrownType([&] { kOpenInput(file); }), TypeName<io_error>());
    }
    {
        IPlatformByteStream first(file);
        EXPECT_EQ(ThrownType([&] { kOpenInput(file); }), "");
        EXPECT_EQ(ThrownType([&] { kOpenOutput(file); }), TypeName<io_error>());
    }
    // Opening works again because both earlier streams ended with their blocks; the exclusion
    // lasts as long as the stream.
    EXPECT_EQ(ThrownType([&] { kOpenOutput(file); }), "");
}

// What a child process gets when it opens the file: 0 opened, 1 io_error, 2 anything else.
int OpenInChild(const Opener& inOpen, const File& inFile) {
    // The child must not run on into the test framework. It therefore catches everything and
    // leaves by _exit, which skips destructors and exit handlers copied from the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        // Starts as the code for anything unexpected, so the empty catch-all needs to set nothing.
        int code = 2;
        try {
            inOpen(inFile);
            code = 0;
        } catch (const io_error&) {
            code = 1;
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    // The failed fork is checked first, because waitpid with -1 would wait for any child. The
    // result -1 also covers a child ended by a signal and matches none of the codes the test
    // expects.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(PlatformByteStreamTest, SharingHoldsAcrossProcesses) {
    Write("file.txt", "x");
    const File file = FileAt("file.txt");
    {
        OPlatformByteStream out(file);
        EXPECT_EQ(OpenInChild(kOpenInput, file), 1);
        EXPECT_EQ(OpenInChild(kOpenOutput, file), 1);
    }
    {
        IPlatformByteStream in(file);
        EXPECT_EQ(OpenInChild(kOpenInput, file), 0);
        EXPECT_EQ(OpenInChild(kOpenOutput, file), 1);
    }
    EXPECT_EQ(OpenInChild(kOpenOutput, file), 0);
}

// The property-list save: create the file, write through a buffered stream, flush, read back.
TEST_F(PlatformByteStreamTest, BufferedStreamsCarryValuesThroughAFile) {
    File file = FileAt("values.bin");
    // Needed because an output stream refuses a file that does not exist.
    file.Create();
    {
        // Declared before the buffered stream that writes through it, so it is destroyed after
        // that stream.
        OPlatformByteStream platform(file);
        OBufferedByteStream out(platform, 32768, 4096);
        for (std::int32_t i = 0; i < 20000; ++i) out << i << std::string("v") << 0.25;
        out.Flush();
    }
    IPlatformByteStream platform(file);
    IBufferedByteStream in(platform, 32768, 4096);
    for (std::int32_t i = 0; i < 20000; ++i) {
        // None of these starting values is ever written, so a read that leaves a variable
        // untouched fails the checks.
        std::int32_t number = -1;
        std::string text;
        double value = 0;
        in >> number >> text >> value;
        ASSERT_EQ(number, i);
        ASSERT_EQ(text, "v");
        // Exact comparison works because 0.25 has an exact binary form.
        ASSERT_EQ(value, 0.25);
    }
    // The reads must use up exactly what was written, with no byte left over.
    EXPECT_EQ(in.CurPos(), in.Length());
    EXPECT_THROW(in.Get(), eof_error);
}

}  // namespace
}  // namespace velmora::filesupport
