/*
 * Checks the byte streams that read from and write to memory: a fixed buffer, a deque and a
 * string. The same reading tests run over all three inputs through small holders that pair the
 * bytes with a stream on them. The streams work on the caller's memory, so bytes appended to a
 * container become readable and written ones show up in it at once. Running past the end raises
 * eof_error. Outputs differ: the fixed buffer writes at its position and stops at its size, while
 * the containers grow at the end.
 */
#include "velmora/filesupport/BufferByteStream.h"
#include "velmora/filesupport/ContainerByteStream.h"

#include "tests/support/MemoryByteStreams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <type_traits>

namespace velmora::filesupport {
namespace {

using velmora::testing::Bytes;
using velmora::testing::BytesOf;

// Each input stream over its own copy of the bytes, kept beside it.
struct BufferInput {
    // Members are built in the order of their declaration, so mData has to stay above mStream: the
    // stream takes the address and size of the finished copy.
    explicit BufferInput(const Bytes& inBytes) : mData(inBytes), mStream(mData.data(), mData.size()) {}
    Bytes mData;
    IBufferByteStream mStream;
};

struct DequeInput {
    explicit DequeInput(const Bytes& inBytes) : mData(inBytes.begin(), inBytes.end()), mStream(mData) {}
    void Append(unsigned char inByte) { mData.push_back(inByte); }
    std::deque<unsigned char> mData;
    IDequeByteStream mStream;
};

struct StringInput {
    explicit StringInput(const Bytes& inBytes) : mData(inBytes.begin(), inBytes.end()), mStream(mData) {}
    void Append(unsigned char inByte) { mData.push_back(static_cast<char>(inByte)); }
    std::string mData;
    IStringByteStream mStream;
};

struct InputNames {
    template <class T>
    static std::string GetName(int) {
        if (std::is_same_v<T, BufferInput>) return "Buffer";
        if (std::is_same_v<T, DequeInput>) return "Deque";
        // StringInput needs no check of its own, being the one type left in the lists that use
        // these names.
        return "String";
    }
};

template <class Input>
class InputBoundTest : public ::testing::Test {};

using AllInputs = ::testing::Types<BufferInput, DequeInput, StringInput>;
TYPED_TEST_SUITE(InputBoundTest, AllInputs, InputNames);

TYPED_TEST(InputBoundTest, ReadsEveryByteThenThrowsAtTheEnd) {
    // The last byte has its top bit set: it must come back as 255, not as a negative char or as a
    // sign of the end.
    TypeParam input(BytesOf("ab\xFF"));
    EXPECT_EQ(input.mStream.Length(), 3u);
    EXPECT_EQ(input.mStream.Get(), 'a');
    EXPECT_EQ(input.mStream.Get(), 'b');
    EXPECT_EQ(input.mStream.Get(), 0xFF);
    EXPECT_EQ(input.mStream.CurPos(), 3u);
    EXPECT_THROW(input.mStream.Get(), eof_error);
    // A failed read does not move the position.
    EXPECT_EQ(input.mStream.CurPos(), 3u);
}

TYPED_TEST(InputBoundTest, APositionBeyondTheEndIsTakenAndTheNextGetThrows) {
    TypeParam input(BytesOf("abc"));
    // Setting the position does no range check; the read does. The error does not stick either, so
    // going back to 1 reads 'b'.
    input.mStream.CurPos(10);
    EXPECT_EQ(input.mStream.CurPos(), 10u);
    EXPECT_THROW(input.mStream.Get(), eof_error);
    input.mStream.CurPos(1);
    EXPECT_EQ(input.mStream.Get(), 'b');
}

TYPED_TEST(InputBoundTest, AnEmptyInputThrowsAtOnce) {
    TypeParam input(Bytes{});
    EXPECT_EQ(input.mStream.Length(), 0u);
    EXPECT_THROW(input.mStream.Get(), eof_error);
}

template <class Input>
class ContainerInputTest : public ::testing::Test {};

using ContainerInputs = ::testing::Types<DequeInput, StringInput>;
TYPED_TEST_SUITE(ContainerInputTest, ContainerInputs, InputNames);

// The fixed buffer is left out because its size is given once, at construction.
TYPED_TEST(ContainerInputTest, BytesAppendedWhileReadingAreReadToo) {
    TypeParam input(BytesOf("a"));
    EXPECT_EQ(input.mStream.Get(), 'a');
    EXPECT_THROW(input.mStream.Get(), eof_error);
    // Appending invalidates deque iterators and may move a string's bytes, so a stream must not
    // rely on either across this call. The failed read left the position at 1, which is where the
    // new byte lands.
    input.Append('b');
    EXPECT_EQ(input.mStream.Length(), 2u);
    EXPECT_EQ(input.mStream.Get(), 'b');
}

// ---- the fixed buffer's output

TEST(BufferOutputTest, WritesUpToTheSizeAndNoFurther) {
    unsigned char block[6] = {0, 0, 0, 0, 0x5A, 0x5A};  // the last two lie outside the stream
    OBufferByteStream out(block, 4);
    for (unsigned char b = 1; b <= 4; ++b) out.Put(b);
    EXPECT_THROW(out.Put(5), eof_error);
    EXPECT_EQ(out.Count(), 4u);
    EXPECT_EQ(out.CurPos(), 4u);
    EXPECT_EQ(out.Length(), 4u);
    EXPECT_EQ(Bytes(block, block + 6), (Bytes{1, 2, 3, 4, 0x5A, 0x5A}));
}

TEST(BufferOutputTest, CountIsTheFurthestPositionWrittenOrSet) {
    unsigned char block[4] = {};
    OBufferByteStream out(block, 4);
    out.CurPos(3);
    EXPECT_EQ(out.Count(), 3u);  // without any byte written
    // Moving back does not lower the count: the write takes the position from 0 to 1, and the
    // furthest one stays 3.
    out.CurPos(0);
    out.Put('x');
    EXPECT_EQ(out.Count(), 3u);
    out.CurPos(10);  // beyond the block: taken, counted, and no byte fits there
    EXPECT_EQ(out.Count(), 10u);
    EXPECT_THROW(out.Put('y'), eof_error);
    EXPECT_EQ(out.Count(), 10u);
    EXPECT_EQ(block[0], 'x');
}

TEST(BufferOutputTest, AnEmptyBlockRefusesTheFirstByte) {
    // With size zero the bounds check has to come before any use of the null pointer.
    OBufferByteStream out(nullptr, 0);
    EXPECT_THROW(out.Put(1), eof_error);
    EXPECT_EQ(out.Count(), 0u);
}

// ---- appending outputs

TEST(ContainerOutputTest, OutputsAlwaysAppendWhateverThePosition) {
    std::deque<unsigned char> deque{'x'};
    std::string string = "x";
    ODequeByteStream toDeque(deque);
    OStringByteStream toString(string);
    for (OByteStream* out : {static_cast<OByteStream*>(&toDeque), static_cast<OByteStream*>(&toString)}) {
        // The position is the container's size, so it begins at 1 for the byte already there.
        EXPECT_EQ(out->CurPos(), 1u);
        for (unsigned char b = 1; b <= 5; ++b) out->Put(b);
        // Setting the position has no effect on an appending stream: 0xFF still goes last, and 1 +
        // 5 + 1 bytes give position 7.
        out->CurPos(0);
        out->Put(0xFF);
        EXPECT_EQ(out->CurPos(), 7u);
    }
    const Bytes expected{'x', 1, 2, 3, 4, 5, 0xFF};
    EXPECT_EQ(Bytes(deque.begin(), deque.end()), expected);
    EXPECT_EQ(Bytes(string.begin(), string.end()), expected);
}

TEST(ContainerOutputTest, ValuesRoundTripThroughAStringAndADeque) {
    std::string text;
    OStringByteStream out(text);
    out << std::uint32_t{0x01020304} << std::string("abc");
    // The number is stored high byte first, and the string as a two-byte length, 00 03, followed
    // by its characters.
    EXPECT_EQ(velmora::testing::Hex(Bytes(text.begin(), text.end())), "01 02 03 04 00 03 61 62 63");

    IStringByteStream in(text);
    std::deque<unsigned char> copy;
    ODequeByteStream toDeque(copy);
    // Streaming an input into an output copies its bytes as they are, without a length in front,
    // so the 4 + 2 + 3 bytes read back exactly and the next read fails.
    toDeque << in;
    IDequeByteStream back(copy);
    std::uint32_t number = 0;
    std::string word;
    back >> number >> word;
    EXPECT_EQ(number, 0x01020304u);
    EXPECT_EQ(word, "abc");
    EXPECT_THROW(back.Get(), eof_error);
}

}  // namespace
}  // namespace velmora::filesupport
