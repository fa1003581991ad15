/*
 * Checks the encoder and decoder of XML's reserved characters in their UTF-8 and UTF-16 forms.
 * Tables of cases run through both forms, and a round trip over many short UTF-16 texts shows that
 * decoding restores what was encoded. The output argument needs care: the UTF-8 encoder appends to
 * it, the other three replace it.
 */
#include "velmora/xml/XMLUtils.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::xml::utils {
namespace {

using namespace velmora::literals;

struct EntityCase {
    const char* mName;
    const char* mPlain;
    const char* mEncoded;
};

// Encoding does not look at what follows an ampersand, so "&lt;" becomes "&amp;lt;" and one
// decoding gives back exactly the input.
constexpr EntityCase kEncodeCases[] = {
    {"Empty", "", ""},
    {"NoReserved", "plain text 123", "plain text 123"},
    {"AllFive", "\"&'<>", "&quot;&amp;&apos;&lt;&gt;"},
    {"Mixed", "a<&b", "a&lt;&amp;b"},
    {"AlreadyEncodedIsEncodedAgain", "&lt;", "&amp;lt;"},
    {"ControlBytesKept", "\x01\t\r", "\x01\t\r"},
    {"MultiByteKept", "\xC3\xA9", "\xC3\xA9"},
};

struct DecodeCase {
    const char* mName;
    const char* mInput;
    const char* mDecoded;
};

// Only the five named entities are decoded, with case mattering. In "&amp;lt;" the reference
// yields "&" and reading goes on after it, so the result is "&lt;" and not "<".
constexpr DecodeCase kDecodeCases[] = {
    {"LessThan", "&lt;", "<"},
    {"AllFive", "&quot;&amp;&apos;&lt;&gt;", "\"&'<>"},
    {"NeverRescansOutput", "&amp;lt;", "&lt;"},
    {"AmpThenApos", "&amp;apos;", "&apos;"},
    {"NumericReferenceKept", "&#60;&#x3C;", "&#60;&#x3C;"},
    {"AmpersandAtEnd", "a&", "a&"},
    {"UnknownEntityKept", "&nbsp;&LT;", "&nbsp;&LT;"},
    {"TruncatedReference", "&am", "&am"},
    {"AdjacentReferences", "&lt;&lt;x&gt;", "<<x>"},
};

UTF8String Bytes(const char* inText) { return UTF8String(reinterpret_cast<const unsigned char*>(inText)); }

UTF16String Units(const char* inText) {
    UTF16String result;
    // Widens byte by byte without decoding UTF-8: C3 A9 becomes the units 00C3 00A9. Going through
    // unsigned char keeps a negative char from turning into FFC3.
    for (const char* p = inText; *p != 0; ++p) result.push_back(static_cast<unsigned char>(*p));
    return result;
}

TEST(XMLUtilsTest, EncodesTheFiveReservedCharacters) {
    for (const EntityCase& c : kEncodeCases) {
        SCOPED_TRACE(c.mName);
        // Must start empty, as this encoder appends.
        UTF8String bytes;
        EncodeReservedCharacters(Bytes(c.mPlain), bytes);
        EXPECT_EQ(bytes, Bytes(c.mEncoded));
        UTF16String units;
        EncodeReservedCharacters(Units(c.mPlain), units);
        EXPECT_EQ(units, Units(c.mEncoded));
    }
}

TEST(XMLUtilsTest, DecodesInOnePass) {
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.mName);
        // Old content that decoding has to replace.
        UTF16String units = u"stale"_u16;
        DecodeReservedCharacters(Units(c.mInput), units);
        EXPECT_EQ(units, Units(c.mDecoded));
        UTF8String bytes = "stale"_u8;
        DecodeReservedCharacters(Bytes(c.mInput), bytes);
        EXPECT_EQ(bytes, Bytes(c.mDecoded));
    }
}

TEST(XMLUtilsTest, UTF8EncodeAppendsAndUTF16EncodeReplaces) {
    UTF8String bytes = "x"_u8;
    EncodeReservedCharacters("a&b"_u8, bytes);
    EXPECT_EQ(bytes, "xa&amp;b"_u8);
    UTF16String units = u"x"_u16;
    EncodeReservedCharacters(u"a&b"_u16, units);
    EXPECT_EQ(units, u"a&amp;b"_u16);
}

TEST(XMLUtilsTest, DecodingUndoesEncoding) {
    // Every pair of characters from an alphabet rich in entity fragments, plus texts that
    // encoding alone cannot carry through UTF-8 (NUL, a lone surrogate).
    const UTF16String alphabet = u"&;<>\"'ampltgquos#x\u00E9"_u16;
    std::vector<UTF16String> texts = {UTF16String(1, 0), UTF16String(1, 0xD800), u"&amp;amp;"_u16};
    for (unsigned short a : alphabet)
        for (unsigned short b : alphabet)
            for (unsigned short c : alphabet) texts.push_back(UTF16String{a, b, c});
    // The alphabet's 19 units give 19 * 19 * 19 = 6859 triples, plus the three texts listed first.
    for (const UTF16String& text : texts) {
        UTF16String encoded;
        UTF16String decoded;
        EncodeReservedCharacters(text, encoded);
        DecodeReservedCharacters(encoded, decoded);
        // Stops at the first mismatch instead of reporting thousands.
        ASSERT_EQ(decoded, text);
    }
}

TEST(XMLUtilsTest, DeclarationIsTheLibrarysFirstLine) { EXPECT_STREQ(kXMLDeclaration, "<?xml version='1.0'?>\n"); }

}  // namespace
}  // namespace velmora::xml::utils
