/*
 * Checks the low-level conversion routines, which work on raw pointers, at the points where they
 * have to stop or choose a length. The converter from UTF-8 moves a source and a target cursor,
 * and the tests compare both with the result code. The legality check is compared with a second,
 * simpler implementation over a large set of byte sequences. The remaining tests cover the
 * encoding of single code points and appending to a string that already has content.
 */
#include "text/src/UTFConversionImpl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velmora::utility::impl {
namespace {

// The last two fields are distances from the start of each buffer. Both stand behind the last
// complete character, also after a failure.
struct CursorCase {
    const char* mName;
    std::vector<unsigned char> mBytes;
    std::size_t mTargetSize;
    ConversionResult mResult;
    std::size_t mBytesConsumed;
    std::size_t mUnitsWritten;
};

// The values are the first and last of each length, such as 0x7FF with two bytes and 0x800 with
// three. The surrogate value 0xD800 is encoded like its neighbours and not refused.
TEST(UTFConversionImplTest, EncodeUTF8WritesEachLengthUpToItsLargestValue) {
    struct Case {
        std::uint32_t mCodePoint;
        std::vector<unsigned char> mBytes;
    };
    const Case cases[] = {
        {0x00, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0xC2, 0x80}},
        {0x7FF, {0xDF, 0xBF}},
        {0x800, {0xE0, 0xA0, 0x80}},
        {0xD800, {0xED, 0xA0, 0x80}},
        {0xFFFF, {0xEF, 0xBF, 0xBF}},
        {0x10000, {0xF0, 0x90, 0x80, 0x80}},
        {0x10FFFF, {0xF4, 0x8F, 0xBF, 0xBF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mCodePoint);
        unsigned char bytes[4] = {};
        const std::size_t length = EncodeUTF8(c.mCodePoint, bytes);
        EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + length), c.mBytes);
    }
}

TEST(UTFConversionImplTest, UTF8to16ImplStopsWithTheCursorAtTheFailedSequence) {
    // When the target is full, the source must not run ahead. In NoRoomForSecondHalfOfPair one
    // unit is free behind the "a" but the character needs two, so both cursors stay at 1 and the
    // caller can go on from there with more room.
    const CursorCase cases[] = {
        {"AllConverted", {'a', 0xC3, 0xA9}, 8, kConversionOK, 3, 2},
        {"Empty", {}, 4, kConversionOK, 0, 0},
        {"CutShort", {'a', 0xE2, 0x82}, 8, kSourceExhausted, 1, 1},
        {"Illegal", {'a', 'b', 0x80, 'c'}, 8, kSourceIllegal, 2, 2},
        {"TargetFullOnASCII", {'a', 'b', 'c'}, 2, kTargetExhausted, 2, 2},
        {"TargetFullOnLongASCII", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'}, 9, kTargetExhausted, 9, 9},
        {"TargetFullOnTwoByte", {'a', 0xC3, 0xA9}, 1, kTargetExhausted, 1, 1},
        {"NoRoomForSecondHalfOfPair", {'a', 0xF0, 0x9F, 0x98, 0x80}, 2, kTargetExhausted, 1, 1},
        {"PairFitsExactly", {0xF0, 0x9F, 0x98, 0x80}, 2, kConversionOK, 4, 2},
    };
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(c.mName);
        // The fill value differs from every unit these cases produce, so a write behind the cursor
        // shows.
        std::vector<unsigned short> target(c.mTargetSize, 0xEEEE);
        const unsigned char* source = c.mBytes.data();
        unsigned short* out = target.data();
        EXPECT_EQ(UTF8to16Impl(source, source + c.mBytes.size(), out, out + target.size()), c.mResult);
        EXPECT_EQ(static_cast<std::size_t>(source - c.mBytes.data()), c.mBytesConsumed);
        EXPECT_EQ(static_cast<std::size_t>(out - target.data()), c.mUnitsWritten);
        // Nothing is written behind the cursor, not even half a pair.
        for (std::size_t i = c.mUnitsWritten; i < target.size(); ++i) EXPECT_EQ(target[i], 0xEEEE);
    }
}

// A sequence is legal exactly when it is the shortest form of a value up to U+10FFFF (surrogate
// values included): checked against that definition for every lead byte and a length that the
// lead byte announces.
TEST(UTFConversionImplTest, IsLegalUTF8SequenceAcceptsExactlyTheShortestForms) {
    // All 256 values of the last two bytes would take far too long, so these sit around the edges
    // of the trail-byte range. The second byte does run through all values, because its limits
    // depend on the lead byte: 0xE0 needs at least 0xA0, and 0xF4 allows at most 0x8F.
    const unsigned char samples[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xF4, 0xFF};
    auto expected = [](const unsigned char* s, int length) {
        static const std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // Has to come before the table is read, which ends at length 4, while a lead byte may
        // announce more.
        if (length > 4) return false;
        if (length == 1) return s[0] < 0x80;
        // Keeps the payload bits of the lead byte, 0x1F for length 2 and 0x07 for length 4. The
        // bytes C1 BF then give 0x7F, which is below the minimum of 0x80 and therefore not the
        // shortest form.
        std::uint32_t value = s[0] & (0x7F >> length);
        for (int i = 1; i < length; ++i) {
            if ((s[i] & 0xC0) != 0x80) return false;
            value = (value << 6) | (s[i] & 0x3F);
        }
        return value >= kMinimum[length] && value <= 0x10FFFF;
    };
    // Bytes beyond the announced length are never looked at, so only those vary.
    for (int lead = 0; lead < 256; ++lead) {
        const int length = kUTF8TrailCounts[lead] + 1;
        const int seconds = length >= 2 ? 256 : 1;
        const std::size_t thirds = length >= 3 ? sizeof samples : 1;
        const std::size_t fourths = length >= 4 ? sizeof samples : 1;
        for (int second = 0; second < seconds; ++second) {
            for (std::size_t third = 0; third < thirds; ++third) {
                for (std::size_t fourth = 0; fourth < fourths; ++fourth) {
                    const unsigned char s[6] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(second),
                                                samples[third], samples[fourth], 0x80, 0x80};
                    // An ASSERT stops at the first mismatch, where an EXPECT could report
                    // thousands.
                    ASSERT_EQ(IsLegalUTF8Sequence(s, length), expected(s, length))
                        << std::hex << lead << ' ' << second << ' ' << int(s[2]) << ' ' << int(s[3]);
                }
            }
        }
    }
}

// The zero ends the text and the hint does not: three units become four bytes whether the hint is
// 0 or 100. The "x" already in the result must stay in front.
TEST(UTFConversionImplTest, UTF16to8ImplAppendsWhateverTheHint) {
    const unsigned short text[] = {'a', 0xE9, 'b', 0};
    for (std::size_t hint : {0u, 1u, 2u, 3u, 4u, 100u}) {
        SCOPED_TRACE(hint);
        UTF8String result(1, 'x');
        UTF16to8Impl(text, hint, result);
        EXPECT_TRUE(result == UTF8String({'x', 'a', 0xC3, 0xA9, 'b'}));
    }
}

}  // namespace
}  // namespace velmora::utility::impl
