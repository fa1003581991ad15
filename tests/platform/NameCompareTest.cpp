#include "platform/NameCompare.h"

#include "tests/support/StringPrinters.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace velmora::platform {
namespace {

int Compare(std::initializer_list<unsigned short> inLeft, std::initializer_list<unsigned short> inRight) {
    return CompareFoldedNames(UTF16String(inLeft), UTF16String(inRight));
}

struct Mapping {
    unsigned short mCode;
    std::string mDecomposition;  // as UnicodeData.txt writes it: "<wide> 0041", "30AB 3099"
};

// The BMP code points that have a decomposition, from the Unicode Character Database.
std::vector<Mapping> Decompositions() {
    std::vector<Mapping> mappings;
    std::ifstream data("/usr/share/unicode/UnicodeData.txt");
    for (std::string line; std::getline(data, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ';');) fields.push_back(field);
        if (fields.size() < 6 || fields[5].empty() || fields[0].size() > 4) continue;
        mappings.push_back({static_cast<unsigned short>(std::stoul(fields[0], nullptr, 16)), fields[5]});
    }
    return mappings;
}

unsigned short Hex(const std::string& inText) {
    return static_cast<unsigned short>(std::stoul(inText, nullptr, 16));
}

TEST(NameCompareTest, EveryWidthVariantEqualsItsCounterpart) {
    const std::vector<Mapping> mappings = Decompositions();
    if (mappings.empty()) GTEST_SKIP() << "no Unicode data (Debian package unicode-data)";
    int checked = 0;
    for (const Mapping& m : mappings) {
        const std::string& d = m.mDecomposition;
        if (d.rfind("<wide> ", 0) != 0 && d.rfind("<narrow> ", 0) != 0) continue;
        EXPECT_EQ(Compare({'x', m.mCode}, {'x', Hex(d.substr(d.find(' ') + 1))}), 0) << std::hex << m.mCode;
        ++checked;
    }
    EXPECT_GT(checked, 200);
}

// A half-width mark after a kana merges exactly where the database composes that kana and mark.
TEST(NameCompareTest, HalfWidthMarksMergeExactlyWhereKanaCompose) {
    const std::vector<Mapping> mappings = Decompositions();
    if (mappings.empty()) GTEST_SKIP() << "no Unicode data (Debian package unicode-data)";
    std::set<std::pair<unsigned short, unsigned short>> composing;  // (kana, mark)
    for (const Mapping& m : mappings) {
        const std::string& d = m.mDecomposition;
        if (d.size() != 9 || d[4] != ' ') continue;
        const unsigned short kana = Hex(d.substr(0, 4));
        const unsigned short mark = Hex(d.substr(5));
        if ((mark != 0x3099 && mark != 0x309A) || kana < 0x3041 || kana > 0x30FF) continue;
        composing.insert({kana, mark});
        const unsigned short halfWidthMark = mark == 0x3099 ? 0xFF9E : 0xFF9F;
        EXPECT_EQ(Compare({kana, halfWidthMark}, {m.mCode}), 0) << std::hex << m.mCode;
    }
    EXPECT_GT(composing.size(), 40u);
    for (unsigned short kana = 0x30A1; kana <= 0x30FF; ++kana) {
        for (const unsigned short mark : {0x3099, 0x309A}) {
            if (composing.count({kana, static_cast<unsigned short>(mark)}) != 0) continue;
            const unsigned short halfWidthMark = mark == 0x3099 ? 0xFF9E : 0xFF9F;
            EXPECT_EQ(Compare({kana, halfWidthMark}, {kana, static_cast<unsigned short>(mark)}), 0)
                << std::hex << kana << " must not merge";
        }
    }
}

TEST(NameCompareTest, EveryHiraganaEqualsItsKatakana) {
    for (unsigned short hiragana = 0x3041; hiragana <= 0x3096; ++hiragana)
        EXPECT_EQ(Compare({hiragana}, {static_cast<unsigned short>(hiragana + 0x60)}), 0)
            << std::hex << hiragana;
    EXPECT_EQ(Compare({0x309D, 0x309E}, {0x30FD, 0x30FE}), 0);
}

TEST(NameCompareTest, HalfWidthMarksMergeOnlyIntoKanaThatTakeThem) {
    // KA + voiced mark is GA; HA + semi-voiced mark is PA; KA takes no semi-voiced mark.
    EXPECT_EQ(Compare({0xFF76, 0xFF9E}, {0x30AC}), 0);
    EXPECT_EQ(Compare({0x30CF, 0xFF9F}, {0x30D1}), 0);
    EXPECT_EQ(Compare({0xFF76, 0xFF9F}, {0x30AB, 0x309A}), 0);
    EXPECT_NE(Compare({0xFF76, 0xFF9F}, {0x30AC}), 0);
    EXPECT_EQ(Compare({0xFF9E}, {0x3099}), 0);  // a mark with nothing before it stays a mark
    // A real pair is not split by the order: U+10000 sorts after every BMP unit.
    EXPECT_EQ(Compare({0xD800, 0xDC00}, {0xFFFF}), 1);
}

}  // namespace
}  // namespace velmora::platform
