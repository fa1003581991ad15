/*
 * Checks a run-length codec with PackBits packets from both ends and in random round trips. A
 * header n up to 7F announces n + 1 literal bytes, one from 81 up announces 257 - n copies of the
 * next byte, and 80 is skipped. The encoder holds bytes back until a packet is full, another byte
 * ends it or Flush is called, so writing has to finish with Flush. The fault tests let one read or
 * write fail at each place in turn and demand that a retry neither loses nor repeats a byte.
 */
#include "velmora/filesupport/RLEByteStream.h"

#include "velmora/filesupport/ContainerByteStream.h"

#include "tests/support/MemoryByteStreams.h"
#include "tests/support/ThrownType.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace velmora::filesupport {
namespace {

using velmora::testing::Bytes;
using velmora::testing::Hex;
using velmora::testing::MemoryInput;
using velmora::testing::MemoryOutput;
using Calls = std::vector<std::string>;

Bytes Repeated(std::size_t inCount, unsigned char inByte) { return Bytes(inCount, inByte); }

// Neighbouring bytes differ, so the encoder finds no run in them; values repeat only after 256
// bytes.
Bytes Distinct(std::size_t inCount) {
    Bytes bytes(inCount);
    for (std::size_t i = 0; i < inCount; ++i) bytes[i] = static_cast<unsigned char>(i);
    return bytes;
}

Bytes Joined(Bytes inFirst, const Bytes& inSecond) {
    inFirst.insert(inFirst.end(), inSecond.begin(), inSecond.end());
    return inFirst;
}

std::string Encoded(const Bytes& inBytes, bool inFlush) {
    MemoryOutput out;
    {
        // The encoder is destroyed before the output is examined, so anything its destructor wrote
        // would show up in the result.
        ORLEByteStream rle(out);
        for (const unsigned char b : inBytes) rle.Put(b);
        if (inFlush) rle.Flush();
    }
    return Hex(out.Written());
}

struct EncodeCase {
    const char* mName;
    Bytes mInput;
    bool mFlush;
    std::string mExpected;
};

TEST(RLEOutputTest, EncodesRunsAndLiteralsAsPackBits) {
    const std::string distinct128 = "7F " + Hex(Distinct(128));
    // Two equal bytes inside a literal stay there, and a third turns them into a run: 41 42 42 42
    // gives 00 41 and FE 42. At the size limit, 125 distinct bytes and two AA make 127, so the
    // third AA still cuts the literal back to 125 (header 7C) and starts a run. With 126 distinct
    // bytes the second AA fills the literal to 128; it leaves as 7F, and the third AA stands alone
    // as 00 AA.
    const EncodeCase cases[] = {
        {"RunOfTwoThenLiteral", {0x41, 0x41, 0x42}, true, "FF 41 00 42"},
        {"ThreeEqualEndALiteral", {0x41, 0x42, 0x42, 0x42}, true, "00 41 FE 42"},
        {"TwoEqualStayInALiteral", {0x41, 0x42, 0x42}, true, "02 41 42 42"},
        {"RunAfterRun", {0x41, 0x41, 0x42, 0x42}, true, "FF 41 FF 42"},
        {"SingleByte", {0x41}, true, "00 41"},
        {"Nothing", {}, true, ""},
        {"RunOf128LeavesAtOnce", Repeated(128, 0x58), false, "81 58"},
        {"The129thIsPending", Repeated(129, 0x58), false, "81 58"},
        {"The129thLeavesAtFlush", Repeated(129, 0x58), true, "81 58 00 58"},
        {"LiteralOf128LeavesAtOnce", Distinct(128), false, distinct128},
        {"LiteralOf130", Distinct(130), true, distinct128 + " 01 80 81"},
        {"DestroyedWithoutFlushWritesNothingPending", {0x41, 0x42, 0x43}, false, ""},
        {"LiteralTurnsIntoARunOfThreeAtItsEnd", Joined(Distinct(125), Repeated(3, 0xAA)), true,
         "7C " + Hex(Distinct(125)) + " FE AA"},
        {"AFullLiteralLeavesBeforeARunCanStart", Joined(Distinct(126), Repeated(3, 0xAA)), true,
         "7F " + Hex(Distinct(126)) + " AA AA 00 AA"},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(Encoded(c.mInput, c.mFlush), c.mExpected);
    }
}

TEST(RLEOutputTest, EachPacketLeavesInOneBlock) {
    MemoryOutput out;
    ORLEByteStream rle(out);
    for (const unsigned char b : {0x41, 0x42, 0x42, 0x42}) rle.Put(b);
    rle.Flush();
    rle.Flush();  // nothing left: writes nothing
    rle.WritePacket();
    // Header and data go out in a single write, here 00 41 and then FE 42. With separate writes, a
    // failure between them would leave half a packet in the destination.
    EXPECT_EQ(out.Calls(), (Calls{"write 2", "write 2"}));
}

// Calls inStep again after each io_error, as a caller that waits for its destination or
// source to recover does; counts the failures.
template <class Step>
void UntilDone(int& ioFailures, const Step& inStep) {
    // Only io_error is retried. Other exceptions pass through, and the decoding test below relies
    // on that: eof_error is what ends its endless loop.
    for (;;) {
        try {
            inStep();
            return;
        } catch (const io_error&) {
            ++ioFailures;
        }
    }
}

TEST(RLEOutputTest, AWriteRefusedAnywhereLosesNothingWhenTheByteIsPutAgain) {
    // A run ended by another byte, a literal that ends in a run of three, a full literal and a
    // full run: every place where a packet leaves.
    const Bytes input =
        Joined(Joined({0x41, 0x41, 0x41, 0x42, 0x43, 0x44, 0x45, 0x45, 0x45, 0x46}, Distinct(130)),
               Joined(Repeated(130, 0x47), {0x48}));
    // The undisturbed run supplies both the expected bytes and the number of writes, which sets
    // how many failure points the loop tries.
    MemoryOutput clean;
    {
        ORLEByteStream rle(clean);
        for (const unsigned char b : input) rle.Put(b);
        rle.Flush();
    }
    for (std::size_t at = 0; at < clean.Calls().size(); ++at) {
        SCOPED_TRACE("failing write " + std::to_string(at));
        MemoryOutput out;
        out.FailWrite(static_cast<int>(at));
        ORLEByteStream rle(out);
        int failures = 0;
        // A Put that throws must not have taken its byte, since the same byte is put again. When
        // 42 ends the run of three 41 and the write of FE 41 is refused, the second Put writes
        // that packet first and then takes 42 once.
        for (const unsigned char b : input) UntilDone(failures, [&] { rle.Put(b); });
        UntilDone(failures, [&] { rle.Flush(); });
        // Shows that the planned failure really happened, and only once.
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(Hex(out.Written()), Hex(clean.Written()));
    }
}

TEST(RLEOutputTest, PositionsAreRefused) {
    MemoryOutput out;
    ORLEByteStream rle(out);
    using velmora::testing::ThrownType;
    using velmora::testing::TypeName;
    // Plain and packed positions do not match up, as the two bytes 81 58 stand for 128, so both
    // setting and asking are refused.
    EXPECT_EQ(ThrownType([&] { rle.CurPos(0); }), TypeName<byte_stream_exception>());
    EXPECT_EQ(ThrownType([&] { (void)rle.CurPos(); }), TypeName<byte_stream_exception>());
}

// ---- decoding

struct DecodeCase {
    const char* mName;
    Bytes mInput;
    std::string mDecoded;  // before the end
};

TEST(RLEInputTest, DecodesPacketsUntilTheSourceEnds) {
    // In the first row 80 is skipped, 00 announces one literal byte and FD announces 257 - 253 = 4
    // copies of 62. When the source ends inside a literal, the bytes already there are still
    // delivered; a run header without its byte yields nothing.
    const DecodeCase cases[] = {
        {"SkippedHeaderLiteralAndRun", {0x80, 0x00, 0x61, 0xFD, 0x62}, "61 62 62 62 62"},
        {"LongestRun", {0x81, 0x41}, Hex(Repeated(128, 0x41))},
        {"LongestLiteral", Joined({0x7F}, Distinct(128)), Hex(Distinct(128))},
        {"OnlySkippedHeaders", {0x80, 0x80}, ""},
        {"Empty", {}, ""},
        {"EndInsideALiteral", {0x02, 0x61}, "61"},
        {"EndAfterARunHeader", {0x01, 0x61, 0x62, 0xFE}, "61 62"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.mName);
        MemoryInput source(c.mInput);
        IRLEByteStream in(source);
        Bytes decoded;
        // The loop has no exit but an exception, and the bytes collected before it remain for the
        // comparison.
        EXPECT_THROW(for (;;) decoded.push_back(in.Get()), eof_error);
        EXPECT_EQ(Hex(decoded), c.mDecoded);
    }
}

TEST(RLEInputTest, AReadFailedAnywhereLosesNothingWhenReadingGoesOn) {
    // A skipped header, runs, literals, a one-byte literal and a longest run.
    const Bytes coded = {0x80, 0xFD, 0x62, 0x02, 0x61, 0x62, 0x63, 0x00, 0x64, 0xFE, 0x65, 0x81, 0x66};
    const std::string decoded = "62 62 62 62 61 62 63 64 65 65 65 " + Hex(Repeated(128, 0x66));
    // The last position is the Get that meets the end.
    for (std::size_t at = 0; at <= coded.size(); ++at) {
        SCOPED_TRACE("failing get " + std::to_string(at));
        MemoryInput source(coded);
        // The decoder has to remember its state across a failed read. If get 2 fails, header FD is
        // already consumed; forgetting it would make the data byte 62 count as a header for 99
        // literal bytes.
        source.FailGet(static_cast<int>(at));
        IRLEByteStream in(source);
        Bytes bytes;
        int failures = 0;
        EXPECT_THROW(for (;;) UntilDone(failures, [&] { bytes.push_back(in.Get()); }), eof_error);
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(Hex(bytes), decoded);
    }
}

TEST(RLEInputTest, HasNoLengthAndRefusesPositions) {
    MemoryInput source(Bytes{0x00, 0x61});
    IRLEByteStream in(source);
    // The source holds a packet, yet the length is 0, so a caller must not take 0 to mean that
    // there is nothing to read.
    EXPECT_EQ(in.Length(), 0u);
    using velmora::testing::ThrownType;
    using velmora::testing::TypeName;
    EXPECT_EQ(ThrownType([&] { in.CurPos(0); }), TypeName<byte_stream_exception>());
    EXPECT_EQ(ThrownType([&] { (void)in.CurPos(); }), TypeName<byte_stream_exception>());
}

TEST(RLERoundTripTest, WhatIsEncodedDecodesToTheSameBytes) {
    // The fixed seed brings up the same rounds on each run, so a failing round can be repeated.
    std::mt19937 random(23);
    for (int round = 0; round < 200; ++round) {
        // Runs of random lengths over a small alphabet, so runs, pairs and literals all occur.
        Bytes original;
        // From 0 to 39 pieces, so empty input occurs as well. Each piece is 1 to 140 copies of one
        // of four values, which crosses the packet limit of 128, and equal neighbours join into
        // longer runs.
        const int pieces = static_cast<int>(random() % 40);
        for (int p = 0; p < pieces; ++p)
            original.insert(original.end(), 1 + random() % 140, static_cast<unsigned char>(random() % 4));
        std::string coded;
        OStringByteStream sink(coded);
        ORLEByteStream rle(sink);
        rle.WriteBlock(original.data(), static_cast<std::uint32_t>(original.size()));
        // Without this the last pending packet would be missing from the coded text that the
        // decoder reads next.
        rle.Flush();

        IStringByteStream codedIn(coded);
        IRLEByteStream decoder(codedIn);
        MemoryOutput decoded;
        // Copies until the decoder reports its end; its length of 0 cannot tell how much there is.
        decoded << decoder;
        ASSERT_EQ(decoded.Written(), original) << "round " << round;
    }
}

}  // namespace
}  // namespace velmora::filesupport
