/*
 * Checks the library's standard streams by what reaches file descriptor 1, and SetStreamBuffer by
 * what it does to a stream's state. CaptureStdout swaps the descriptor for a pipe while a piece of
 * test code writes, then returns the bytes. UTF16Out is one object for the whole process and holds
 * units back until a flush or a full buffer, so the fixture drains it before each test, and a test
 * that replaces its buffer must put the old one back. Printing at unload can't be seen from
 * inside, so RunHelper starts a child process for it.
 */
#include "velmora/utility/StandardStreams.h"

#include "tests/support/StringPrinters.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ios>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace velmora::utility {
namespace {

using namespace velmora::literals;
using streams::UTF16Out;
using testing::Units;

// What the process prints on its standard output (file descriptor 1) while inWrite runs.
std::string CaptureStdout(const std::function<void()>& inWrite) {
    // Text that stdio still holds from before must go to the real output and not into the pipe.
    std::fflush(stdout);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "no pipe";
        return std::string();
    }
    // The duplicate keeps the real output open while descriptor 1 points to the pipe. Closing the
    // spare write end afterwards leaves descriptor 1 as this process's only writer.
    const int savedStdout = ::dup(STDOUT_FILENO);
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::close(pipeEnds[1]);
    // Nothing reads the pipe until this returns, so the output has to fit into the pipe's own
    // buffer.
    inWrite();
    // This must come before the descriptor is restored, or text left in stdio's buffer would miss
    // the pipe.
    std::fflush(stdout);
    ::dup2(savedStdout, STDOUT_FILENO);
    ::close(savedStdout);
    std::string printed;
    char chunk[4096];
    // Restoring descriptor 1 closed the last write end, so read returns 0 once the pipe is empty
    // and the loop ends.
    for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof(chunk))) > 0;) printed.append(chunk, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    return printed;
}

void Write(UTF16OutputStream& ioStream, const UTF16String& inText) {
    // Writing by length passes NUL units on to the stream.
    ioStream.write(inText.data(), static_cast<std::streamsize>(inText.size()));
}

class StandardStreamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing that an earlier test left pending may show up in this one's output.
        CaptureStdout([] { UTF16Out.flush(); });
        // The streams outlive each test, and so do error bits that an earlier one left set.
        UTF16Out.clear();
    }
};

// A full buffer prints 255 units and a line feed. Of 300 units, 45 stay behind until the flush.
TEST_F(StandardStreamsTest, FullBufferPrintsItsUnitsAndALineFeed) {
    EXPECT_EQ(CaptureStdout([] { Write(UTF16Out, UTF16String(300, 'a')); }), std::string(255, 'a') + "\n");
    EXPECT_EQ(CaptureStdout([] { UTF16Out.flush(); }), std::string(45, 'a') + "\n");
}

TEST_F(StandardStreamsTest, FlushedLineIsFollowedByAnEmptyLine) {
    // The flush adds its own line feed after the one in the text.
    EXPECT_EQ(CaptureStdout([] { UTF16Out << u"line\n"_u16 << std::flush; }), "line\n\n");
}

TEST_F(StandardStreamsTest, FlushWithNothingPendingPrintsNothing) {
    EXPECT_EQ(CaptureStdout([] { UTF16Out.flush(); }), "");
}

TEST_F(StandardStreamsTest, TextIsPrintedAsUTF8) {
    // The literal is split after \x9F because the following e would otherwise be read as another
    // hex digit.
    EXPECT_EQ(CaptureStdout([] { UTF16Out << u"Grüße \U0001F600"_u16 << std::flush; }), "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80\n");
}

TEST_F(StandardStreamsTest, NULEndsWhatOneFlushPrints) {
    // The units after the NUL are discarded, not kept for later: the second flush has nothing to
    // print.
    EXPECT_EQ(CaptureStdout([] { Write(UTF16Out, Units({'a', 'b', 0, 'c', 'd'})); UTF16Out.flush(); }), "ab\n");
    EXPECT_EQ(CaptureStdout([] { UTF16Out.flush(); }), "");
}

TEST_F(StandardStreamsTest, SurrogatePairAtTheBufferEndStaysWhole) {
    // The pair's halves are the 255th and the 256th unit.
    EXPECT_EQ(CaptureStdout([] { Write(UTF16Out, UTF16String(254, 'a') + u"\U0001F600"_u16); }),
              std::string(254, 'a') + "\n");
    // The first half was held back from the full buffer, which therefore printed 254 units, and
    // now goes out together with the second.
    EXPECT_EQ(CaptureStdout([] { UTF16Out.flush(); }), "\xF0\x9F\x98\x80\n");
}

TEST_F(StandardStreamsTest, HighSurrogateWaitsAcrossAFlush) {
    EXPECT_EQ(CaptureStdout([] { Write(UTF16Out, Units({'x', 0xD83D})); UTF16Out.flush(); }), "x\n");
    // The half kept from the last flush joins 0xDE00 to form U+1F600, four bytes in UTF-8.
    EXPECT_EQ(CaptureStdout([] { Write(UTF16Out, Units({0xDE00, 'y'})); UTF16Out.flush(); }), "\xF0\x9F\x98\x80y\n");
}

TEST_F(StandardStreamsTest, UnitFFFFAtAFullBufferIsKept) {
    // The 256th unit pushes the first 255 out. It must be stored as text and not taken for an
    // end-of-file mark.
    EXPECT_EQ(CaptureStdout([] { Write(UTF16Out, UTF16String(255, 'a')); UTF16Out.put(0xFFFF); }),
              std::string(255, 'a') + "\n");
    EXPECT_EQ(CaptureStdout([] { UTF16Out.flush(); }), "\xEF\xBF\xBF\n");
    EXPECT_TRUE(UTF16Out.good());
}

TEST_F(StandardStreamsTest, DebugStreamPrintsNothingAndStaysGood) {
    const std::string printed = CaptureStdout([] {
        // 600 units are more than two full buffers of UTF16Out, so a stream that printed when full
        // would be noticed.
        Write(streams::Debug, UTF16String(600, 'd'));
        streams::Debug << 42 << u" debug\n"_u16 << std::flush;
    });
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(streams::Debug.good());
}

TEST_F(StandardStreamsTest, ByteStreamsAreTheStandardOnes) {
    // Equal addresses mean that state and buffer are shared with the standard stream, not just the
    // destination.
    EXPECT_EQ(&streams::In, &std::cin);
    EXPECT_EQ(&streams::Out, &std::cout);
    EXPECT_EQ(&streams::Log, &std::clog);
    EXPECT_EQ(&streams::Err, &std::cerr);
}

TEST_F(StandardStreamsTest, HostBufferTakesTheOutputUntilItIsSetBack) {
    oUTF16StringStream host;
    // Set so that the reset can be seen: if hex survived the change of buffer, 255 would arrive as
    // "ff".
    UTF16Out.setf(std::ios_base::hex, std::ios_base::basefield);
    std::basic_streambuf<unsigned short>* const library = SetStreamBuffer(UTF16Out, host.rdbuf());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(CaptureStdout([] { UTF16Out << u"to host "_u16 << 255 << std::flush; }), "");
    // The stream starts over: decimal again, and still able to write numbers.
    EXPECT_EQ(host.str(), u"to host 255"_u16);

    // The library's buffer has to return before host is destroyed, because UTF16Out lives on.
    EXPECT_EQ(SetStreamBuffer(UTF16Out, library), host.rdbuf());
    EXPECT_EQ(CaptureStdout([] { UTF16Out << u"back"_u16 << std::flush; }), "back\n");
}

TEST_F(StandardStreamsTest, NullBufferLeavesTheStreamBad) {
    std::basic_streambuf<unsigned short>* const library = SetStreamBuffer(UTF16Out, nullptr);
    EXPECT_TRUE(UTF16Out.bad());
    EXPECT_EQ(CaptureStdout([] { UTF16Out << u"lost"_u16 << std::flush; }), "");
    // The buffer replaced here is the null one, so null is returned. Setting a real buffer also
    // clears the bad state.
    EXPECT_EQ(SetStreamBuffer(UTF16Out, library), nullptr);
    EXPECT_TRUE(UTF16Out.good());
}

TEST(SetStreamBufferTest, ByteStreamStartsOverOnTheNewBuffer) {
    std::stringbuf first;
    std::stringbuf second;
    std::ostream stream(&first);
    // Each xalloc call reserves a new index for good, so the result is kept. The counter is static
    // because a callback without captures can't reach a local variable.
    static const int wordIndex = std::ios_base::xalloc();
    static int erased = 0;
    stream.register_callback(
        [](std::ios_base::event inEvent, std::ios_base&, int) {
            if (inEvent == std::ios_base::erase_event) ++erased;
        },
        0);
    stream.iword(wordIndex) = 7;
    stream.setf(std::ios_base::hex | std::ios_base::showbase | std::ios_base::left);
    stream.width(9);
    stream.fill('*');
    stream.precision(3);
    stream.tie(&std::cout);
    // The locale owns the new facet and deletes it. The added facet makes this locale unequal to
    // the global one, so the later comparison can fail if it is not reset.
    stream.imbue(std::locale(std::locale::classic(), new std::numpunct<char>()));
    stream.exceptions(std::ios_base::badbit);
    // Only badbit raises an exception here, so setting eofbit does not throw.
    stream.setstate(std::ios_base::eofbit);
    // The static counter keeps its value when the test is repeated in one process, so it starts
    // from 0 right before the call under test.
    erased = 0;

    EXPECT_EQ(SetStreamBuffer(stream, &second), &first);
    EXPECT_EQ(stream.rdbuf(), &second);
    EXPECT_TRUE(stream.good());
    // These are the flags of a newly constructed stream, as are the width, fill, precision and tie
    // below.
    EXPECT_EQ(stream.flags(), std::ios_base::skipws | std::ios_base::dec);
    EXPECT_EQ(stream.width(), 0);
    EXPECT_EQ(stream.fill(), ' ');
    EXPECT_EQ(stream.precision(), 6);
    EXPECT_EQ(stream.tie(), nullptr);
    EXPECT_EQ(stream.exceptions(), std::ios_base::goodbit);
    EXPECT_TRUE(stream.getloc() == std::locale());
    EXPECT_EQ(stream.iword(wordIndex), 0);
    // Callbacks get the erase event exactly once, which lets them release what they stored in the
    // stream's words.
    EXPECT_EQ(erased, 1);
    stream << 255;
    EXPECT_EQ(second.str(), "255");
    EXPECT_EQ(first.str(), "");

    // Without a buffer the stream is bad; with exceptions reset, that raises nothing.
    EXPECT_EQ(SetStreamBuffer(stream, nullptr), &second);
    EXPECT_TRUE(stream.bad());
}

TEST(SetStreamBufferTest, StandardOutputIsSharedByEveryUser) {
    std::stringbuf host;
    std::streambuf* const standard = SetStreamBuffer(streams::Out, &host);
    std::cout << "through cout";
    // Restored before host goes out of scope; std::cout would otherwise keep a pointer to a
    // destroyed buffer.
    EXPECT_EQ(SetStreamBuffer(streams::Out, standard), &host);
    EXPECT_EQ(host.str(), "through cout");
    EXPECT_TRUE(std::cout.good());
}

// A child process writes and exits without a flush; its buffer prints at unload.
std::string RunHelper(const char* inMode) {
    const std::string command = std::string(VELMORA_STREAMS_EXIT_HELPER) + " " + inMode;
    std::FILE* child = ::popen(command.c_str(), "r");
    // Failures come back as text, so they show up in the caller's comparison without a separate
    // check.
    if (child == nullptr) return "no child";
    std::string printed;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof(chunk), child)) > 0;) printed.append(chunk, got);
    const int status = ::pclose(child);
    // The helper exits with 2 for a mode it does not know, which ends up here as a failure along
    // with its output.
    return status == 0 ? printed : "child failed: " + printed;
}

TEST(StandardStreamsUnloadTest, PendingTextIsPrintedAtUnload) {
    // The full buffer printed 255 units while the child was running; the other 45 come out at
    // unload.
    EXPECT_EQ(RunHelper("300"), std::string(255, 'a') + "\n" + std::string(45, 'a') + "\n");
}

TEST(StandardStreamsUnloadTest, LastTextMayEndInAHighSurrogate) {
    // Nothing comes after unload to pair it with: the half is printed on its own.
    EXPECT_EQ(RunHelper("high"), "x\xED\xA0\xBD\n");
}

}  // namespace
}  // namespace velmora::utility
