#include "velmora/filesupport/CRCByteStream.h"

#include "tests/support/MemoryByteStreams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace velmora::filesupport {
namespace {

using velmora::testing::Bytes;
using velmora::testing::BytesOf;
using velmora::testing::MemoryOutput;
using Calls = std::vector<std::string>;

// One bit at a time, straight from the definition; shares nothing with the stream.
std::uint32_t ReferenceCrc(const Bytes& inBytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const unsigned char b : inBytes) {
        c ^= b;
        for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Writes inBytes in pieces that end where inCuts says; a piece of one byte goes by Put.
std::uint32_t CrcInPieces(const Bytes& inBytes, const std::vector<std::size_t>& inCuts) {
    MemoryOutput sink;
    OCRCByteStream crc(sink);
    std::size_t start = 0;
    for (const std::size_t cut : inCuts) {
        if (cut - start == 1) {
            crc.Put(inBytes[start]);
        } else {
            crc.WriteBlock(inBytes.data() + start, static_cast<std::uint32_t>(cut - start));
        }
        (void)crc.Value();  // asking changes nothing
        start = cut;
    }
    EXPECT_EQ(sink.Written(), inBytes);
    return crc.Value();
}

TEST(CRCOutputTest, TheCheckValueComesOutForEverySplit) {
    const Bytes digits = BytesOf("123456789");
    // Bit i of the mask cuts after byte i + 1: all 256 ways to split nine bytes.
    for (unsigned mask = 0; mask < 256; ++mask) {
        std::vector<std::size_t> cuts;
        for (std::size_t i = 0; i < 8; ++i)
            if ((mask >> i & 1u) != 0) cuts.push_back(i + 1);
        cuts.push_back(digits.size());
        EXPECT_EQ(CrcInPieces(digits, cuts), 0xCBF43926u) << "mask " << mask;
    }
}

TEST(CRCOutputTest, NothingWrittenSumsToZero) {
    MemoryOutput sink;
    OCRCByteStream crc(sink);
    EXPECT_EQ(crc.Value(), 0u);
    crc.WriteBlock(nullptr, 0);
    EXPECT_EQ(crc.Value(), 0u);
}

TEST(CRCOutputTest, LongBlocksAtEveryAlignmentMatchTheDefinition) {
    std::mt19937 random(123);
    Bytes data(5000);
    for (unsigned char& b : data) b = static_cast<unsigned char>(random());
    // Lengths around the block sizes the sum works in, from unaligned starts, in one piece and
    // in two.
    for (const std::size_t length : {0u, 15u, 16u, 63u, 64u, 255u, 256u, 257u, 319u, 1024u, 1031u, 4999u}) {
        for (std::size_t offset = 0; offset < 16 && offset + length <= data.size(); offset += 5) {
            SCOPED_TRACE("length " + std::to_string(length) + " offset " + std::to_string(offset));
            const Bytes piece(data.begin() + static_cast<std::ptrdiff_t>(offset),
                              data.begin() + static_cast<std::ptrdiff_t>(offset + length));
            const std::uint32_t expected = ReferenceCrc(piece);
            EXPECT_EQ(CrcInPieces(piece, {length}), expected);
            EXPECT_EQ(CrcInPieces(piece, {length / 3, length}), expected);
        }
    }
}

TEST(CRCOutputTest, BlocksAndPositionsGoToTheNextStreamUnchanged) {
    MemoryOutput sink;
    OCRCByteStream crc(sink);
    const Bytes digits = BytesOf("123456789");
    crc.WriteBlock(digits.data(), 9);
    crc.CurPos(4);
    EXPECT_EQ(crc.CurPos(), 4u);
    crc.Put('5');
    EXPECT_EQ(sink.Calls(), (Calls{"write 9", "seek 4", "put"}));
    EXPECT_EQ(crc.Value(), ReferenceCrc(BytesOf("1234567895")));
}

TEST(CRCOutputTest, WhatTheNextStreamRefusedIsSummedOnlyWhenWrittenAgain) {
    const Bytes digits = BytesOf("123456789");
    // A Put, a block, a Put: the failure comes at each of the three.
    for (int at = 0; at < 3; ++at) {
        SCOPED_TRACE("failing write " + std::to_string(at));
        MemoryOutput sink;
        sink.FailWrite(at);
        OCRCByteStream crc(sink);
        int failures = 0;
        const auto again = [&](const auto& inStep) {
            try {
                inStep();
            } catch (const io_error&) {
                ++failures;
                inStep();
            }
        };
        again([&] { crc.Put(digits[0]); });
        again([&] { crc.WriteBlock(digits.data() + 1, 7); });
        again([&] { crc.Put(digits[8]); });
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(sink.Written(), digits);
        EXPECT_EQ(crc.Value(), 0xCBF43926u);
    }
}

}  // namespace
}  // namespace velmora::filesupport
