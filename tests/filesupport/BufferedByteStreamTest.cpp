/*
 * Checks that buffered reading and writing give the same bytes and positions as unbuffered access,
 * and that they reach the underlying stream with exactly the expected calls. In-memory sources and
 * destinations log each seek, read, write and length query and can be told to fail, so most tests
 * act on the stream and then compare that log. The fixed cases use buffers of a few bytes, so that
 * window starts and flushes can be worked out by hand. Randomised runs then compare many buffer
 * shapes with a plain vector, and the last groups test the serialisation operators, including a
 * stop after every possible byte count.
 */
#include "velmora/filesupport/BufferedByteStream.h"

#include "tests/support/MemoryByteStreams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace velmora::filesupport {
namespace {

using velmora::testing::Bytes;
using velmora::testing::MemoryInput;
using velmora::testing::MemoryOutput;
using Calls = std::vector<std::string>;

// Source byte i is i, so every byte read names its offset.
Bytes Counting(std::size_t inSize) {
    Bytes bytes(inSize);
    // The cast would wrap after 255; the tests ask for at most 20 bytes, so a value names one
    // offset.
    for (std::size_t i = 0; i < inSize; ++i) bytes[i] = static_cast<unsigned char>(i);
    return bytes;
}

// ---- input

class BufferedInputTest : public ::testing::Test {
protected:
    // A 10-byte source behind a buffer of 8 with alignment 4; the constructor's length query is
    // already forgotten.
    BufferedInputTest() : mSource(Counting(10)), mStream(mSource, 8, 4) { mSource.ClearCalls(); }

    // Leaves the position one past inPosition when the read succeeds. Either step may throw: the
    // move beyond the end, the read at the end.
    unsigned char GetAt(unsigned long long inPosition) {
        mStream.CurPos(inPosition);
        return mStream.Get();
    }

    // Declared before mStream, which refers to it: the source has to be constructed first and
    // destroyed last.
    MemoryInput mSource;
    IBufferedByteStream mStream;
};

TEST_F(BufferedInputTest, TheFirstGetReadsOneWindowFromTheStart) {
    EXPECT_EQ(mStream.Get(), 0);
    EXPECT_EQ(mSource.Calls(), (Calls{"seek 0", "read 8"}));
    for (unsigned char i = 1; i < 8; ++i) EXPECT_EQ(mStream.Get(), i);
    // The other seven bytes came from the window 0..7, so the log still holds the one seek and the
    // one read.
    EXPECT_EQ(mSource.Calls().size(), 2u);
}

TEST_F(BufferedInputTest, ARefillStartsOneUnitEarlierAndKeepsTheOverlap) {
    GetAt(0);
    mSource.ClearCalls();
    EXPECT_EQ(GetAt(8), 8);
    // Position 8 is a unit boundary, and the window starts one unit of 4 before it, at 4. Bytes
    // 4..7 are moved over from the old window, so only 8 and 9 come from the source, where the 10
    // bytes end.
    EXPECT_EQ(mSource.Calls(), (Calls{"seek 8", "read 2"}));
    // The window is now 4..9: all of it is served without the source.
    mSource.ClearCalls();
    for (unsigned char i = 4; i < 10; ++i) EXPECT_EQ(GetAt(i), i);
    EXPECT_TRUE(mSource.Calls().empty());
}

TEST_F(BufferedInputTest, ARefillBeforeTheWindowReadsOnlyTheFront) {
    GetAt(0);
    GetAt(8);  // window 4..9
    mSource.ClearCalls();
    EXPECT_EQ(GetAt(1), 1);
    // The new window is 0..7. The old one, 4..9, already holds 4..7, so four bytes are read in
    // front of them, and 8 and 9 are dropped.
    EXPECT_EQ(mSource.Calls(), (Calls{"seek 0", "read 4"}));
    mSource.ClearCalls();
    for (unsigned char i = 0; i < 8; ++i) EXPECT_EQ(GetAt(i), i);
    EXPECT_TRUE(mSource.Calls().empty());
}

TEST_F(BufferedInputTest, TheEndAndPositionsBeyondIt) {
    EXPECT_THROW(GetAt(10), eof_error);
    // The end itself is a valid position, though nothing can be read there. One beyond it is
    // refused and leaves the position as it was.
    mStream.CurPos(10);
    EXPECT_EQ(mStream.CurPos(), 10u);
    EXPECT_THROW(mStream.CurPos(11), eof_error);
    EXPECT_EQ(mStream.CurPos(), 10u);
    // The bounds are checked against the length taken at construction, so none of these failures
    // touches the source.
    EXPECT_TRUE(mSource.Calls().empty());
}

TEST_F(BufferedInputTest, ALargeBlockBypassesTheWindow) {
    GetAt(0);
    mSource.ClearCalls();
    mStream.CurPos(2);
    unsigned char buffer[5] = {};
    // A block larger than the buffer less one unit goes straight from the source into the caller's
    // memory, even though the window holds these bytes. The stream must then advance its own
    // position, here from 2 to 7.
    mStream.ReadBlock(buffer, 5);  // 5 > 8 - 4
    EXPECT_EQ(Bytes(buffer, buffer + 5), (Bytes{2, 3, 4, 5, 6}));
    EXPECT_EQ(mSource.Calls(), (Calls{"seek 2", "read 5"}));
    EXPECT_EQ(mStream.CurPos(), 7u);
    // The window 0..7 is still there.
    mSource.ClearCalls();
    EXPECT_EQ(GetAt(3), 3);
    EXPECT_TRUE(mSource.Calls().empty());
}

TEST_F(BufferedInputTest, ASmallBlockPastTheEndFailsBeforeCopying) {
    mStream.CurPos(8);
    // The pattern shows whether a byte was copied before the failure. From position 8 just two
    // bytes are left, so a block of three must fail as a whole, with buffer and position
    // untouched.
    unsigned char buffer[3] = {0xAA, 0xAA, 0xAA};
    EXPECT_THROW(mStream.ReadBlock(buffer, 3), eof_error);
    EXPECT_EQ(mStream.CurPos(), 8u);
    EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{0xAA, 0xAA, 0xAA}));
    EXPECT_TRUE(mSource.Calls().empty());

    mStream.ReadBlock(buffer, 2);
    EXPECT_EQ(Bytes(buffer, buffer + 2), (Bytes{8, 9}));
    EXPECT_EQ(mStream.CurPos(), 10u);
}

TEST_F(BufferedInputTest, ARefillThatFailsPartWayLeavesNoStaleBytes) {
    GetAt(0);  // window 0..7
    mSource.FailBlocks(1);
    EXPECT_THROW(GetAt(8), io_error);  // moved bytes 4..7 to the front, then the read failed
    mSource.ClearCalls();
    // Byte 0 was in the window before the failure, but its place now holds byte 4. The window
    // therefore has to count as empty, and the full read of 8 proves that it was loaded anew.
    EXPECT_EQ(GetAt(0), 0);
    EXPECT_EQ(mSource.Calls(), (Calls{"seek 0", "read 8"}));
    EXPECT_EQ(GetAt(1), 1);
}

TEST(BufferedInputWindowTest, WindowStartsFollowTheAlignmentRule) {
    struct Case {
        const char* mName;
        unsigned long long mPosition;
        std::uint32_t mCount;  // 1 reads with Get
        Calls mExpected;
    };
    // The start is the position rounded down to a multiple of 4. It moves back one more unit if it
    // lies beyond 4 and the range would end short of the earlier window's end. Position 9 with one
    // byte: start 8 becomes 4, as 10 lies before 12. With three bytes the range ends at 12, so the
    // start stays at 8.
    const Case cases[] = {
        {"AtZero", 0, 1, {"seek 0", "read 8"}},
        {"StartEqualToTheAlignmentStays", 5, 1, {"seek 4", "read 8"}},
        {"PulledBackOneUnit", 9, 1, {"seek 4", "read 8"}},
        {"PulledBackFurtherOut", 13, 1, {"seek 8", "read 8"}},
        {"NotPulledBackWhenTheRangeWouldNotFit", 9, 3, {"seek 8", "read 8"}},
        {"WindowCutAtTheEnd", 18, 2, {"seek 16", "read 4"}},
        {"LastByteNeedsNoUnitBefore", 19, 1, {"seek 16", "read 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        MemoryInput source(Counting(20));
        IBufferedByteStream stream(source, 8, 4);
        source.ClearCalls();
        stream.CurPos(c.mPosition);
        unsigned char buffer[4] = {};
        // Both ways of reading are covered. The blocks here have two or three bytes, within the
        // limit of 4, so they go through the window and do not bypass it.
        if (c.mCount == 1) {
            buffer[0] = stream.Get();
        } else {
            stream.ReadBlock(buffer, c.mCount);
        }
        EXPECT_EQ(source.Calls(), c.mExpected);
        // The source byte equals its offset, so this also catches a window that was loaded
        // correctly but read at the wrong place.
        for (std::uint32_t i = 0; i < c.mCount; ++i) EXPECT_EQ(buffer[i], c.mPosition + i);
    }
}

TEST(BufferedInputWindowTest, TheLengthIsTakenOnceForTheBoundsAndAskedAnewForLength) {
    MemoryInput source(Counting(3));
    IBufferedByteStream stream(source, 8, 4);
    EXPECT_EQ(source.Calls(), (Calls{"length"}));
    EXPECT_EQ(stream.Length(), 3u);
    EXPECT_EQ(stream.Length(), 3u);
    // The first query is the constructor's. Both calls of Length() ask the source again, so a
    // caller gets its current length and not the one kept for the bounds.
    EXPECT_EQ(source.Calls(), (Calls{"length", "length", "length"}));
}

TEST(BufferedInputWindowTest, AlignmentsThatCannotWorkAreRefused) {
    MemoryInput source(Counting(3));
    // An input alignment has to be at least 1 and smaller than the buffer, because a window must
    // have room for the unit before the position and for something after it. The smallest working
    // buffer is therefore 2 with alignment 1.
    EXPECT_THROW(IBufferedByteStream(source, 8, 0), byte_stream_exception);
    EXPECT_THROW(IBufferedByteStream(source, 8, 8), byte_stream_exception);
    EXPECT_THROW(IBufferedByteStream(source, 8, 9), byte_stream_exception);
    EXPECT_THROW(IBufferedByteStream(source, 0, 0), byte_stream_exception);
    EXPECT_NO_THROW(IBufferedByteStream(source, 8, 7));
    EXPECT_NO_THROW(IBufferedByteStream(source, 2, 1));
}

// ---- output

TEST(BufferedOutputTest, TheFifthPutOfAFourByteBufferWritesTheFirstFour) {
    MemoryOutput destination;
    {
        OBufferedByteStream stream(destination, 4, 2);
        for (unsigned char i = 0; i < 4; ++i) stream.Put(i);
        // A full buffer is not written at once. The write comes when a further byte finds no room.
        EXPECT_TRUE(destination.Calls().empty());
        stream.Put(4);
        EXPECT_EQ(destination.Calls(), (Calls{"seek 0", "write 4"}));
        EXPECT_EQ(stream.CurPos(), 5u);
    }
    // The fifth byte was pending when the inner scope ended; the destructor wrote it.
    EXPECT_EQ(destination.Calls(), (Calls{"seek 0", "write 4", "seek 4", "write 1"}));
    EXPECT_EQ(destination.Written(), (Bytes{0, 1, 2, 3, 4}));
}

TEST(BufferedOutputTest, RewritingInsideThePendingRunCostsNoWrite) {
    MemoryOutput destination;
    {
        OBufferedByteStream stream(destination, 4, 2);
        stream.Put('a');
        stream.Put('b');
        stream.Put('c');
        // Position 1 lies inside the pending run 0..2, so the run stays open and X replaces b in
        // the buffer. The run still ends after c, although the position is now 2, and so c is
        // written too.
        stream.CurPos(1);
        stream.Put('X');
        EXPECT_EQ(stream.CurPos(), 2u);
    }
    EXPECT_EQ(destination.Calls(), (Calls{"seek 0", "write 3"}));
    EXPECT_EQ(destination.Written(), (Bytes{'a', 'X', 'c'}));
}

TEST(BufferedOutputTest, APositionOutsideTheRunFlushesIt) {
    struct Case {
        const char* mName;
        unsigned long long mPosition;
        bool mFlushes;
    };
    // The run covers bytes 10 and 11. Position 12 is still allowed, because the next byte would
    // extend the run; 13 would leave a gap in it and 9 lies before its start.
    const Case cases[] = {
        {"AtTheRunStart", 10, false}, {"AtTheRunEnd", 12, false}, {"OneBeyondTheEnd", 13, true},
        {"BeforeTheStart", 9, true},  {"FarAway", 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        MemoryOutput destination;
        OBufferedByteStream stream(destination, 8, 4);
        stream.CurPos(10);
        stream.Put('a');
        stream.Put('b');
        stream.CurPos(c.mPosition);
        EXPECT_EQ(stream.CurPos(), c.mPosition);
        // Compared while the stream is alive, so the flush in its destructor cannot blur the
        // result.
        EXPECT_EQ(destination.Calls(), c.mFlushes ? (Calls{"seek 10", "write 2"}) : Calls{});
    }
}

TEST(BufferedOutputTest, BlocksJoinTheRunOrGoStraightThroughWhenLargerThanTheBuffer) {
    MemoryOutput destination;
    OBufferedByteStream stream(destination, 4, 2);
    const unsigned char block[5] = {'1', '2', '3', '4', '5'};
    stream.Put('a');
    stream.Put('b');
    stream.WriteBlock(block, 2);  // fits: ab12
    EXPECT_TRUE(destination.Calls().empty());
    // A block is not split over two runs: with four bytes pending, even one more makes the stream
    // write those four first.
    stream.WriteBlock(block, 1);  // would overflow: flush, then pending "1"
    EXPECT_EQ(destination.Calls(), (Calls{"seek 0", "write 4"}));
    destination.ClearCalls();
    stream.WriteBlock(block, 5);  // larger than the buffer: flush "1", then the block whole
    // The pending byte must go out before the large block, to keep the bytes in file order and to
    // leave no older run behind it. The block itself is not copied into the buffer.
    EXPECT_EQ(destination.Calls(), (Calls{"seek 4", "write 1", "seek 5", "write 5"}));
    EXPECT_EQ(stream.CurPos(), 10u);
    stream.Flush();
    EXPECT_EQ(destination.Written(), (Bytes{'a', 'b', '1', '2', '1', '1', '2', '3', '4', '5'}));
}

TEST(BufferedOutputTest, AnEmptyBlockChangesNothing) {
    MemoryOutput destination;
    OBufferedByteStream stream(destination, 4, 2);
    // A null pointer is fine with a count of 0. The call neither opens a run nor, the second time,
    // ends the one that is pending.
    stream.WriteBlock(nullptr, 0);
    stream.Put('a');
    stream.WriteBlock(nullptr, 0);
    EXPECT_EQ(stream.CurPos(), 1u);
    stream.Flush();
    EXPECT_EQ(destination.Calls(), (Calls{"seek 0", "write 1"}));
}

TEST(BufferedOutputTest, TheDestinationsOwnPositionDoesNotMatter) {
    MemoryOutput destination;
    // The stream starts at 0 wherever the destination stands, and it seeks before it writes.
    // Clearing the log removes this call from the comparison.
    destination.CurPos(100);
    destination.ClearCalls();
    {
        OBufferedByteStream stream(destination, 8, 4);
        EXPECT_EQ(stream.CurPos(), 0u);
        stream.Put('a');
    }
    EXPECT_EQ(destination.Calls(), (Calls{"seek 0", "write 1"}));
}

TEST(BufferedOutputTest, AFailedFlushKeepsTheRunPending) {
    MemoryOutput destination;
    OBufferedByteStream stream(destination, 4, 2);
    stream.Put('a');
    stream.Put('b');
    // Two failures are needed: the first is used up by Flush, the second by the flush that the
    // move to 50 requires.
    destination.FailBlocks(2);
    EXPECT_THROW(stream.Flush(), io_error);
    EXPECT_EQ(stream.CurPos(), 2u);
    EXPECT_THROW(stream.CurPos(50), io_error);  // the flush it needs fails: nothing changes
    EXPECT_EQ(stream.CurPos(), 2u);
    // The run survived both failures, so c joins a and b, and the next flush writes the three
    // together. Had a failure dropped the run, a and b would be lost.
    stream.Put('c');
    stream.Flush();
    EXPECT_EQ(destination.Written(), (Bytes{'a', 'b', 'c'}));
    destination.ClearCalls();
    stream.Flush();
    // With nothing pending a flush makes no call, not even a seek.
    EXPECT_TRUE(destination.Calls().empty());
}

TEST(BufferedOutputTest, TheDestructorSwallowsAFailingFlush) {
    MemoryOutput destination;
    destination.FailBlocks(1);
    // The braces end the stream's life inside the macro. An exception leaving a destructor would
    // normally end the program, so the failure has to stay inside; the log shows that the write
    // was tried and its bytes are lost.
    EXPECT_NO_THROW({
        OBufferedByteStream stream(destination, 4, 2);
        stream.Put('a');
    });
    EXPECT_EQ(destination.Calls(), (Calls{"seek 0", "write 1"}));
    EXPECT_TRUE(destination.Written().empty());
}

TEST(BufferedOutputTest, AnEmptyBufferIsRefused) {
    MemoryOutput destination;
    EXPECT_THROW(OBufferedByteStream(destination, 0, 0), byte_stream_exception);
    // Output needs a buffer of at least one byte, but it accepts an alignment of 0, which input
    // refuses.
    EXPECT_NO_THROW(OBufferedByteStream(destination, 1, 0));
}

// ---- randomised comparison with a plain vector, for several buffer shapes

struct Shape {
    // Both directions use the same shapes, so the alignment must meet the stricter input rule:
    // from 1 to one less than the buffer size.
    std::uint32_t mBufferSize;
    std::uint32_t mAlignment;
};

// Serves as the test name as well as the failure text, so it must stay with letters and digits,
// which GoogleTest accepts in names.
std::string ShapeText(const Shape& inShape) {
    return "Buffer" + std::to_string(inShape.mBufferSize) + "Align" + std::to_string(inShape.mAlignment);
}

// GoogleTest finds this overload by its name and the argument's namespace; without it a failure
// would print the shape as raw bytes.
void PrintTo(const Shape& inShape, std::ostream* ioOut) { *ioOut << ShapeText(inShape); }

std::string ShapeName(const ::testing::TestParamInfo<Shape>& inInfo) { return ShapeText(inInfo.param); }

class BufferedDifferentialTest : public ::testing::TestWithParam<Shape> {};

TEST_P(BufferedDifferentialTest, ReadsMatchTheSourceBytes) {
    const Shape shape = GetParam();
    // The seed depends on the shape alone, so a failing round and step can be run again.
    std::mt19937 random(shape.mBufferSize * 31 + shape.mAlignment);
    for (int round = 0; round < 20; ++round) {
        // From an empty source to a little over three buffers, so that some sources fit into one
        // window and others need several refills.
        const std::size_t length =
            std::uniform_int_distribution<std::size_t>(0, 3 * shape.mBufferSize + 5)(random);
        Bytes model(length);
        for (unsigned char& byte : model) byte = static_cast<unsigned char>(random());
        MemoryInput source(model);
        IBufferedByteStream stream(source, shape.mBufferSize, shape.mAlignment);
        // The position the stream should have; the end of each step compares the two.
        unsigned long long position = 0;
        for (int step = 0; step < 300; ++step) {
            SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step));
            const int action = std::uniform_int_distribution<int>(0, 9)(random);
            // Of ten equally likely actions three move, three read one byte, two read a 32-bit
            // value and two read a block.
            if (action < 3) {
                const unsigned long long target =
                    std::uniform_int_distribution<unsigned long long>(0, length + 2)(random);
                if (target > length) {
                    // The refused move leaves position unchanged here, and the check at the end of
                    // the step requires the same of the stream.
                    ASSERT_THROW(stream.CurPos(target), eof_error);
                } else {
                    stream.CurPos(target);
                    position = target;
                }
            } else if (action < 6) {
                if (position >= length) {
                    ASSERT_THROW(stream.Get(), eof_error);
                } else {
                    ASSERT_EQ(stream.Get(), model[position]);
                    ++position;
                }
            } else if (action < 8) {
                // Through the window when it holds all four bytes, else byte by byte up to the end.
                std::uint32_t value = 0;
                if (position + 4 > length) {
                    ASSERT_THROW(stream >> value, eof_error);
                    // Unlike a block, a value that runs past the end uses up the bytes that are
                    // there before it throws. With 10 bytes and position 8, two are taken and the
                    // stream stops at 10.
                    position = length;
                } else {
                    stream >> value;
                    // The first byte is the highest: values are stored in big-endian order.
                    ASSERT_EQ(value, std::uint32_t{model[position]} << 24 | model[position + 1] << 16 |
                                         model[position + 2] << 8 | model[position + 3]);
                    position += 4;
                }
            } else {
                // The range includes empty blocks and blocks larger than the buffer, so both the
                // window and the direct read are used.
                const auto count =
                    std::uniform_int_distribution<std::uint32_t>(0, shape.mBufferSize + 3)(random);
                Bytes buffer(count);
                const bool fits = position + count <= length;
                if (!fits) {
                    ASSERT_THROW(stream.ReadBlock(buffer.data(), count), eof_error);
                    // A bypass read moves the source, not this stream: the position stays.
                } else {
                    stream.ReadBlock(buffer.data(), count);
                    ASSERT_EQ(buffer, Bytes(model.begin() + position, model.begin() + position + count));
                    position += count;
                }
            }
            ASSERT_EQ(stream.CurPos(), position);
        }
    }
}

TEST_P(BufferedDifferentialTest, WritesMatchAFileWrittenByteByByte) {
    const Shape shape = GetParam();
    std::mt19937 random(shape.mBufferSize * 17 + shape.mAlignment);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        MemoryOutput destination;
        Bytes model;
        unsigned long long position = 0;
        // Mirrors one byte into the model. Storing past the end fills the gap with zeros: at
        // position 5 of a 3-byte model, bytes 3 and 4 become 0.
        auto store = [&](unsigned char inByte) {
            if (position >= model.size()) model.resize(position + 1, 0);
            model[position++] = inByte;
        };
        {
            OBufferedByteStream stream(destination, shape.mBufferSize, shape.mAlignment);
            for (int step = 0; step < 300; ++step) {
                const int action = std::uniform_int_distribution<int>(0, 9)(random);
                if (action < 2) {
                    // Up to three bytes past the end, so that gaps arise, along with moves back
                    // into bytes written earlier.
                    position = std::uniform_int_distribution<unsigned long long>(0, model.size() + 3)(random);
                    stream.CurPos(position);
                } else if (action < 6) {
                    const auto byte = static_cast<unsigned char>(random());
                    stream.Put(byte);
                    store(byte);
                } else if (action < 8) {
                    const auto count =
                        std::uniform_int_distribution<std::uint32_t>(0, shape.mBufferSize + 3)(random);
                    Bytes block(count);
                    for (unsigned char& byte : block) byte = static_cast<unsigned char>(random());
                    stream.WriteBlock(block.data(), count);
                    for (const unsigned char byte : block) store(byte);
                } else if (action < 9) {
                    const auto value = static_cast<std::uint32_t>(random());
                    stream << value;
                    // The operator must write the highest byte first, so the model takes the
                    // shifts 24, 16, 8 and 0.
                    for (int shift = 24; shift >= 0; shift -= 8)
                        store(static_cast<unsigned char>(value >> shift));
                } else {
                    stream.Flush();
                    // After a flush the destination must already agree in mid-run, not just once
                    // the stream is gone.
                    ASSERT_EQ(destination.Written(), model);
                }
                ASSERT_EQ(stream.CurPos(), position);
            }
        }
        // A position set past the end and never written to leaves no bytes in either.
        EXPECT_EQ(destination.Written(), model);
    }
}

// ---- the serialisation operators through the window, against the stream a byte at a time

struct Values {
    std::uint16_t mShort = 0;
    std::int32_t mLong = 0;
    std::uint64_t mLongLong = 0;
    std::string mText;
    UTF16String mUnits;
    bool mFlag = false;
    // Compares member by member, which lets a test check a partly read object in one step.
    bool operator==(const Values&) const = default;
};

// The strings are longer than the smallest buffers, so a value has to cross their limits while it
// is written or read.
const Values kValues = {0xA1A2, -2, 0x0102030405060708ull, "abcdefghij", UTF16String(3, 0x20AC), true};

// Takes the base class, so the same code runs with and without a buffer. ReadValues must name the
// members in this same order, as the wire carries no names or types.
void WriteValues(OByteStream& ioOut) {
    ioOut << kValues.mShort << kValues.mLong << kValues.mLongLong << kValues.mText << kValues.mUnits
          << kValues.mFlag;
}

void ReadValues(IByteStream& ioIn, Values& outValues) {
    ioIn >> outValues.mShort >> outValues.mLong >> outValues.mLongLong >> outValues.mText >>
        outValues.mUnits >> outValues.mFlag;
}

// The wire bytes, written with no window: one Put per byte.
Bytes Wire() {
    MemoryOutput out;
    WriteValues(out);
    return out.Written();
}

// Every failure point: a destination that takes only k bytes, for every k, behind buffers that
// values straddle. What reaches it, the calls it gets and where the stream stops must be what
// the same bytes Put one at a time give.
TEST(BufferedSerialisationTest, AWriteThatFailsAfterKBytesStopsWhereByteByByteWritingDoes) {
    const Bytes wire = Wire();
    // The buffers of 3 and 5 bytes are smaller than the 8-byte value and the text, so failures
    // also fall in the middle of a value.
    for (const std::uint32_t bufferSize : {3u, 5u, 64u}) {
        for (std::size_t k = 0; k <= wire.size(); ++k) {
            SCOPED_TRACE("buffer " + std::to_string(bufferSize) + " k " + std::to_string(k));
            auto run = [&](auto inWrite) {
                MemoryOutput destination(k);
                // Stays at this impossible position if nothing fails, so a run that fails and one
                // that succeeds cannot compare equal.
                unsigned long long stoppedAt = ~0ull;
                {
                    OBufferedByteStream stream(destination, bufferSize, 1);
                    try {
                        inWrite(stream);
                        // Belongs inside the try block: left to the destructor, a failure of the
                        // last bytes would be swallowed and no stopping position noted.
                        stream.Flush();
                    } catch (const eof_error&) {
                        stoppedAt = stream.CurPos();
                    }
                }
                // Taken after the stream is gone, so the destructor's last attempt to write is
                // part of the comparison.
                return std::make_tuple(destination.Written(), destination.Calls(), stoppedAt);
            };
            // The reference run: the same bytes, buffer and limit, but one Put per byte and no
            // operators.
            const auto expected = run([&](OByteStream& ioOut) {
                for (const unsigned char byte : wire) ioOut.Put(byte);
            });
            EXPECT_EQ(run(WriteValues), expected);
        }
    }
    // Without a window the operators put byte by byte, so a failing stream has the bytes before it.
    for (std::size_t k = 0; k < wire.size(); ++k) {
        MemoryOutput destination(k);
        EXPECT_THROW(WriteValues(destination), eof_error);
        EXPECT_EQ(destination.Written(), Bytes(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(k)));
    }
}

// A source of only k bytes, for every k: the values read through the window, partly filled ones
// included, and the position must be what reading byte by byte gives.
TEST(BufferedSerialisationTest, AReadThatFailsAfterKBytesLeavesWhatByteByByteReadingDoes) {
    const Bytes wire = Wire();
    for (std::size_t k = 0; k <= wire.size(); ++k) {
        SCOPED_TRACE("k " + std::to_string(k));
        const Bytes prefix(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(k));
        // Every member differs from the one in kValues, so a member the read did not reach can be
        // told from one it filled.
        const Values sentinel = {1, 1, 1, "old", UTF16String(1, 'o'), false};
        Values expected = sentinel;
        MemoryInput plain(prefix);
        // The unbuffered read sets the standard: which members change before the data runs out,
        // and where the position ends.
        const bool plainFailed = [&] {
            try {
                ReadValues(plain, expected);
                return false;
            } catch (const eof_error&) {
                return true;
            }
        }();
        EXPECT_EQ(plainFailed, k < wire.size());
        for (const std::uint32_t bufferSize : {4u, 8u, 64u}) {
            SCOPED_TRACE("buffer " + std::to_string(bufferSize));
            MemoryInput source(prefix);
            IBufferedByteStream stream(source, bufferSize, 2);
            // Starts from the same old values as the reference, so members left alone and members
            // filled in part must both match it.
            Values read = sentinel;
            bool failed = false;
            try {
                ReadValues(stream, read);
            } catch (const eof_error&) {
                failed = true;
            }
            EXPECT_EQ(failed, plainFailed);
            EXPECT_TRUE(read == expected);
            EXPECT_EQ(stream.CurPos(), plain.CurPos());
        }
    }
    // A check against the known values themselves, since the loop above would not notice both
    // readers going wrong in the same way.
    Values complete;
    MemoryInput source(wire);
    IBufferedByteStream stream(source, 8, 4);
    ReadValues(stream, complete);
    EXPECT_TRUE(complete == kValues);
}

// Includes the smallest input shape, 2 with 1, an alignment just below the buffer size, 16 with
// 15, and 7 with 3, where neither number is a power of two.
INSTANTIATE_TEST_SUITE_P(Shapes, BufferedDifferentialTest,
                         ::testing::Values(Shape{8, 4}, Shape{2, 1}, Shape{7, 3}, Shape{16, 15},
                                           Shape{64, 16}, Shape{32768, 4096}),
                         ShapeName);

}  // namespace
}  // namespace velmora::filesupport

namespace velmora::filesupport {
namespace {

// Counts the virtual calls that reach the buffered streams themselves.
class CountingOutput : public OBufferedByteStream {
public:
    using OBufferedByteStream::OBufferedByteStream;
    // Put is virtual, so this also counts the calls the operators make on the stream, not just
    // those of the test. The base class still does the work.
    void Put(unsigned char inByte) override {
        ++mPuts;
        OBufferedByteStream::Put(inByte);
    }
    int mPuts = 0;
};

class CountingInput : public IBufferedByteStream {
public:
    using IBufferedByteStream::IBufferedByteStream;
    // The counterpart for reading: an operator that takes its bytes straight from the window
    // leaves mGets unchanged.
    unsigned char Get() override {
        ++mGets;
        return IBufferedByteStream::Get();
    }
    int mGets = 0;
};

TEST(BufferedSerialisationTest, ValuesThatFitTheWindowTakeNoCall) {
    MemoryOutput destination;
    {
        CountingOutput out(destination, 64, 1);
        // No run is pending yet, so this byte goes through Put. The later values find an open run
        // with enough room and are stored directly into the buffer.
        out << std::uint8_t{1};  // opens the run: one Put
        out << std::uint16_t{2} << std::uint32_t{3} << std::uint64_t{4} << std::string("abc");
        EXPECT_EQ(out.mPuts, 1);
        // The text takes 2 bytes for its length and 3 for its characters, which makes 20 bytes in
        // all, well within the 64 of the buffer.
        EXPECT_EQ(out.CurPos(), 1u + 2 + 4 + 8 + 2 + 3);
    }
    // The block above has ended, so the destructor has flushed and Written() holds all 20 bytes.
    MemoryInput source(destination.Written());
    CountingInput in(source, 64, 16);
    std::uint8_t first = 0;
    std::uint16_t second = 0;
    std::uint32_t third = 0;
    std::uint64_t fourth = 0;
    std::string text;
    in >> first;  // fills the window: one Get
    in >> second >> third >> fourth >> text;
    // The first read loaded all 20 bytes into the window, so the other values came from there
    // without a further Get.
    EXPECT_EQ(in.mGets, 1);
    EXPECT_EQ(std::make_tuple(first, second, third, fourth, text),
              std::make_tuple(1, 2, 3u, 4u, std::string("abc")));
    EXPECT_EQ(in.CurPos(), destination.Written().size());
}

}  // namespace
}  // namespace velmora::filesupport
