/*
 * Checks the conversion between native file names, which are bytes, and names in UTF-16 units. One
 * table is run in both directions, a second one only from units to bytes, and two loops go through
 * all names of one and two bytes and all ASCII bytes. A byte that is not part of valid UTF-8
 * becomes the unit 0xDC00 plus its value, such as 0xE9 as 0xDCE9, which is how any name can come
 * back unchanged.
 */
#include "platform/NativePath.h"

#include "tests/support/StringPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velmora::platform {
namespace {

// The views take their length from the literals up to the first zero, so a case with an embedded
// zero cannot go into these tables as a plain literal.
struct CodecCase {
    const char* mName;
    std::u16string_view mUnits;
    std::string_view mBytes;
};

UTF16String Units(std::u16string_view inUnits) { return UTF16String(inUnits.begin(), inUnits.end()); }

// Both directions hold for these: the bytes decode to the units and the units encode to the bytes.
constexpr CodecCase kRoundTrips[] = {
    {"Empty", u"", ""},
    {"Ascii", u"/home/a b.txt", "/home/a b.txt"},
    {"BackslashIsAName", u"a\\b", "a\\b"},
    {"TwoByte", u"caf\u00E9", "caf\xC3\xA9"},
    {"ThreeByte", u"\u20AC\uFFFD", "\xE2\x82\xAC\xEF\xBF\xBD"},
    {"FourByteEmoji", u"\U0001F600", "\xF0\x9F\x98\x80"},
    {"LargestCodePoint", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
    {"LatinOneByteEscaped", u"caf\xDCE9", "caf\xE9"},
    {"TwoStrayBytes", u"\xDCFF\xDCFE", "\xFF\xFE"},
    {"StrayContinuation", u"\xDC80x", "\x80x"},
    {"Overlong", u"\xDCC0\xDCAF", "\xC0\xAF"},
    {"OverlongThreeByte", u"\xDCE0\xDC80\xDCAF", "\xE0\x80\xAF"},
    {"EncodedSurrogate", u"\xDCED\xDCA0\xDC80", "\xED\xA0\x80"},
    {"AboveUnicode", u"\xDCF4\xDC90\xDC80\xDC80", "\xF4\x90\x80\x80"},
    {"TruncatedAtEnd", u"a\xDCE2\xDC82", "a\xE2\x82"},
    {"TruncatedBeforeAscii",
     u"\xDCE2\xDC82"
     u"A",
     "\xE2\x82"
     "A"},
    {"BrokenThenValid", u"\xDCE2\u00E9", "\xE2\xC3\xA9"},
};

// Bytes are escaped one at a time, and decoding resumes right after. In BrokenThenValid 0xE2 lacks
// its continuation and becomes 0xDCE2, while the following C3 A9 still decodes to U+00E9.
TEST(NativePathTest, DecodesAndEncodesLosslessly) {
    for (const CodecCase& c : kRoundTrips) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(FromNativePath(c.mBytes), Units(c.mUnits));
        std::string bytes;
        ASSERT_TRUE(ToNativePath(Units(c.mUnits), bytes));
        EXPECT_EQ(bytes, c.mBytes);
    }
}

// Units that no decoder output contains still encode to something, without loss of the others.
constexpr CodecCase kEncodeOnly[] = {
    {"LoneHighSurrogate", u"a\xD800z", "a\xED\xA0\x80z"},
    {"LoneLowSurrogateBelowEscapes", u"\xDC7F", "\xED\xB1\xBF"},
    {"LowThenHigh", u"\xDE00\xD83D", "\xED\xB8\x80\xED\xA0\xBD"},
    {"HighSurrogateBeforeEscape", u"\xD83D\xDC80", "\xF0\x9F\x92\x80"},  // a real pair wins
};

// A pair is looked for before an escape: 0xD83D 0xDC80 is U+1F480 and gives four bytes, not a lone
// surrogate and the byte 0x80. Unpaired surrogates outside the escapes take the three-byte form,
// as 0xD800 gives ED A0 80. Those bytes decode to three escapes, so these cases do not round-trip.
TEST(NativePathTest, EncodesUnitsThatNoNameDecodesTo) {
    for (const CodecCase& c : kEncodeOnly) {
        SCOPED_TRACE(c.mName);
        std::string bytes;
        ASSERT_TRUE(ToNativePath(Units(c.mUnits), bytes));
        EXPECT_EQ(bytes, c.mBytes);
    }
}

TEST(NativePathTest, RefusesAnEmbeddedNul) {
    // Filled beforehand, so the check below proves that a refusal clears the output.
    std::string bytes = "stale";
    EXPECT_FALSE(ToNativePath(Units(std::u16string_view(u"a\0b", 3)), bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(ToNativePath(Units(std::u16string_view(u"\0", 1)), bytes));
}

TEST(NativePathTest, EveryShortByteStringRoundTrips) {
    // All names of one and two bytes: each decodes to something that encodes back to itself.
    std::string bytes;
    // The first byte starts at 1 because a zero is refused when encoding. A second value of 0
    // means a name of one byte.
    for (unsigned first = 1; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            std::string name(1, static_cast<char>(first));
            if (second != 0) name.push_back(static_cast<char>(second));
            ASSERT_TRUE(ToNativePath(FromNativePath(name), bytes));
            ASSERT_EQ(bytes, name) << "bytes " << first << ' ' << second;
        }
    }
}

TEST(NativePathTest, AsciiIsNeverEscaped) {
    // Zero is included: decoding accepts it, and only encoding refuses it.
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        const UTF16String units = FromNativePath(std::string(1, static_cast<char>(byte)));
        ASSERT_EQ(units, UTF16String(1, static_cast<unsigned short>(byte)));
    }
}

}  // namespace
}  // namespace velmora::platform
