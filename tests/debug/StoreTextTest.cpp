// The text forms of the trace store and the debug store, parsed and written without files.
#include "debug/src/StoreText.h"

#include "velmora/proplist/PropList.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace velmora::debug::impl {
namespace {

using namespace std::string_literals;

using Category = std::tuple<std::string, bool, std::int32_t>;
using Entry = std::pair<std::string, std::string>;

// The length is passed along, so NUL bytes inside the text survive; the cast is needed because
// UTF8String holds unsigned chars.
UTF8String U8(std::string_view inText) {
    return UTF8String(reinterpret_cast<const unsigned char*>(inText.data()), inText.size());
}

std::string Narrow(const UTF8String& inText) { return std::string(inText.begin(), inText.end()); }

std::vector<Category> Categories(const proplist::PropList& inStore) {
    std::list<UTF8String> names;
    inStore.GetPropertyNames(names);
    std::vector<Category> result;
    for (const UTF8String& name : names) {
        const proplist::PropList* entry = inStore.GetSubList(name);
        bool enabled = false;
        // No expected category has this volume, so one that was never read cannot pass for a
        // stored value.
        std::int32_t volume = -99;
        EXPECT_NE(entry, nullptr);
        // EXPECT_NE only records the failure and runs on, so the null entry has to be skipped
        // before it is used.
        if (entry == nullptr) continue;
        EXPECT_TRUE(entry->GetValue(U8(kEnabledKey), enabled));
        EXPECT_TRUE(entry->GetValue(U8(kVolumeKey), volume));
        result.emplace_back(Narrow(name), enabled, volume);
    }
    return result;
}

// The result follows the store's name order, not the order of the lines. A value that cannot be
// read as text fails the expectation and is listed as empty.
std::vector<Entry> Entries(const proplist::PropList& inStore) {
    std::list<UTF8String> keys;
    inStore.GetPropertyNames(keys);
    std::vector<Entry> result;
    for (const UTF8String& key : keys) {
        UTF8String value;
        EXPECT_TRUE(inStore.GetValue(key, value));
        result.emplace_back(Narrow(key), Narrow(value));
    }
    return result;
}

TEST(StoreTextTest, NumbersReadAsAStreamReadsALong) {
    struct Case {
        const char* mText;
        std::int32_t mValue;
    };
    // Leading blanks and one sign are accepted, then digits up to the first other character:
    // "12abc" gives 12 and "0x10" gives 0. A number beyond 32 bits gives 0, not the nearest limit.
    // The minimum is written as a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {"", 0},           {"abc", 0},          {"7", 7},
        {" \t7", 7},       {"-7", -7},          {"+7", 7},
        {"7\r", 7},        {"12abc", 12},       {"0x10", 0},
        {"- 5", 0},        {"-", 0},            {"007", 7},
        {"2147483647", 2147483647},             {"-2147483648", -2147483647 - 1},
        {"2147483648", 0}, {"-2147483649", 0},  {"99999999999999999999999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mText);
        EXPECT_EQ(ParseStoreNumber(c.mText), c.mValue);
    }
}

TEST(StoreTextTest, TraceStoreLinesAndHandEdits) {
    struct Case {
        const char* mName;
        std::string mText;
        std::vector<Category> mExpected;
    };
    // A line needs two tabs to count, so "B\t1" is dropped while "X\t1\t" is kept with volume 0.
    // The enabled field is read as a number and must be 1: "1abc" enables, "2" does not. The
    // volume field runs to the line's end, and its number stops at a CR or a further tab. Names
    // come back in byte order, so the one starting with NUL precedes "Gr". That text needs the s
    // suffix to keep its NUL, and the split literal keeps the 'e' out of the hex escape.
    const Case cases[] = {
        {"Empty", "", {}},
        {"CRLF", "A\t1\t5\r\nB\t0\t3\r\n", {{"A", true, 5}, {"B", false, 3}}},
        {"LastLineWithoutLF", "A\t1\t5\nX\t0\t7", {{"A", true, 5}, {"X", false, 7}}},
        {"OnlyOneEnables", "X\t2\t7\n", {{"X", false, 7}}},
        {"VolumeNotANumber", "X\t1\tabc\n", {{"X", true, 0}}},
        {"NegativeVolume", "X\t1\t-3\r\n", {{"X", true, -3}}},
        {"EmptyVolume", "X\t1\t\n", {{"X", true, 0}}},
        {"NumbersWithBlanksAndTails", "X\t 1\t 4x\n", {{"X", true, 4}}},
        {"EnabledWithTail", "X\t1abc\t4\n", {{"X", true, 4}}},
        {"VolumeBeyond32Bits", "X\t1\t99999999999\n", {{"X", true, 0}}},
        {"UnfinishedLastLine", "A\t1\t5\nB\t1", {{"A", true, 5}}},
        {"NameOnly", "A", {}},
        {"LineWithoutTabsSkipped", "junk\nX\t1\t5\n", {{"X", true, 5}}},
        {"ExtraTabsInTheVolume", "X\t1\t5\textra\n", {{"X", true, 5}}},
        {"LaterLineWins", "X\t1\t5\nX\t0\t2\n", {{"X", false, 2}}},
        {"NameBytesKept", "Gr\xC3\xBC\xC3\x9F" "e mit Blanks\t1\t5\n\0nul\t1\t1\n"s,
         {{std::string("\0nul", 4), true, 1}, {"Gr\xC3\xBC\xC3\x9F" "e mit Blanks", true, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        proplist::PropList store;
        ParseTraceStoreText(c.mText, store);
        EXPECT_EQ(Categories(store), c.mExpected);
    }
}

TEST(StoreTextTest, TraceStoreWritesEveryWritableNameInOrder) {
    proplist::PropList store;
    ParseTraceStoreText("Master\t1\t10\nA\t1\t5\nneg\t0\t-2147483648\n", store);
    // Such names can get into a store only directly, not through the parser. Written out, a tab
    // would shift the fields and a line end would break the line, so the writer leaves these
    // entries out.
    for (const char* broken : {"a\tb", "c\rd", "e\nf"}) {
        proplist::PropList* entry = store.NewSubList(U8(broken));
        entry->SetValue(U8(kEnabledKey), true);
        entry->SetValue(U8(kVolumeKey), std::int32_t{1});
    }
    // A plain value at the top level has no enabled flag or volume, and the writer must pass over
    // it.
    store.SetValue(U8("not a sub-list"), U8("x"));

    const UTF8String text = TraceStoreText(store);
    // The order is by byte, so capitals come before small letters: "A", "Master", "neg".
    EXPECT_EQ(Narrow(text), "A\t1\t5\nMaster\t1\t10\nneg\t0\t-2147483648\n");
    proplist::PropList again;
    ParseTraceStoreText(Narrow(text), again);
    EXPECT_EQ(Categories(again), (std::vector<Category>{{"A", true, 5}, {"Master", true, 10}, {"neg", false, -2147483647 - 1}}));
}

TEST(StoreTextTest, DebugStoreLinesAndHandEdits) {
    struct Case {
        const char* mName;
        std::string mText;
        std::vector<Entry> mExpected;
    };
    // The first tab ends the key and everything after it is the value, further tabs included.
    // Exactly one CR is taken off the line's end, even if no LF follows: "v\r\r\n" leaves "v\r".
    // An empty key is a valid entry, but a line without a tab is none.
    const Case cases[] = {
        {"Empty", "", {}},
        {"LF", "a\t1\nb\t2\n", {{"a", "1"}, {"b", "2"}}},
        {"CRLFNotInValues", "a\t1\r\nb\t2\r\n", {{"a", "1"}, {"b", "2"}}},
        {"OnlyOneCRStripped", "a\tv\r\r\n", {{"a", "v\r"}}},
        {"LastLineWithoutLF", "a\t1\nb\t2", {{"a", "1"}, {"b", "2"}}},
        {"LastLineWithoutLFLosesItsCR", "a\t1\r", {{"a", "1"}}},
        {"TabsInValues", "a\tx\ty\n", {{"a", "x\ty"}}},
        {"LineWithoutTabSkipped", "junk\na\t1\n", {{"a", "1"}}},
        {"LoneCRsKept", "a\rb\tc\rd\r\n", {{"a\rb", "c\rd"}}},
        {"EmptyKeyAndValue", "\tv\nk\t\n", {{"", "v"}, {"k", ""}}},
        {"KeyWithoutTabAtTheEnd", "a\t1\njunk", {{"a", "1"}}},
        {"LaterLineWins", "a\t1\na\t2\n", {{"a", "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        proplist::PropList store;
        ParseDebugStoreText(c.mText, store);
        EXPECT_EQ(Entries(store), c.mExpected);
    }
}

// Lines a hand edit leaves in a store that are no entry; each must cost only its own line.
struct Junk {
    const char* mName;
    std::string mLine;
};
// The NUL lines are built with explicit lengths, as a plain literal would end at the NUL. The last
// one has a single tab: too few for a trace line, but enough for a debug entry.
const Junk kJunk[] = {
    {"EmptyLine", ""},
    {"BlankLine", " "},
    {"NoTab", "# note"},
    {"OneField", "only\tone"},
    {"Nul", std::string(1, '\0')},
    {"NulAndTab", std::string("\0\t", 2)},
};

// inGood's lines with inJunk before them, between the first two and after them, with line
// ends inEnd (the junk after them without a line end, as an editor may leave the last line).
std::vector<std::pair<std::string, std::string>> Around(const std::vector<std::string>& inGood,
                                                        const std::string& inJunk, const char* inEnd) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const char* where : {"Before", "Between", "After", "AfterWithoutEnd", "Everywhere"}) {
        const std::string w = where;
        std::string text;
        if (w == "Before" || w == "Everywhere") text += inJunk + inEnd;
        for (std::size_t i = 0; i < inGood.size(); ++i) {
            // Two junk lines in a row go in here, so a parser that recovers after one but not
            // after a second is caught. With good lines A and B, junk j and LF, "Everywhere" gives
            // "j\nA\nj\nj\nB\nj\n".
            if (i == 1 && (w == "Between" || w == "Everywhere")) text += inJunk + inEnd + inJunk + inEnd;
            text += inGood[i] + inEnd;
        }
        if (w == "After" || w == "Everywhere") text += inJunk + inEnd;
        if (w == "AfterWithoutEnd") text += inJunk;
        texts.emplace_back(w, text);
    }
    return texts;
}

TEST(StoreTextTest, AnUnreadableLineCostsOnlyItself) {
    // The good lines are already in name order and writable, so the written store must equal them
    // exactly. The writer ends lines with LF whichever line end was read, hence one expected text
    // for both.
    const std::vector<std::string> traceLines = {"A\t1\t5", "Y\t0\t3"};
    const std::vector<std::string> debugLines = {"a\tone", "y\tv\tw"};
    for (const Junk& junk : kJunk) {
        for (const char* end : {"\n", "\r\n"}) {
            for (const auto& [where, text] : Around(traceLines, junk.mLine, end)) {
                SCOPED_TRACE(std::string("trace ") + junk.mName + " " + where + (end[0] == '\r' ? " CRLF" : " LF"));
                proplist::PropList store;
                ParseTraceStoreText(text, store);
                EXPECT_EQ(Narrow(TraceStoreText(store)), "A\t1\t5\nY\t0\t3\n");
            }
            // NUL and a tab make a valid debug entry with an empty value, so the store would
            // rightly hold a third line.
            if (junk.mLine.find('\t') != std::string::npos) continue;  // a debug entry
            for (const auto& [where, text] : Around(debugLines, junk.mLine, end)) {
                SCOPED_TRACE(std::string("debug ") + junk.mName + " " + where + (end[0] == '\r' ? " CRLF" : " LF"));
                proplist::PropList store;
                ParseDebugStoreText(text, store);
                EXPECT_EQ(Narrow(DebugStoreText(store)), "a\tone\ny\tv\tw\n");
            }
        }
    }
}

TEST(StoreTextTest, DebugStoreWritesKeysInOrder) {
    proplist::PropList store;
    EXPECT_EQ(Narrow(DebugStoreText(store)), "");
    store.SetValue(U8("b"), U8("2"));
    store.SetValue(U8("a"), U8("1"));
    // The value is a number, not text. Its key is still written, but with nothing after the tab.
    store.SetValue(U8("n"), 5);
    EXPECT_EQ(Narrow(DebugStoreText(store)), "a\t1\nb\t2\nn\t\n");

    // Entries that would read back as others are left out; lone CRs read back as written.
    store.SetValue(U8("k"), U8("a\nevil\tinjected"));
    store.SetValue(U8("t\tab"), U8("v"));
    store.SetValue(U8("l\nf"), U8("v"));
    store.SetValue(U8("c\rr"), U8("v\r"));
    const UTF8String text = DebugStoreText(store);
    EXPECT_EQ(Narrow(text), "a\t1\nb\t2\nc\rr\tv\r\nn\t\n");
    std::string onDisk;
    // This puts CRLF in place of each LF, as in the stored file. It matters for "v\r": the line
    // ends in "\r\r\n", the parser takes one CR off, and the value keeps its own. With bare LF
    // that CR would be lost.
    for (const char c : Narrow(text)) onDisk += c == '\n' ? std::string("\r\n") : std::string(1, c);
    proplist::PropList again;
    ParseDebugStoreText(onDisk, again);
    // "n" returns as an empty text, so the number 5 does not survive the round trip.
    EXPECT_EQ(Entries(again), (std::vector<Entry>{{"a", "1"}, {"b", "2"}, {"c\rr", "v\r"}, {"n", ""}}));
}

}  // namespace
}  // namespace velmora::debug::impl
