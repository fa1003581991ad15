/*
 * Checks the byte streams that wrap standard streams, with string streams as sources and sinks and
 * one buffer that cannot seek. Reading past the end must throw eof_error, while a failed length
 * query must leave the source readable. Copying into a MemoryOutput has to run to the real end of
 * the data even where the length is reported as zero.
 */
#include "velmora/filesupport/StdByteStream.h"

#include "tests/support/MemoryByteStreams.h"

#include <gtest/gtest.h>

#include <ios>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

namespace velmora::filesupport {
namespace {

using velmora::testing::Bytes;
using velmora::testing::MemoryOutput;

// Hands out its text once and cannot seek, as a pipe cannot.
class UnseekableBuffer : public std::streambuf {
public:
    // The text is moved into the member first, because the read area must point into mText and not
    // into the argument. Seeking stays with the base class, whose default is to fail.
    explicit UnseekableBuffer(std::string inText) : mText(std::move(inText)) {
        setg(mText.data(), mText.data(), mText.data() + mText.size());
    }

private:
    std::string mText;
};

TEST(StdInputTest, ReadsBytesThenThrowsAtTheEndInTheFailedState) {
    // The explicit length keeps the zero byte, at which a plain literal would end.
    std::istringstream source(std::string("a\xFF\0", 3));
    IStdByteStream in(source);
    EXPECT_EQ(in.Get(), 'a');
    EXPECT_EQ(in.Get(), 0xFF);  // not the end of the stream
    EXPECT_EQ(in.Get(), 0x00);
    EXPECT_THROW(in.Get(), eof_error);
    EXPECT_TRUE(source.fail());
}

TEST(StdInputTest, LengthSeeksToTheEndAndBack) {
    std::istringstream source("abcd");
    IStdByteStream in(source);
    // Starting away from 0 shows that Length returns to the old position and not to the start.
    in.CurPos(1);
    EXPECT_EQ(in.Length(), 4u);
    EXPECT_EQ(in.CurPos(), 1u);
    EXPECT_EQ(in.Get(), 'b');
}

TEST(StdInputTest, AStreamThatCannotSeekHasLengthZeroAndIsCopiedToItsEnd) {
    UnseekableBuffer buffer("xyz");
    std::istream source(&buffer);
    IStdByteStream in(source);
    EXPECT_EQ(in.Length(), 0u);
    // The failed position, -1, turns into the largest unsigned value.
    EXPECT_EQ(in.CurPos(), std::numeric_limits<unsigned long long>::max());
    // A fail flag left by the two queries would make the copy below read nothing.
    EXPECT_TRUE(source.good());
    MemoryOutput out;
    out << in;
    EXPECT_EQ(out.Written(), velmora::testing::BytesOf("xyz"));
}

TEST(StdInputTest, ACopyOfAnEmptyStreamEnds) {
    std::istringstream source("");
    IStdByteStream in(source);
    MemoryOutput out;
    out << in;
    EXPECT_TRUE(out.Written().empty());
}

TEST(StdInputTest, ExceptionsEnabledOnTheStreamPassThrough) {
    std::istringstream source("");
    // The stream itself now throws at the end of input, and its own exception arrives instead of
    // eof_error.
    source.exceptions(std::ios_base::eofbit);
    IStdByteStream in(source);
    EXPECT_THROW(in.Get(), std::ios_base::failure);
}

TEST(StdOutputTest, PutsAtTheStreamsPosition) {
    std::ostringstream sink;
    OStdByteStream out(sink);
    for (const char c : std::string("abc")) out.Put(static_cast<unsigned char>(c));
    EXPECT_EQ(out.CurPos(), 3u);
    // Writing at 1 replaces b and leaves c, so the sink is overwritten in place and not cut off.
    out.CurPos(1);
    out.Put(0xFF);
    EXPECT_EQ(velmora::testing::BytesOf(sink.str()), (Bytes{'a', 0xFF, 'c'}));
}

}  // namespace
}  // namespace velmora::filesupport
