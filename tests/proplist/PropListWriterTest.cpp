/*
 * Pins down, byte for byte, the XML text that PropList writes. Whole documents come from
 * PropMapDocument and are compared with literals or with a stored file. Single values go through
 * ValueElement, which writes a list holding one pair and cuts away the fixed frame, so a table row
 * needs to state just the value element. Apart from one test that first loads a document to obtain
 * its version, the lists are filled through SetValue and NewSubList.
 */
#include "velmora/proplist/PropList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <list>
#include <string>

#include "tests/support/GermanNumberLocale.h"
#include "tests/support/PropMapDocuments.h"

namespace velmora::proplist {
namespace {

using namespace velmora::literals;
using velmora::testing::PropMapDocument;
using velmora::testing::PropMapFragment;

// Binary mode keeps the platform from translating line endings, which would spoil a byte
// comparison. A file that can't be opened is recorded as a failure here and then reads as an empty
// string, so the caller's comparison fails too.
std::string ReadFile(const std::string& inPath) {
    std::ifstream in(inPath, std::ios::binary);
    EXPECT_TRUE(in) << inPath;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value element written for a single value stored under "v".
template <class T>
std::string ValueElement(const T& inValue) {
    PropList list;
    list.SetValue("v"_u8, inValue);
    const std::string fragment = PropMapFragment(list);
    // These two strings must match the writer's frame exactly, because their lengths decide what
    // is cut away below. If the writer changes how it lays out a list or pair, change them
    // together with it.
    const std::string head = "<prop.list>\n<prop.pair>\n<key>v</key>\n";
    const std::string tail = "</prop.pair>\n</prop.list>\n";
    // EXPECT is used because ASSERT needs a function that returns void. After a mismatch the
    // function still goes on to cut by length, so the element it returns is meaningful only if
    // both frame checks passed.
    EXPECT_EQ(fragment.substr(0, head.size()), head);
    EXPECT_EQ(fragment.substr(fragment.size() - tail.size()), tail);
    return fragment.substr(head.size(), fragment.size() - head.size() - tail.size());
}

TEST(PropListWriterTest, ExampleDocumentByteForByte) {
    PropList list;
    list.SetValue("Enabled"_u8, true);
    list.SetValue("Volume"_u8, std::int32_t{5});
    EXPECT_EQ(PropMapDocument(list),
              "<?xml version='1.0'?>\n"
              "<prop.map version='4'>\n"
              "<prop.list>\n"
              "<prop.pair>\n"
              "<key>Enabled</key>\n"
              "<true/>\n"
              "</prop.pair>\n"
              "<prop.pair>\n"
              "<key>Volume</key>\n"
              "<int type='signed' size='32'>5</int>\n"
              "</prop.pair>\n"
              "</prop.list>\n"
              "</prop.map>\n");
}

// An empty list keeps separate opening and closing tags, each on its own line, and isn't shortened
// to a self-closing element.
TEST(PropListWriterTest, EmptyListWritesOnlyItsFrame) {
    EXPECT_EQ(PropMapDocument(PropList()),
              "<?xml version='1.0'?>\n<prop.map version='4'>\n<prop.list>\n</prop.list>\n</prop.map>\n");
}

// Loading takes over the document's version and writing gives it back, so an old document keeps
// its number: one read with version 1 is written with version 1, although a newly made list writes
// 4.
TEST(PropListWriterTest, RootCarriesTheListsOwnVersion) {
    for (const char* version : {"0", "1", "3", "4"}) {
        SCOPED_TRACE(version);
        PropList list;
        const std::string document = velmora::testing::PropMapAround("<prop.list>\n</prop.list>\n", version);
        ASSERT_EQ(velmora::testing::ReadPropMap(document, list), xml::kXMLParseStatus_Success);
        EXPECT_EQ(PropMapDocument(list), document);
    }
}

// Every type, an empty string, empty arrays, a nested list, escaping, extreme numbers.
void FillGoldenList(PropList& ioList) {
    // The top-level keys are added in byte order, with the arrays last because '~' sorts after the
    // letters. Inside "nested", "inner" is added before "empty", so that is where insertion order
    // and byte order differ. Any change to this function needs the same change in the stored
    // golden document.
    ioList.SetValue("a<&b"_u8, "quote ' and \" > here"_u8);
    ioList.SetValue("bool.false"_u8, false);
    ioList.SetValue("bool.true"_u8, true);
    ioList.SetValue("double"_u8, 3.14159265358979);
    ioList.SetValue("double.exponent"_u8, 1.5e300);
    ioList.SetValue("float"_u8, 0.5f);
    ioList.SetValue("float.small"_u8, 1.0e-5f);
    ioList.SetValue("int32"_u8, std::int32_t{-1});
    ioList.SetValue("int64"_u8, std::numeric_limits<long long>::min());
    // NewSubList attaches the new list at once and returns a pointer to it, so the calls on nested
    // below fill what is already part of ioList. Nothing here deletes it.
    PropList* nested = ioList.NewSubList("nested"_u8);
    nested->SetValue("inner"_u8, u"x"_u16);
    nested->NewSubList("empty"_u8);
    ioList.SetValue("string"_u8, "plain"_u8);
    ioList.SetValue("string.empty"_u8, ""_u8);
    ioList.SetValue("uint16"_u8, static_cast<unsigned short>(65535));
    ioList.SetValue("uint32"_u8, std::uint32_t{4294967295u});
    ioList.SetValue("uint64"_u8, std::numeric_limits<unsigned long long>::max());
    ioList.SetValue("ustring"_u8, u"caf\u00E9 <\U0001F600>"_u16);
    ioList.SetValue("~bool[]"_u8, std::list<bool>{true, false});
    ioList.SetValue("~double[]"_u8, std::list<double>{0.1, -2.0});
    ioList.SetValue("~float[]"_u8, std::list<float>{});
    ioList.SetValue("~int32[]"_u8, std::list<std::int32_t>{1, -2});
    ioList.SetValue("~int64[]"_u8, std::list<long long>{-3});
    ioList.SetValue("~string[]"_u8, std::list<UTF8String>{"a"_u8, ""_u8});
    ioList.SetValue("~uint16[]"_u8, std::list<unsigned short>{16});
    ioList.SetValue("~uint32[]"_u8, std::list<std::uint32_t>{32});
    ioList.SetValue("~uint64[]"_u8, std::list<unsigned long long>{64});
    ioList.SetValue("~ustring[]"_u8, std::list<UTF16String>{u"\u00E9"_u16});
}

TEST(PropListWriterTest, GoldenDocumentOfEveryType) {
    PropList list;
    FillGoldenList(list);
    // The macro must expand to a string literal, since it is joined to the file name by literal
    // concatenation.
    EXPECT_EQ(PropMapDocument(list), ReadFile(VELMORA_PROPLIST_TEST_DATA "/every-type.prop.map"));
}

TEST(PropListWriterTest, TextIsEscapedAndKeptReadable) {
    struct Case {
        const char* mName;
        UTF16String mText;
        std::string mElement;
    };
    // XML parsers turn a literal CR LF into a single LF, so the carriage return is written as a
    // reference to survive reading, while tab and line feed stay as they are. Characters that XML
    // 1.0 forbids can't be written even as references; each becomes U+FFFD, the bytes EF BF BD, so
    // 0, 1 and 0x1F give three of them. Some literals are split before "b" because a hex escape
    // would otherwise take the letter as another digit.
    const Case cases[] = {
        {"Reserved", u"a<&b>'\""_u16, "<ustring>a&lt;&amp;b&gt;&apos;&quot;</ustring>\n"},
        {"NonASCIIAsUTF8", u"\u00E9\u20AC"_u16, "<ustring>\xC3\xA9\xE2\x82\xAC</ustring>\n"},
        {"SurrogatePair", u"\U0001F600"_u16, "<ustring>\xF0\x9F\x98\x80</ustring>\n"},
        {"TabAndLineFeedKept", u"a\tb\nc"_u16, "<ustring>a\tb\nc</ustring>\n"},
        {"CarriageReturnAsReference", u"a\r\nb"_u16, "<ustring>a&#13;\nb</ustring>\n"},
        {"ControlsReplaced", UTF16String{'a', 0, 1, 0x1F, 'b'}, "<ustring>a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b</ustring>\n"},
        {"LoneSurrogatesReplaced", UTF16String{0xDC00, 'x', 0xD800}, "<ustring>\xEF\xBF\xBDx\xEF\xBF\xBD</ustring>\n"},
        {"NonCharactersReplaced", UTF16String{0xFFFE, 0xFFFF, 0xFFFD}, "<ustring>\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD</ustring>\n"},
        {"DeleteAndC1Kept", UTF16String{0x7F, 0x85}, "<ustring>\x7F\xC2\x85</ustring>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(ValueElement(c.mText), c.mElement);
    }
}

TEST(PropListWriterTest, BytesThatAreNotUTF8AreReplaced) {
    struct Case {
        const char* mName;
        UTF8String mBytes;
        std::string mElement;
    };
    // A malformed sequence becomes one U+FFFD as a whole, not one per byte: the three bytes ED A0
    // 80 and the four bytes F4 90 80 80 each give a single replacement. A sequence cut short ends
    // before the next ASCII character, so E2 82 followed by z keeps the z. UTF8String(1, 0) is a
    // string of one zero byte.
    const Case cases[] = {
        {"WellFormedKept", "\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD"_u8, "<string>\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD</string>\n"},
        {"StrayContinuation", "a\x80" "b"_u8, "<string>a\xEF\xBF\xBD" "b</string>\n"},
        {"CutShortAtEnd", "a\xE2\x82"_u8, "<string>a\xEF\xBF\xBD</string>\n"},
        {"CutShortBeforeASCII", "\xE2\x82z"_u8, "<string>\xEF\xBF\xBDz</string>\n"},
        {"EncodedSurrogateIsOneCharacter", "\xED\xA0\x80"_u8, "<string>\xEF\xBF\xBD</string>\n"},
        {"Overlong", "\xC0\xAF"_u8, "<string>\xEF\xBF\xBD</string>\n"},
        {"BeyondUnicode", "\xF4\x90\x80\x80"_u8, "<string>\xEF\xBF\xBD</string>\n"},
        {"InvalidLead", "\xFF"_u8, "<string>\xEF\xBF\xBD</string>\n"},
        {"NonCharacter", "\xEF\xBF\xBE"_u8, "<string>\xEF\xBF\xBD</string>\n"},
        {"Nul", UTF8String(1, 0), "<string>\xEF\xBF\xBD</string>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(ValueElement(c.mBytes), c.mElement);
    }
}

TEST(PropListWriterTest, NumbersIgnoreTheHostLocale) {
    // This must stand before the table, because the values are written while the table is being
    // initialised. Under German rules a locale-bound writer would give 0,5 or 1.234.567.
    const velmora::testing::GermanNumberLocale german;
    struct Case {
        const char* mName;
        // Holds the finished text, not the value, so that rows of different number types fit in
        // one table. ValueElement has therefore run before the loop sets its trace, and a frame
        // failure inside it carries no case name.
        std::string mElement;
        std::string mExpected;
    };
    // The expected floating-point texts fit six significant digits, with more added just when the
    // number would not read back unchanged. So 1e6 stays 1e+06, 1234567 gets its seventh digit,
    // and the smallest subnormal is 4.94066e-324 although 5e-324 would be shorter.
    const Case cases[] = {
        {"Int32Negative", ValueElement(std::int32_t{-1}), "<int type='signed' size='32'>-1</int>\n"},
        {"Int32Grouped", ValueElement(std::int32_t{1234567}), "<int type='signed' size='32'>1234567</int>\n"},
        {"UInt32Max", ValueElement(std::uint32_t{4294967295u}), "<int type='unsigned' size='32'>4294967295</int>\n"},
        {"UInt16", ValueElement(static_cast<unsigned short>(65535)), "<int type='unsigned' size='16'>65535</int>\n"},
        {"UInt64Max", ValueElement(~0ull), "<int type='unsigned' size='64'>18446744073709551615</int>\n"},
        {"Int64Min", ValueElement(std::numeric_limits<long long>::min()),
         "<int type='signed' size='64'>-9223372036854775808</int>\n"},
        {"FloatHalf", ValueElement(0.5f), "<float>0.5</float>\n"},
        {"FloatTenth", ValueElement(0.1f), "<float>0.1</float>\n"},
        {"FloatNeedsEightDigits", ValueElement(16777216.0f), "<float>16777216</float>\n"},
        {"FloatMax", ValueElement(std::numeric_limits<float>::max()), "<float>3.4028235e+38</float>\n"},
        {"DoubleTwo", ValueElement(2.0), "<double>2</double>\n"},
        {"DoubleMillion", ValueElement(1e6), "<double>1e+06</double>\n"},
        {"DoubleSixDigits", ValueElement(123456.0), "<double>123456</double>\n"},
        {"DoubleSevenDigits", ValueElement(1234567.0), "<double>1234567</double>\n"},
        {"DoubleSmall", ValueElement(0.0001), "<double>0.0001</double>\n"},
        {"DoubleSmaller", ValueElement(0.00001), "<double>1e-05</double>\n"},
        {"DoublePi", ValueElement(3.14159265358979), "<double>3.14159265358979</double>\n"},
        {"DoubleTenth", ValueElement(0.1), "<double>0.1</double>\n"},
        {"DoubleThird", ValueElement(1.0 / 3.0), "<double>0.3333333333333333</double>\n"},
        {"DoubleMax", ValueElement(std::numeric_limits<double>::max()), "<double>1.7976931348623157e+308</double>\n"},
        {"DoubleSubnormal", ValueElement(std::numeric_limits<double>::denorm_min()),
         "<double>4.94066e-324</double>\n"},
        {"NegativeZero", ValueElement(-0.0), "<double>-0</double>\n"},
        {"Infinity", ValueElement(-std::numeric_limits<double>::infinity()), "<double>-inf</double>\n"},
        {"NaN", ValueElement(std::numeric_limits<double>::quiet_NaN()), "<double>nan</double>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(c.mElement, c.mExpected);
    }
}

TEST(PropListWriterTest, ArraysWriteTheirTypeAndElements) {
    // The type is written from the list's element type, so it survives even when there is no
    // element to show it.
    EXPECT_EQ(ValueElement(std::list<float>{}), "<array>\n<array.type><float/></array.type>\n</array>\n");
    // A bool array names its type with a bool element, but its members are written as true and
    // false elements.
    EXPECT_EQ(ValueElement(std::list<bool>{true, false}),
              "<array>\n<array.type><bool/></array.type>\n<true/>\n<false/>\n</array>\n");
    EXPECT_EQ(ValueElement(std::list<unsigned short>{1}),
              "<array>\n<array.type><int type='unsigned' size='16'/></array.type>\n"
              "<int type='unsigned' size='16'>1</int>\n</array>\n");
}

TEST(PropListWriterTest, FragmentIsAppended) {
    PropList list;
    UTF8String out = "kept"_u8;
    // The fragment has neither XML declaration nor root element, and text already in the output
    // string stays in front of it.
    list.OutputAsXMLFragment(out);
    EXPECT_EQ(out, "kept<prop.list>\n</prop.list>\n"_u8);
}

}  // namespace
}  // namespace velmora::proplist
