/*
 * Feeds prop.map documents to the reader and checks what ends up in a PropList, covering round
 * trips, merging, versions, number conversion, arrays, misplaced elements, broken input and
 * nesting depth. Pair, List and Array build the XML text, and Read wraps the pairs in a root,
 * parses them and returns the filled list. In the conversion table, each row holds an element and
 * a check made by Holds, HoldsList or HoldsNothing, which is run on the list that Read returns.
 * Tests that need an existing list, an expected parse failure or an error manager call ReadPropMap
 * directly.
 */
#include "velmora/proplist/PropListXMLHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <string>

#include "velmora/config/Errors.h"
#include "velmora/proplist/PropList.h"

#include "tests/support/GermanNumberLocale.h"
#include "tests/support/HostileXML.h"
#include "tests/support/PropMapDocuments.h"
#include "tests/support/RecordingErrorManager.h"

namespace velmora::proplist {
namespace {

using namespace velmora::literals;
using velmora::testing::PropMapAround;
using velmora::testing::PropMapDocument;
using velmora::testing::ReadPropMap;
using velmora::testing::RecordingErrorManager;

// Both arguments are pasted in unescaped, so a key with reserved characters must be passed as XML,
// for example "&lt;a". The value has to bring its own line break if one is wanted.
std::string Pair(const std::string& inKey, const std::string& inValue) {
    return "<prop.pair>\n<key>" + inKey + "</key>\n" + inValue + "</prop.pair>\n";
}

// The result can serve as a document's body or as the value of a Pair, which is how nested lists
// are built.
std::string List(const std::string& inPairs) { return "<prop.list>\n" + inPairs + "</prop.list>\n"; }

// inType is an element such as <double/>, not a bare name. It is independent of inElements, so a
// test can declare one type and supply elements of another.
std::string Array(const std::string& inType, const std::string& inElements) {
    return "<array>\n<array.type>" + inType + "</array.type>\n" + inElements + "</array>\n";
}

// A list read from a document of the given pairs, which must parse.
std::unique_ptr<PropList> Read(const std::string& inPairs) {
    // A failed parse is recorded but the list is still returned, so callers may dereference the
    // result without a null check.
    auto list = std::make_unique<PropList>();
    EXPECT_EQ(ReadPropMap(PropMapAround(List(inPairs)), *list), xml::kXMLParseStatus_Success);
    return list;
}

// One pair's value element and the value it stores under "k".
struct ValueCase {
    const char* mName;
    std::string mElement;
    // std::function hides the expected type, which lets one table mix checks for numbers, strings
    // and lists.
    std::function<void(const PropList&)> mCheck;
};

// The expected value is captured by copy because the check runs long after the argument is gone.
// Since value starts out zeroed, a row expecting 0 would match even if nothing were stored; the
// test of GetValue's result is what tells a stored zero from a missing key.
template <class T>
std::function<void(const PropList&)> Holds(T inExpected) {
    return [inExpected](const PropList& inList) {
        T value{};
        EXPECT_TRUE(inList.GetValue("k"_u8, value));
        EXPECT_EQ(value, inExpected);
    };
}

// An empty list counts as a stored value here: HoldsList<double>({}) needs GetValue to succeed and
// give no elements, whereas HoldsNothing needs the key to be absent.
template <class T>
std::function<void(const PropList&)> HoldsList(std::list<T> inExpected) {
    return [inExpected](const PropList& inList) {
        std::list<T> values;
        EXPECT_TRUE(inList.GetValue("k"_u8, values));
        EXPECT_EQ(values, inExpected);
    };
}

// Looks at the whole list and not just "k", so a value stored under a wrong key fails as well.
// This works because Read starts from an empty list.
std::function<void(const PropList&)> HoldsNothing() {
    return [](const PropList& inList) { EXPECT_TRUE(inList.IsEmpty()); };
}

TEST(PropListXMLHandlerTest, EveryTypeRoundTripsThroughTheWriter) {
    PropList original;
    // The CR LF pair comes back intact only because the writer turns the carriage return into a
    // character reference.
    original.SetValue("ustring"_u8, u"caf\u00E9 \U0001F600 <&> a\r\nb\tc"_u16);
    original.SetValue("string"_u8, "x'\"y\xE2\x82\xAC"_u8);
    original.SetValue("string.empty"_u8, ""_u8);
    original.SetValue("bool"_u8, false);
    original.SetValue("uint16"_u8, static_cast<unsigned short>(65535));
    original.SetValue("uint32"_u8, std::uint32_t{4294967295u});
    original.SetValue("int32"_u8, std::numeric_limits<std::int32_t>::min());
    original.SetValue("int64"_u8, std::numeric_limits<long long>::min());
    original.SetValue("uint64"_u8, std::numeric_limits<unsigned long long>::max());
    original.SetValue("float"_u8, 0.1f + 0.2f);  // more than 6 significant digits
    original.SetValue("double"_u8, 3.14159265358979);
    original.SetValue("double.max"_u8, std::numeric_limits<double>::max());
    // The key ends in a space, so a reader that trimmed key text would make the second document
    // differ from the first.
    original.NewSubList("nested"_u8)->NewSubList("deeper"_u8)->SetValue("key with spaces "_u8, 1.0 / 3.0);
    original.SetValue("ustring[]"_u8, std::list<UTF16String>{u"a"_u16, u""_u16});
    original.SetValue("string[]"_u8, std::list<UTF8String>{"b"_u8});
    original.SetValue("bool[]"_u8, std::list<bool>{true, false, true});
    original.SetValue("uint16[]"_u8, std::list<unsigned short>{0, 65535});
    original.SetValue("uint32[]"_u8, std::list<std::uint32_t>{0, 4294967295u});
    original.SetValue("int32[]"_u8, std::list<std::int32_t>{-1, 1});
    original.SetValue("int64[]"_u8, std::list<long long>{-1, 1});
    original.SetValue("uint64[]"_u8, std::list<unsigned long long>{~0ull});
    original.SetValue("float[]"_u8, std::list<float>{1.0e-7f, 123456.789f});
    original.SetValue("double[]"_u8, std::list<double>{});
    original.SetValue("\xC3\xA9<key>&"_u8, true);

    const std::string document = PropMapDocument(original);
    PropList copy;
    ASSERT_EQ(ReadPropMap(document, copy), xml::kXMLParseStatus_Success);
    // Comparing the two written documents covers the nested lists and every array at once. It
    // can't reveal something the writer itself drops, since that would be absent from both, so the
    // checks below compare values, names and types with the original list.
    EXPECT_EQ(PropMapDocument(copy), document);

    float single = 0;
    double pi = 0;
    UTF16String text;
    EXPECT_TRUE(copy.GetValue("float"_u8, single));
    EXPECT_EQ(single, 0.1f + 0.2f);
    EXPECT_TRUE(copy.GetValue("double"_u8, pi));
    EXPECT_EQ(pi, 3.14159265358979);
    EXPECT_TRUE(copy.GetValue("ustring"_u8, text));
    EXPECT_EQ(text, u"caf\u00E9 \U0001F600 <&> a\r\nb\tc"_u16);
    std::list<UTF8String> originalNames;
    std::list<UTF8String> copiedNames;
    original.GetPropertyNames(originalNames);
    copy.GetPropertyNames(copiedNames);
    EXPECT_EQ(copiedNames, originalNames);
    for (const UTF8String& name : originalNames) EXPECT_EQ(copy.GetPropertyType(name), original.GetPropertyType(name));
}

TEST(PropListXMLHandlerTest, ExampleDocumentGivesItsTwoValues) {
    const auto list = Read(Pair("Enabled", "<true/>\n") + Pair("Volume", "<int type='signed' size='32'>5</int>\n"));
    // Both variables start with values other than the expected ones, so a getter that left them
    // untouched would be noticed.
    bool enabled = false;
    std::int32_t volume = 0;
    EXPECT_TRUE(list->GetValue("Enabled"_u8, enabled));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(list->GetValue("Volume"_u8, volume));
    EXPECT_EQ(volume, 5);
    EXPECT_EQ(list->GetVersion(), 4);
}

TEST(PropListXMLHandlerTest, LoadingMergesIntoTheList) {
    PropList list;
    list.SetValue("a"_u8, "kept"_u8);
    list.SetValue("b"_u8, "old"_u8);
    PropList* nested = list.NewSubList("n"_u8);
    nested->SetValue("x"_u8, 1);
    // The document touches each kind of entry: "b" replaces a string with an int, "c" is new, and
    // "n" names a sublist that already exists. "a" is not mentioned and must stay.
    const std::string document = PropMapAround(List(Pair("b", "<int type='signed' size='32'>2</int>\n") +
                                                    Pair("c", "<true/>\n") +
                                                    Pair("n", List(Pair("y", "<false/>\n")))));
    ASSERT_EQ(ReadPropMap(document, list), xml::kXMLParseStatus_Success);
    UTF8String a;
    std::int32_t b = 0;
    bool c = false;
    std::int32_t x = 0;
    bool y = true;
    EXPECT_TRUE(list.GetValue("a"_u8, a));
    EXPECT_EQ(a, "kept"_u8);
    EXPECT_TRUE(list.GetValue("b"_u8, b));
    EXPECT_EQ(b, 2);
    EXPECT_TRUE(list.GetValue("c"_u8, c));
    // The existing sublist is filled in place and not replaced, so a pointer obtained before the
    // load remains usable. Its old "x" stays beside the new "y".
    EXPECT_EQ(list.GetSubList("n"_u8), nested);
    EXPECT_TRUE(nested->GetValue("x"_u8, x));
    EXPECT_TRUE(nested->GetValue("y"_u8, y));
    EXPECT_FALSE(y);
}

TEST(PropListXMLHandlerTest, VersionRules) {
    struct Case {
        const char* mName;
        std::string mVersion;  // empty: no attribute
        unsigned short mExpected;
        bool mRaised;
    };
    const Case cases[] = {
        {"Current", "4", 4, false},     {"Older", "1", 1, false},
        {"Newer", "5", 5, true},        {"NotANumber", "abc", 0, false},
        {"LeadingSpace", " 3", 3, false}, {"Clamped", "70000", 65535, true},
        {"Missing", "", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // A new manager for each case starts the error count at zero. In kReturn mode reporting an
        // error comes back to the reader, so the load continues and "v" is stored even for a newer
        // version.
        RecordingErrorManager manager(RecordingErrorManager::Mode::kReturn);
        PropList list;
        // Loading version 2 first makes the Missing case meaningful: without the attribute the
        // list keeps its 2, and neither goes back to 4 nor drops to 0. The unreadable "abc" does
        // give 0. The number is limited to 16 bits, so 70000 becomes 65535, and anything above 4
        // raises the error.
        ASSERT_EQ(ReadPropMap(PropMapAround(List(""), "2"), list), xml::kXMLParseStatus_Success);
        const std::string document = PropMapAround(List(Pair("v", "<true/>\n")), c.mVersion);
        EXPECT_EQ(ReadPropMap(document, list), xml::kXMLParseStatus_Success);
        EXPECT_EQ(list.GetVersion(), c.mExpected);
        EXPECT_EQ(list.GetPropertyType("v"_u8), kPropListPropertyType_Bool);
        // This has to be an ASSERT, because LastError below is useful only if an error was
        // recorded.
        ASSERT_EQ(manager.ErrorCount(), c.mRaised ? 1u : 0u);
        if (c.mRaised) {
            const velmora::testing::RecordedError error = manager.LastError();
            EXPECT_EQ(error.mLevel, config::kErrorLevelNonFatal);
            EXPECT_EQ(error.mKey, config::keys::kVersionGreaterThan);
            EXPECT_EQ(error.mDomain, config::kErrorDomainPropList);
            EXPECT_EQ(error.mCode, config::kErrorVersionGreaterThan);
            EXPECT_TRUE(error.mDeferrable);
        }
    }
}

TEST(PropListXMLHandlerTest, ThrowingManagerEndsTheLoadWithNothingStored) {
    RecordingErrorManager manager(RecordingErrorManager::Mode::kThrow);
    PropList list;
    // The error is raised before the new version or any value reaches the list, and the exception
    // passes out through ReadPropMap. The list therefore stays empty and still reports 4, where a
    // manager that returns would leave it at 5.
    EXPECT_THROW(ReadPropMap(PropMapAround(List(Pair("v", "<true/>\n")), "5"), list),
                 velmora::testing::RecordedErrorException);
    EXPECT_EQ(manager.ErrorCount(), 1u);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetVersion(), 4);
}

// In the array rows, the type of the last element decides how all of them are read: a string 3
// followed by a 64-bit int 4 gives the long long list {3, 4}, whatever array.type says. The
// declared type matters when there are no elements. An empty array whose type is unknown or absent
// stores nothing.
TEST(PropListXMLHandlerTest, NumbersAndArraysAreReadIntoTheirExactTypes) {
    // Must be alive while the rows are parsed. A reader that followed this locale would take "0,5"
    // as a half; the expected result is 0, because the comma ends the number.
    const velmora::testing::GermanNumberLocale german;
    using U16 = unsigned short;
    // Size 16 is always unsigned and is read as a 32-bit number first, then cut to its low 16
    // bits: 70000 - 65536 = 4464, while 4294967296 is clamped to 4294967295, whose low bits are
    // 65535. Other sizes are signed just for type "signed"; a different non-empty type means
    // unsigned, so -1 wraps to 4294967295. Signed overflow clamps to the nearest limit. Leading
    // space and trailing text are tolerated, but an exponent without digits voids the whole
    // number, so "1e" is 0 and not 1.
    const ValueCase cases[] = {
        {"SignedSize16IsUnsigned", "<int type='signed' size='16'>65535</int>", Holds<U16>(65535)},
        {"Size16KeepsLow16Bits", "<int type='unsigned' size='16'>70000</int>", Holds<U16>(4464)},
        {"Size16ClampsAt32Bits", "<int type='unsigned' size='16'>4294967296</int>", Holds<U16>(65535)},
        {"AnyOtherTypeIsUnsigned", "<int type='x' size='32'>7</int>", Holds<std::uint32_t>(7)},
        {"Int32ClampsHigh", "<int type='signed' size='32'>99999999999</int>", Holds<std::int32_t>(2147483647)},
        {"Int32ClampsLow", "<int type='signed' size='32'>-99999999999</int>",
         Holds<std::int32_t>(std::numeric_limits<std::int32_t>::min())},
        {"UInt32MinusWraps", "<int type='unsigned' size='32'>-1</int>", Holds<std::uint32_t>(4294967295u)},
        {"UInt64Max", "<int type='unsigned' size='64'>18446744073709551615</int>", Holds<unsigned long long>(~0ull)},
        {"Int64Clamps", "<int type='signed' size='64'>9223372036854775808</int>",
         Holds<long long>(std::numeric_limits<long long>::max())},
        {"LeadingSpaceAndTrailingText", "<int type='signed' size='32'> +12abc</int>", Holds<std::int32_t>(12)},
        {"NotANumberIsZero", "<int type='signed' size='32'>abc</int>", Holds<std::int32_t>(0)},
        {"EmptyIsZero", "<double></double>", Holds<double>(0)},
        {"FloatClamps", "<float>1e39</float>", Holds<float>(std::numeric_limits<float>::max())},
        {"DoubleUnderflowsToZero", "<double>1e-400</double>", Holds<double>(0)},
        {"DoublePoint", "<double>1234.5</double>", Holds<double>(1234.5)},
        {"DoubleComma", "<double>0,5</double>", Holds<double>(0)},
        {"ExponentWithoutDigitsIsNoNumber", "<double>1e</double>", Holds<double>(0)},
        {"SignedExponentWithoutDigitsIsNoNumber", "<float>2.5E+x</float>", Holds<float>(0)},
        {"ExponentAfterThePoint", "<double>5.e1</double>", Holds<double>(50)},
        {"IntWithoutSize", "<int type='signed'>5</int>", HoldsNothing()},
        {"IntWithEmptyType", "<int type='' size='32'>5</int>", HoldsNothing()},
        {"IntOfUnknownSizeFirst", "<int type='signed' size='8'>5</int>", HoldsNothing()},
        {"BoolElementIsTrue", "<bool/>", Holds<bool>(true)},
        {"StringDecoded", "<string>&lt;&#233;&gt;</string>", Holds<UTF8String>("<\xC3\xA9>"_u8)},
        {"CDATAString", "<string><![CDATA[<x>]]></string>", Holds<UTF8String>("<x>"_u8)},
        {"UnknownElementIgnored", "<unknown>5</unknown>", HoldsNothing()},
        {"ArrayTypeFromLastElement",
         Array("<string/>", "<int type='signed' size='32'>1</int><int type='signed' size='32'>2</int>"),
         HoldsList<std::int32_t>({1, 2})},
        {"MixedArrayReadAsLast", Array("<double/>", "<string>3</string><int type='signed' size='64'>4</int>"),
         HoldsList<long long>({3, 4})},
        {"EmptyArrayKeepsType", Array("<double/>", ""), HoldsList<double>({})},
        {"EmptyArrayOfInt", Array("<int type='unsigned' size='16'/>", ""), HoldsList<U16>({})},
        {"EmptyArrayOfUnknownType", Array("<nothing/>", ""), HoldsNothing()},
        {"EmptyArrayWithoutType", "<array>\n</array>", HoldsNothing()},
        {"BoolArray", Array("<bool/>", "<true/><false/><true/>"), HoldsList<bool>({true, false, true})},
        {"BoolElementsAreTrue", Array("<bool/>", "<bool/><bool/>"), HoldsList<bool>({true, true})},
        {"Size16Array", Array("<int type='unsigned' size='16'/>", "<int type='signed' size='16'>70000</int>"),
         HoldsList<U16>({4464})},
        {"UnicodeArray", Array("<ustring/>", "<ustring>\xC3\xA9</ustring><ustring></ustring>"),
         HoldsList<UTF16String>({u"\u00E9"_u16, u""_u16})},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.mName);
        // The list returned by Read is a temporary that lives until the end of this statement, so
        // the check finishes before it is destroyed.
        c.mCheck(*Read(Pair("k", c.mElement + "\n")));
    }
}

// The reader keeps its element texts and value lists from array to array; each array must still
// store only its own elements.
TEST(PropListXMLHandlerTest, ArraysInARowStoreOnlyTheirOwnElements) {
    const auto doubles = [](const std::string& inElements) { return Array("<double/>", inElements) + "\n"; };
    // The arrays shrink from three elements to one to none, so leftovers from "a" would show up in
    // "b" as {4, 2.5, 3} or in "c" as a list that isn't empty. The strings shrink in the same way,
    // then the type changes to bool, and "g" shows that a plain value after an array is not taken
    // for an element.
    const auto list = Read(Pair("a", doubles("<double>1</double><double>2.5</double><double>3</double>")) +
                           Pair("b", doubles("<double>4</double>")) + Pair("c", doubles("")) +
                           Pair("d", Array("<string/>", "<string>x</string><string>yy</string>") + "\n") +
                           Pair("e", Array("<string/>", "<string>z</string>") + "\n") +
                           Pair("f", Array("<bool/>", "<true/><false/>") + "\n") + Pair("g", "<string>w</string>\n"));
    std::list<double> a, b, c;
    std::list<UTF8String> d, e;
    std::list<bool> f;
    UTF8String g;
    // "c" must be found although it has no elements: an empty array with a known type is stored as
    // an empty list.
    ASSERT_TRUE(list->GetValue("a"_u8, a) && list->GetValue("b"_u8, b) && list->GetValue("c"_u8, c));
    ASSERT_TRUE(list->GetValue("d"_u8, d) && list->GetValue("e"_u8, e) && list->GetValue("f"_u8, f));
    ASSERT_TRUE(list->GetValue("g"_u8, g));
    EXPECT_EQ(a, (std::list<double>{1, 2.5, 3}));
    EXPECT_EQ(b, (std::list<double>{4}));
    EXPECT_EQ(c, (std::list<double>{}));
    EXPECT_EQ(d, (std::list<UTF8String>{"x"_u8, "yy"_u8}));
    EXPECT_EQ(e, (std::list<UTF8String>{"z"_u8}));
    EXPECT_EQ(f, (std::list<bool>{true, false}));
    EXPECT_EQ(g, "w"_u8);
}

// These cases show state carried from one pair to the next. Key text is collected until a value
// uses it, so "a" without a value and then "b" store under "ab". The type code also lingers: after
// the 32-bit int in "x", the size 8 element is stored as a 32-bit 7, although the same element in
// a first pair stores nothing.
TEST(PropListXMLHandlerTest, OddPairsFollowTheReadingRules) {
    // A pair without a value leaves its key text to prefix the next key.
    EXPECT_EQ(Read(Pair("a", "") + Pair("b", "<true/>\n"))->GetPropertyType("ab"_u8), kPropListPropertyType_Bool);
    // An int of an unknown size takes the code of the value before it.
    Holds<std::int32_t>(7)(*Read(Pair("x", "<int type='signed' size='32'>1</int>\n") +
                                 Pair("k", "<int type='signed' size='8'>7</int>\n")));
    // Text between elements and unknown elements around values change nothing.
    Holds<double>(2.5)(
        *Read("stray text<prop.pair>\n<junk/><key>k</key>\n<note>n</note><double>2.5</double>\n</prop.pair>\n"));
    // Keys arrive decoded.
    EXPECT_EQ(Read(Pair("&lt;a&amp;b&#62;", "<true/>\n"))->GetPropertyType("<a&b>"_u8), kPropListPropertyType_Bool);
}

TEST(PropListXMLHandlerTest, ValuesOutsideEveryListAreDropped) {
    PropList list;
    // Values and an array stand directly under the root both before the list opens and after it
    // closes, so the reader must cope with having no current list at either point. Being dropped
    // is not an error, and the parse still succeeds.
    const std::string document = std::string(xml::kXMLDeclaration) +
                                 "<prop.map version='4'>\n<key>k</key><true/>" + Array("<bool/>", "<true/>") +
                                 List(Pair("in", "<false/>\n")) + "<key>late</key><string>s</string>\n</prop.map>\n";
    EXPECT_EQ(ReadPropMap(document, list), xml::kXMLParseStatus_Success);
    std::list<UTF8String> names;
    list.GetPropertyNames(names);
    EXPECT_EQ(names, std::list<UTF8String>{"in"_u8});
}

TEST(PropListXMLHandlerTest, BrokenDocumentKeepsTheValuesBeforeTheError) {
    PropList list;
    const std::string document =
        std::string(xml::kXMLDeclaration) + "<prop.map>\n<prop.list>\n" + Pair("a", "<true/>\n") + "<prop.pair><key>b";
    // Values are stored as their elements are read, not once the document has proved well formed,
    // so "a" is already in the list when the input ends inside the next key. A caller that wants
    // all or nothing has to load into a separate list first.
    EXPECT_EQ(ReadPropMap(document, list), xml::kXMLParseStatus_Failed);
    EXPECT_EQ(list.GetPropertyType("a"_u8), kPropListPropertyType_Bool);
}

TEST(PropListXMLHandlerTest, DeepNestingIsRefusedAndNestingBelowTheLimitIsKept) {
    // Two elements per level: prop.list and prop.pair; with the root, 4999 levels fit.
    const auto nested = [](int inLevels) {
        std::string body;
        for (int i = 0; i < inLevels; ++i) body += "<prop.list><prop.pair><key>k</key>";
        // The innermost empty list gives the last key its value and adds one more open element. At
        // 4999 levels that makes 1 + 2 * 4999 + 1 = 10000 elements open at once, counting the
        // root.
        body += "<prop.list/>";
        for (int i = 0; i < inLevels; ++i) body += "</prop.pair></prop.list>";
        return PropMapAround(body);
    };
    PropList deep;
    ASSERT_EQ(ReadPropMap(nested(4999), deep), xml::kXMLParseStatus_Success);
    int depth = 0;
    // Follows "k" downwards in a loop, without recursion. The innermost list has no "k", so
    // GetSubList returns null there and depth ends as the number of levels.
    for (const PropList* level = deep.GetSubList("k"_u8); level != nullptr; level = level->GetSubList("k"_u8)) ++depth;
    EXPECT_EQ(depth, 4999);
    PropList again;
    // Shows that the writer can also produce a document of this depth and that its output stays
    // within the reader's limit.
    EXPECT_EQ(ReadPropMap(PropMapDocument(deep), again), xml::kXMLParseStatus_Success);

    PropList tooDeep;
    // One more level means two more open elements, 10002 in all, and the parse fails instead of
    // cutting the nesting short.
    EXPECT_EQ(ReadPropMap(nested(5000), tooDeep), xml::kXMLParseStatus_Failed);
}

}  // namespace
}  // namespace velmora::proplist
