/*
 * Checks PropList as a map from keys to typed values, from storing and replacing to removal and
 * writing. A table of probes, each joining a setter to the getter of the same type, drives the
 * type tests: every probe is tried against every other under one shared key. The remaining tests
 * build small lists by hand and look at key order, sublists, removal and very deep trees. Where a
 * version other than the current one matters, the list is read from a small document that states
 * it. Each test makes its own lists, so the tests can run in any order.
 */
#include "velmora/proplist/PropList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <vector>

#include "tests/support/PropMapDocuments.h"

namespace velmora::proplist {
namespace {

using namespace velmora::literals;

// One key for all probes, so that a second store meets the first value instead of lying beside it.
const UTF8String kKey = "k"_u8;

// One of the 21 types: how to store a value of it under kKey, and whether its getter finds that
// value. A getter that fails must leave its output as it was; a list getter appends.
struct TypeProbe {
    const char* mName;
    PropListPropertyType mType;
    std::function<void(PropList&)> mSet;
    std::function<bool(const PropList&)> mGet;
};

// inUntouched must differ from inValue, or a getter that returns false yet writes its output would
// go unnoticed. The lambdas capture by value because the probes outlive the arguments of this
// call.
template <class T>
TypeProbe Probe(const char* inName, PropListPropertyType inType, T inValue, T inUntouched) {
    return {inName, inType, [=](PropList& ioList) { ioList.SetValue(kKey, inValue); },
            [=](const PropList& inList) {
                T out = inUntouched;
                const bool found = inList.GetValue(kKey, out);
                EXPECT_EQ(out, found ? inValue : inUntouched) << inName;
                return found;
            }};
}

// The output starts with one element, so appending can be told from overwriting: for UInt16Array a
// hit must give 7, 1, 2 and a miss must leave 7 alone.
template <class T>
TypeProbe ListProbe(const char* inName, PropListPropertyType inType, std::list<T> inValues, T inAlreadyThere) {
    return {inName, inType, [=](PropList& ioList) { ioList.SetValue(kKey, inValues); },
            [=](const PropList& inList) {
                std::list<T> out{inAlreadyThere};
                const bool found = inList.GetValue(kKey, out);
                std::list<T> expected{inAlreadyThere};
                if (found) expected.insert(expected.end(), inValues.begin(), inValues.end());
                EXPECT_EQ(out, expected) << inName;
                return found;
            }};
}

// The numbers reach the ends of their types, such as 65535 and 4294967295, so a value kept in too
// few bits would show. The text "2.5" looks like a number on purpose: at the current version the
// number getters must still refuse it. A sublist has no SetValue form here, so its probe is
// written out by hand. The empty string in StringArray must come back as an element of its own.
std::vector<TypeProbe> AllTypes() {
    return {
        Probe("UnicodeString", kPropListPropertyType_UnicodeString, u"2.5"_u16, u"-"_u16),
        Probe("String", kPropListPropertyType_String, "text"_u8, "-"_u8),
        Probe("Bool", kPropListPropertyType_Bool, true, false),
        Probe<unsigned short>("UInt16", kPropListPropertyType_UInt16, 65535, 7),
        Probe<std::uint32_t>("UInt32", kPropListPropertyType_UInt32, 4294967295u, 7),
        Probe<std::int32_t>("Int32", kPropListPropertyType_Int32, -5, 7),
        Probe<long long>("Int64", kPropListPropertyType_Int64, std::numeric_limits<long long>::min(), 7),
        Probe<unsigned long long>("UInt64", kPropListPropertyType_UInt64, ~0ull, 7),
        Probe("Float", kPropListPropertyType_Float, 0.25f, 7.0f),
        Probe("Double", kPropListPropertyType_Double, 2.5, 7.0),
        {"PropList", kPropListPropertyType_PropList, [](PropList& ioList) { ioList.NewSubList(kKey); },
         [](const PropList& inList) { return inList.GetSubList(kKey) != nullptr; }},
        ListProbe("UnicodeStringArray", kPropListPropertyType_UnicodeStringArray, {u"a"_u16, u"b"_u16}, u"-"_u16),
        ListProbe("StringArray", kPropListPropertyType_StringArray, {"a"_u8, ""_u8}, "-"_u8),
        ListProbe("BoolArray", kPropListPropertyType_BoolArray, {true, false, true}, false),
        ListProbe<unsigned short>("UInt16Array", kPropListPropertyType_UInt16Array, {1, 2}, 7),
        ListProbe<std::uint32_t>("UInt32Array", kPropListPropertyType_UInt32Array, {1, 2}, 7),
        ListProbe<std::int32_t>("Int32Array", kPropListPropertyType_Int32Array, {-1, 2}, 7),
        ListProbe<long long>("Int64Array", kPropListPropertyType_Int64Array, {-1, 2}, 7),
        ListProbe<unsigned long long>("UInt64Array", kPropListPropertyType_UInt64Array, {1, 2}, 7),
        ListProbe<float>("FloatArray", kPropListPropertyType_FloatArray, {0.5f}, 7.0f),
        ListProbe<double>("DoubleArray", kPropListPropertyType_DoubleArray, {0.5, 1.5}, 7.0),
    };
}

TEST(PropListTest, OnlyTheGetterOfTheStoredTypeFindsIt) {
    const std::vector<TypeProbe> probes = AllTypes();
    // Guards the table: a type left out of it would otherwise go untested in silence.
    ASSERT_EQ(probes.size(), 21u);
    for (const TypeProbe& stored : probes) {
        SCOPED_TRACE(stored.mName);
        PropList list;
        stored.mSet(list);
        EXPECT_EQ(list.GetPropertyType(kKey), stored.mType);
        // Identity is judged by address, so both loops must take references into the same vector;
        // a copy would never equal its source. This makes 21 times 21 calls, and each one also
        // checks its output inside the probe.
        for (const TypeProbe& asked : probes) EXPECT_EQ(asked.mGet(list), &asked == &stored) << asked.mName;
    }
}

// Runs through all ordered pairs, a type followed by itself included.
TEST(PropListTest, SettingAnotherTypeReplacesTheValue) {
    const std::vector<TypeProbe> probes = AllTypes();
    for (const TypeProbe& first : probes) {
        for (const TypeProbe& second : probes) {
            SCOPED_TRACE(std::string(first.mName) + " then " + second.mName);
            PropList list;
            first.mSet(list);
            second.mSet(list);
            EXPECT_EQ(list.GetPropertyType(kKey), second.mType);
            EXPECT_TRUE(second.mGet(list));
            // Skipped for a pair of the same type, where the first getter is also the second and
            // must succeed.
            if (&first != &second) EXPECT_FALSE(first.mGet(list));
        }
    }
}

TEST(PropListTest, ListValuesAreReplacedWhole) {
    PropList list;
    list.SetValue(kKey, std::list<std::int32_t>{1, 2, 3});
    list.SetValue(kKey, std::list<std::int32_t>{9});
    std::list<std::int32_t> out;
    ASSERT_TRUE(list.GetValue(kKey, out));
    EXPECT_EQ(out, std::list<std::int32_t>{9});

    // An empty list is still a stored value with a type: it replaces the numbers, and its getter
    // returns true while appending nothing, so the output keeps its one element.
    list.SetValue(kKey, std::list<bool>{});
    EXPECT_EQ(list.GetPropertyType(kKey), kPropListPropertyType_BoolArray);
    std::list<bool> bools{true};
    EXPECT_TRUE(list.GetValue(kKey, bools));
    EXPECT_EQ(bools, std::list<bool>{true});
}

// On 64-bit Linux std::int64_t is long, which C++ treats as a type apart from the long long of the
// probes even though both have 64 bits. The values need that width: the first is -1099511627776,
// and the second is above the largest signed 64-bit number.
TEST(PropListTest, NativeLongIsTheSixtyFourBitType) {
    PropList list;
    list.SetValue("signed"_u8, std::int64_t{-1} << 40);
    list.SetValue("unsigned"_u8, std::uint64_t{1} << 63);
    EXPECT_EQ(list.GetPropertyType("signed"_u8), kPropListPropertyType_Int64);
    EXPECT_EQ(list.GetPropertyType("unsigned"_u8), kPropListPropertyType_UInt64);
    std::int64_t s = 0;
    std::uint64_t u = 0;
    EXPECT_TRUE(list.GetValue("signed"_u8, s));
    EXPECT_TRUE(list.GetValue("unsigned"_u8, u));
    EXPECT_EQ(s, std::int64_t{-1} << 40);
    EXPECT_EQ(u, std::uint64_t{1} << 63);
    EXPECT_FALSE(list.GetValue("missing"_u8, s));
}

TEST(PropListTest, KeysAreOrderedByUnsignedBytes) {
    PropList list;
    // The byte 0xC3 is negative as a signed char and would then sort before the letters; compared
    // as unsigned it comes after them. The empty key is first, and "a" comes before the longer
    // "ab".
    for (const UTF8String& key : {"B"_u8, "a"_u8, "\xC3\xA9"_u8, "ab"_u8, "A"_u8, ""_u8}) list.SetValue(key, true);
    std::list<UTF8String> names{"already"_u8};
    list.GetPropertyNames(names);
    EXPECT_EQ(names, (std::list<UTF8String>{"already"_u8, ""_u8, "A"_u8, "B"_u8, "a"_u8, "ab"_u8, "\xC3\xA9"_u8}));
}

// Keys after the last one go to the end without a search; every other key is still found.
TEST(PropListTest, KeysBeforeTheLastAreFoundAndReplaced) {
    PropList list;
    // Ascending keys, so each of these goes in at the end; the later calls then touch the middle,
    // the front, a gap and a place before all others.
    for (const UTF8String& key : {"b"_u8, "d"_u8, "f"_u8}) list.SetValue(key, true);
    list.SetValue("d"_u8, 4);
    list.SetValue("b"_u8, std::list<double>{2});
    PropList* nested = list.NewSubList("c"_u8);
    // Asking again for a sublist gives the existing one and adds no second entry.
    EXPECT_EQ(list.NewSubList("c"_u8), nested);
    list.SetValue("a"_u8, "first"_u8);
    std::list<UTF8String> names;
    list.GetPropertyNames(names);
    // Five names for eight storing calls: replaced keys were found again and not entered twice.
    EXPECT_EQ(names, (std::list<UTF8String>{"a"_u8, "b"_u8, "c"_u8, "d"_u8, "f"_u8}));
    EXPECT_EQ(list.GetPropertyType("b"_u8), kPropListPropertyType_DoubleArray);
    EXPECT_EQ(list.GetPropertyType("d"_u8), kPropListPropertyType_Int32);
    EXPECT_EQ(list.GetPropertyType("f"_u8), kPropListPropertyType_Bool);
}

TEST(PropListTest, SubListsAreReusedAndReplaceOtherTypes) {
    PropList list;
    list.SetValue(kKey, "text"_u8);
    EXPECT_EQ(list.GetSubList(kKey), nullptr);
    // NewSubList takes over a key that holds another type, whereas GetSubList just above gave null
    // for the text and left it there.
    PropList* nested = list.NewSubList(kKey);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(list.GetPropertyType(kKey), kPropListPropertyType_PropList);
    EXPECT_EQ(nested->GetVersion(), PropList::GetCurrentVersion());
    nested->SetValue("inner"_u8, 1);
    // The same pointer comes back with its contents kept, so NewSubList is no way to empty a
    // sublist.
    EXPECT_EQ(list.NewSubList(kKey), nested);
    EXPECT_EQ(list.GetSubList(kKey), nested);
    EXPECT_FALSE(nested->IsEmpty());
}

TEST(PropListTest, RemovingAndClearingDestroyValues) {
    PropList list;
    // Two sublists deep with a string at the bottom, so a single RemoveValue has a whole subtree
    // to destroy.
    list.NewSubList(kKey)->NewSubList(kKey)->SetValue(kKey, u"deep"_u16);
    list.SetValue("other"_u8, std::list<UTF8String>{"x"_u8});
    EXPECT_FALSE(list.RemoveValue("missing"_u8));
    EXPECT_TRUE(list.RemoveValue(kKey));
    // A key that is not in the list has the type None; the other key must outlive the removal.
    EXPECT_EQ(list.GetPropertyType(kKey), kPropListPropertyType_None);
    EXPECT_FALSE(list.IsEmpty());
    EXPECT_TRUE(list.RemoveValue("other"_u8));
    EXPECT_TRUE(list.IsEmpty());

    list.NewSubList(kKey)->SetValue(kKey, 1.0);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
}

// Only version 1 lets the double getter read a text. The number at the front counts: " 3.5kg"
// gives 3.5, and "abc" is found but gives 0. Versions 0, 2 and 4 refuse, and the output stays at
// -1, a value that none of the texts yields.
TEST(PropListTest, VersionOneReadsTextAsDouble) {
    struct Case {
        const char* mName;
        const char* mVersion;
        const char* mText;
        bool mFound;
        double mValue;
    };
    constexpr Case kCases[] = {
        {"VersionOneNumber", "1", "2.5", true, 2.5},
        {"VersionOneNotANumber", "1", "abc", true, 0.0},
        {"VersionOneLeadingNumber", "1", " 3.5kg", true, 3.5},
        {"VersionZero", "0", "2.5", false, -1.0},
        {"VersionTwo", "2", "2.5", false, -1.0},
        {"CurrentVersion", "4", "2.5", false, -1.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mName);
        PropList list;
        const std::string fragment = std::string("<prop.list>\n<prop.pair>\n<key>x</key>\n<ustring>") + c.mText +
                                     "</ustring>\n</prop.pair>\n</prop.list>\n";
        ASSERT_EQ(velmora::testing::ReadPropMap(velmora::testing::PropMapAround(fragment, c.mVersion), list),
                  xml::kXMLParseStatus_Success);
        double value = -1.0;
        EXPECT_EQ(list.GetValue("x"_u8, value), c.mFound);
        EXPECT_EQ(value, c.mValue);
        // The conversion belongs to the plain double getter; float and a list of doubles still ask
        // for their own stored type.
        float single = -1.0f;
        EXPECT_FALSE(list.GetValue("x"_u8, single));
        std::list<double> values;
        EXPECT_FALSE(list.GetValue("x"_u8, values));
        // Clear removes the values but keeps the version the document gave.
        list.Clear();
        EXPECT_EQ(list.GetVersion(), std::stoi(c.mVersion));
    }
}

TEST(PropListTest, DeepTreesAreWrittenAndDestroyedWithoutRecursion) {
    // Far deeper than any parsed document may be: the writer and the destructor walk the tree
    // from the heap, so the depth costs no stack.
    constexpr int kDepth = 100000;
    // Held by pointer so that the destruction happens at the reset below, as a step of the test.
    auto list = std::make_unique<PropList>();
    PropList* level = list.get();
    for (int i = 0; i < kDepth; ++i) level = level->NewSubList(kKey);
    level->SetValue(kKey, true);
    std::string expected;
    // One round more than kDepth, because the outermost list is not counted by the loop that
    // nests: 100001 lists are opened. The text after it closes the innermost pair, then 100000
    // lists each with the pair around it, then the outermost list.
    for (int i = 0; i <= kDepth; ++i) expected += "<prop.list>\n<prop.pair>\n<key>k</key>\n";
    expected += "<true/>\n</prop.pair>\n";
    for (int i = 0; i < kDepth; ++i) expected += "</prop.list>\n</prop.pair>\n";
    expected += "</prop.list>\n";
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings on a mismatch, and
    // each holds over six million characters.
    EXPECT_TRUE(velmora::testing::PropMapFragment(*list) == expected);
    list.reset();
}

}  // namespace
}  // namespace velmora::proplist
