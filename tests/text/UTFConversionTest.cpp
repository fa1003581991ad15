/*
 * Checks the conversions between UTF-8 and UTF-16 with tables of fixed cases, with sweeps whose
 * expected results the test works out itself, and with random round trips. Decoding must keep what
 * precedes the first bad sequence and drop the rest, while encoding must stop at the first NUL.
 * Unpaired surrogates pass both ways as three-byte sequences, and the round trips depend on that.
 * Most comparisons go through Hex, so a failure shows the values; the large sweeps compare the
 * strings directly.
 */
#include "velmora/utility/UTFConversion.h"

#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace velmora::utility {
namespace {

using testing::Bytes;
using testing::Hex;
using testing::Units;

// The units are those decoded before the first bad sequence, so a case that starts with one
// expects an empty result.
struct DecodeCase {
    const char* mName;
    UTF8String mBytes;
    UTF16String mUnits;
};

TEST(UTFConversionTest, UTF8to16DecodesUpToTheFirstBadSequence) {
    // F0 9F 98 80 stands for 1F600. Less 10000 that is F600, whose upper ten bits 3D give D83D and
    // whose lower ten bits 200 give DE00. A sequence cut short is dropped whole: 61 62 C3 gives
    // two units.
    const DecodeCase cases[] = {
        {"Empty", Bytes({}), Units({})},
        {"TwoByte", Bytes({0x68, 0xC3, 0xA9}), Units({0x0068, 0x00E9})},
        {"ThreeByte", Bytes({0xE2, 0x82, 0xAC}), Units({0x20AC})},
        {"FourByteGivesPair", Bytes({0xF0, 0x9F, 0x98, 0x80}), Units({0xD83D, 0xDE00})},
        {"HighestCodePoint", Bytes({0xF4, 0x8F, 0xBF, 0xBF}), Units({0xDBFF, 0xDFFF})},
        {"ThreeByteSurrogateAccepted", Bytes({0xED, 0xA0, 0x80}), Units({0xD800})},
        {"CutShort", Bytes({0x61, 0x62, 0xC3}), Units({0x61, 0x62})},
        {"CutShortFourByte", Bytes({0x61, 0xF0, 0x9F, 0x98}), Units({0x61})},
        {"LoneContinuationStops", Bytes({0x61, 0x62, 0x80, 0x63, 0x64}), Units({0x61, 0x62})},
        {"OverlongTwoByte", Bytes({0xC0, 0x80}), Units({})},
        {"OverlongC1", Bytes({0xC1, 0xBF}), Units({})},
        {"OverlongThreeByte", Bytes({0xE0, 0x80, 0x80}), Units({})},
        {"OverlongFourByte", Bytes({0xF0, 0x80, 0x80, 0x80}), Units({})},
        {"AboveMaximum", Bytes({0xF4, 0x90, 0x80, 0x80}), Units({})},
        {"LeadF5", Bytes({0xF5, 0x80, 0x80, 0x80}), Units({})},
        {"FiveByteForm", Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), Units({})},
        {"SixByteForm", Bytes({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}), Units({})},
        // An ASCII byte after F4 must not be swallowed into a character.
        {"F4WithASCIISecondByte", Bytes({0x61, 0xF4, 0x41, 0x80, 0x80}), Units({0x61})},
        {"BadThirdByte", Bytes({0xE2, 0x82, 0x41}), Units({})},
        {"EmbeddedNulDecoded", Bytes({0x61, 0x00, 0x62}), Units({0x61, 0x00, 0x62})},
        {"ASCIIRunThenTwoByte",
         Bytes({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 0xC3, 0xA9, 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's'}),
         Units({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 0xE9, 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's'})},
        {"ASCIIRunThenIllegal", Bytes({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0xFF, 'j', 'k', 'l', 'm', 'n', 'o', 'p'}),
         Units({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'})},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(Hex(UTF8to16(c.mBytes)), Hex(c.mUnits));
    }
}

struct EncodeCase {
    const char* mName;
    UTF16String mUnits;
    UTF8String mBytes;
};

TEST(UTFConversionTest, UTF16to8EncodesUpToTheFirstNul) {
    // An unpaired surrogate is encoded like any other unit of its size: D83D gives ED A0 BD. In
    // HighThenPair the first D800 is followed by another high surrogate, so it stands alone and
    // D83D takes the DE00.
    const EncodeCase cases[] = {
        {"Empty", Units({}), Bytes({})},
        {"ShortASCII", Units({'a', 'b'}), Bytes({'a', 'b'})},
        {"LongASCII", Units({'a', 'b', 'c', 'd', 'e'}), Bytes({'a', 'b', 'c', 'd', 'e'})},
        {"TwoByte", Units({0x00E9}), Bytes({0xC3, 0xA9})},
        {"LargestTwoByte", Units({0x07FF}), Bytes({0xDF, 0xBF})},
        {"SmallestThreeByte", Units({0x0800}), Bytes({0xE0, 0xA0, 0x80})},
        {"Euro", Units({0x20AC}), Bytes({0xE2, 0x82, 0xAC})},
        {"FFFF", Units({0xFFFF}), Bytes({0xEF, 0xBF, 0xBF})},
        {"PairInFourBytes", Units({0xD83D, 0xDE00}), Bytes({0xF0, 0x9F, 0x98, 0x80})},
        {"LoneHighThenLetter", Units({0xD800, 0x61}), Bytes({0xED, 0xA0, 0x80, 0x61})},
        {"LoneLow", Units({0xDC00}), Bytes({0xED, 0xB0, 0x80})},
        {"HighAtEnd", Units({0x61, 0xD83D}), Bytes({0x61, 0xED, 0xA0, 0xBD})},
        {"LowBeforeHigh", Units({0xDC00, 0xD800}), Bytes({0xED, 0xB0, 0x80, 0xED, 0xA0, 0x80})},
        {"HighThenPair", Units({0xD800, 0xD83D, 0xDE00}), Bytes({0xED, 0xA0, 0x80, 0xF0, 0x9F, 0x98, 0x80})},
        {"NulInLongString", Units({0x61, 0x62, 0x00, 0x63, 0x64}), Bytes({0x61, 0x62})},
        {"NulInShortString", Units({0x61, 0x00, 0x62}), Bytes({0x61})},
        {"NulAfterNonASCII", Units({0xE9, 0x00, 0xE9, 0xE9}), Bytes({0xC3, 0xA9})},
        {"LeadingNul", Units({0x00, 0x61, 0x62, 0x63}), Bytes({})},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(Hex(UTF16to8(c.mUnits)), Hex(c.mBytes));
        // The pointer overload has to find the end by itself. It must agree even for the cases
        // with an embedded NUL, since the string overload stops there too.
        EXPECT_EQ(Hex(UTF16to8(c.mUnits.c_str())), Hex(c.mBytes));
    }
}

// Every code point, encoded by this test's own plain encoder, decodes to its UTF-16 form.
TEST(UTFConversionTest, EveryCodePointDecodes) {
    UTF8String bytes;
    UTF16String expected;
    // The surrogate values D800 to DFFF are included and take the three-byte branch. Zero is
    // included as well, so the decoder has to carry on past a NUL.
    for (std::uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp < 0x80) {
            bytes.push_back(static_cast<unsigned char>(cp));
        } else if (cp < 0x800) {
            bytes.push_back(static_cast<unsigned char>(0xC0 | (cp >> 6)));
            bytes.push_back(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            bytes.push_back(static_cast<unsigned char>(0xE0 | (cp >> 12)));
            bytes.push_back(static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
            bytes.push_back(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
        } else {
            // For 1F600 the four shifts give 0, 1F, 18 and 0, and so the bytes F0 9F 98 80.
            bytes.push_back(static_cast<unsigned char>(0xF0 | (cp >> 18)));
            bytes.push_back(static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F)));
            bytes.push_back(static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
            bytes.push_back(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
        }
        if (cp < 0x10000) {
            expected.push_back(static_cast<unsigned short>(cp));
        } else {
            // Taking off 10000 leaves at most twenty bits, ten for each half: 10FFFF becomes FFFFF
            // and gives DBFF and DFFF.
            expected.push_back(static_cast<unsigned short>(0xD800 + ((cp - 0x10000) >> 10)));
            expected.push_back(static_cast<unsigned short>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
    const UTF16String decoded = UTF8to16(bytes);
    ASSERT_EQ(decoded.size(), expected.size());
    // Comparing inside EXPECT_TRUE keeps a failure from printing more than two million units.
    EXPECT_TRUE(decoded == expected);
}

// Every sequence of up to four bytes (later bytes sampled), between two letters, decodes to
// its character when it is the shortest form of one, and otherwise ends the text before it.
TEST(UTFConversionTest, UTF8to16AcceptsExactlyTheShortestForms) {
    // The values sit on both sides of the limits that matter for a later byte, such as 7F and 80,
    // 8F and 90, 9F and A0, BF and C0.
    const unsigned char samples[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xF4, 0xFF};
    for (int lead = 0x80; lead < 0x100; ++lead) {
        // Length 1 marks a stray continuation byte and 5 a lead from F8 up. Neither can start a
        // character, and the range check on the length below rules both out.
        const int length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 5;
        for (int second = 0; second < 256; ++second) {
            for (unsigned char third : samples) {
                for (unsigned char fourth : samples) {
                    const unsigned char s[4] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(second),
                                                third, fourth};
                    // The mask keeps the payload bits of the lead: 1F for two bytes, 0F for three,
                    // 07 for four.
                    std::uint32_t value = lead & (0x7F >> length);
                    bool legal = length >= 2 && length <= 4;
                    // E2 82 AC starts at 2, becomes 82 and then 20AC. The loop does not run for
                    // length 5, so it never reads past the four bytes of s.
                    for (int i = 1; legal && i < length; ++i) {
                        legal = (s[i] & 0xC0) == 0x80;
                        value = (value << 6) | (s[i] & 0x3F);
                    }
                    static const std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
                    // A value below the minimum for its length is an overlong form: C0 80 gives 0,
                    // which is less than 80. Length 5 would index past the table, but legal is
                    // already false by then and the lookup is not reached.
                    legal = legal && value >= kMinimum[length] && value <= 0x10FFFF;

                    UTF8String bytes(1, 'x');
                    bytes.append(s, s + (length <= 4 ? length : 4));
                    bytes.push_back('y');
                    UTF16String expected(1, 'x');
                    if (legal && value < 0x10000) expected.push_back(static_cast<unsigned short>(value));
                    if (legal && value >= 0x10000) {
                        expected.push_back(static_cast<unsigned short>(0xD800 + ((value - 0x10000) >> 10)));
                        expected.push_back(static_cast<unsigned short>(0xDC00 + ((value - 0x10000) & 0x3FF)));
                    }
                    // The closing 'y' is expected only after a legal sequence, because a bad one
                    // ends the text before it.
                    if (legal) expected.push_back('y');
                    const UTF16String decoded = UTF8to16(bytes);
                    ASSERT_TRUE(decoded == expected) << Hex(bytes) << " gave " << Hex(decoded);
                    // Bytes beyond the length are not put into the text, so further samples for
                    // them would only repeat the same case. The two breaks below do likewise for
                    // the third and second byte.
                    if (length < 4) break;
                }
                if (length < 3) break;
            }
            if (length < 2) break;
        }
    }
}

// Random texts rich in surrogates, paired and unpaired, come back unchanged.
TEST(UTFConversionTest, TextsWithoutNulRoundTrip) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 3000; ++round) {
        UTF16String text;
        // Counts draws rather than units. The default case adds a pair, so a text can reach 80
        // units.
        for (int n = length(random); n > 0; --n) {
            switch (kind(random)) {
                // Each range starts above zero because a NUL would end the encoding early and the
                // text would not come back whole.
                case 0: text.push_back(static_cast<unsigned short>(1 + random() % 0x7F)); break;
                case 1: text.push_back(static_cast<unsigned short>(0x80 + random() % 0x780)); break;
                case 2: text.push_back(static_cast<unsigned short>(0x800 + random() % 0xF800)); break;
                case 3: text.push_back(static_cast<unsigned short>(0xD800 + random() % 0x400)); break;
                case 4: text.push_back(static_cast<unsigned short>(0xDC00 + random() % 0x400)); break;
                default:
                    text.push_back(static_cast<unsigned short>(0xD800 + random() % 0x400));
                    text.push_back(static_cast<unsigned short>(0xDC00 + random() % 0x400));
                    break;
            }
        }
        for (unsigned short& unit : text)
            if (unit == 0) unit = 1;
        const UTF8String encoded = UTF16to8(text);
        ASSERT_EQ(Hex(UTF8to16(encoded)), Hex(text)) << "round " << round;
        ASSERT_EQ(Hex(UTF16to8(text.c_str())), Hex(encoded));
    }
}

TEST(UTFConversionTest, AsciiToUTF16ReadsTheBytesAsUTF8) {
    EXPECT_EQ(Hex(AsciiToUTF16("caf\xC3\xA9")), Hex(Units({0x63, 0x61, 0x66, 0xE9})));
    // The literal is split so that the 'c' is not read as another digit of the hex escape.
    EXPECT_EQ(Hex(AsciiToUTF16("ab\xFF" "cd")), Hex(Units({0x61, 0x62})));
    EXPECT_TRUE(AsciiToUTF16("").empty());

    const char text[] = "abc";
    // The returned pointer must be the argument's own address, which shows that the text is
    // neither copied nor converted.
    EXPECT_EQ(static_cast<const void*>(AsciiToUTF8Impl(text)), static_cast<const void*>(text));
}

}  // namespace
}  // namespace velmora::utility
