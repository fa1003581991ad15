#include "text/src/CaseMap.h"

#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace velmora::utility::impl {
namespace {

using testing::Hex;
using testing::Units;

// The keys as ranges of consecutive code points.
constexpr std::pair<unsigned short, unsigned short> kKeyRanges[] = {
    {0x0041, 0x005A}, {0x0061, 0x007A}, {0x00B5, 0x00B5}, {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x0137},
    {0x0139, 0x017F}, {0x0181, 0x018C}, {0x018E, 0x0199}, {0x019C, 0x019D}, {0x019F, 0x01A9}, {0x01AC, 0x01B9},
    {0x01BC, 0x01BD}, {0x01BF, 0x01BF}, {0x01C4, 0x021F}, {0x0222, 0x0233}, {0x0253, 0x0254}, {0x0256, 0x0257},
    {0x0259, 0x0259}, {0x025B, 0x025B}, {0x0260, 0x0260}, {0x0263, 0x0263}, {0x0268, 0x0269}, {0x026F, 0x026F},
    {0x0272, 0x0272}, {0x0275, 0x0275}, {0x0280, 0x0280}, {0x0283, 0x0283}, {0x0288, 0x0288}, {0x028A, 0x028B},
    {0x0292, 0x0292}, {0x0345, 0x0345}, {0x0386, 0x0386}, {0x0388, 0x038A}, {0x038C, 0x038C}, {0x038E, 0x03A1},
    {0x03A3, 0x03CE}, {0x03D0, 0x03D1}, {0x03D5, 0x03D6}, {0x03DA, 0x03F2}, {0x0400, 0x0481}, {0x048C, 0x04BF},
    {0x04C1, 0x04C4}, {0x04C7, 0x04C8}, {0x04CB, 0x04CC}, {0x04D0, 0x04F5}, {0x04F8, 0x04F9}, {0x0531, 0x0556},
    {0x0561, 0x0587}, {0x1E00, 0x1E9B}, {0x1EA0, 0x1EF9}, {0x1F00, 0x1F15}, {0x1F18, 0x1F1D}, {0x1F20, 0x1F45},
    {0x1F48, 0x1F4D}, {0x1F50, 0x1F57}, {0x1F59, 0x1F59}, {0x1F5B, 0x1F5B}, {0x1F5D, 0x1F5D}, {0x1F5F, 0x1F7D},
    {0x1F80, 0x1FB4}, {0x1FB6, 0x1FBC}, {0x1FBE, 0x1FBE}, {0x1FC2, 0x1FC4}, {0x1FC6, 0x1FCC}, {0x1FD0, 0x1FD3},
    {0x1FD6, 0x1FDB}, {0x1FE0, 0x1FEC}, {0x1FF2, 0x1FF4}, {0x1FF6, 0x1FFC}, {0x2126, 0x2126}, {0x212A, 0x212B},
    {0x2160, 0x217F}, {0x24B6, 0x24E9}, {0xFB00, 0xFB06}, {0xFB13, 0xFB17}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A},
};

TEST(CaseMapTest, HoldsExactlyTheKeyRanges) {
    const CaseMap& map = GetCaseMap();
    EXPECT_TRUE(IsCaseMapFilled());
    ASSERT_EQ(std::size(kKeyRanges), 78u);
    std::vector<std::pair<unsigned short, unsigned short>> ranges;
    for (const auto& [key, entry] : map.mEntries) {
        if (!ranges.empty() && ranges.back().second + 1 == key)
            ranges.back().second = key;
        else
            ranges.emplace_back(key, key);
    }
    EXPECT_EQ(map.mEntries.size(), 1446u);
    EXPECT_EQ(ranges, std::vector(std::begin(kKeyRanges), std::end(kKeyRanges)));
}

TEST(CaseMapTest, EntriesHaveTheirShapes) {
    int lowerIsKey = 0, upperIsKey = 0, foldIsKey = 0;
    int byUpperLength[4] = {};
    for (const auto& [key, entry] : GetCaseMap().mEntries) {
        SCOPED_TRACE(key);
        const UTF16String self(1, key);
        lowerIsKey += entry.mLower == self;
        upperIsKey += entry.mUpper == self;
        foldIsKey += entry.mFold == self;
        ASSERT_EQ(entry.mLower.size(), 1u);
        ASSERT_GE(entry.mUpper.size(), 1u);
        ASSERT_LE(entry.mUpper.size(), 3u);
        ASSERT_EQ(entry.mFold.size(), entry.mUpper.size());
        ++byUpperLength[entry.mUpper.size()];
    }
    EXPECT_EQ(lowerIsKey, 750);
    EXPECT_EQ(upperIsKey, 665);
    EXPECT_EQ(foldIsKey, 661);
    EXPECT_EQ(byUpperLength[1], 1344);
    EXPECT_EQ(byUpperLength[2], 86);
    EXPECT_EQ(byUpperLength[3], 16);
}

// Fold is upper with each unit lowered, except where the table deliberately departs from
// current Unicode: the four sigmas.
TEST(CaseMapTest, FoldIsTheLoweredUpperExceptForTheSigmas) {
    const auto& entries = GetCaseMap().mEntries;
    for (const auto& [key, entry] : entries) {
        SCOPED_TRACE(key);
        if (key == 0x03A3 || key == 0x03C2 || key == 0x03C3 || key == 0x03F2) {
            EXPECT_EQ(Hex(entry.mFold), Hex(Units({0x03C2})));
            continue;
        }
        UTF16String lowered;
        for (unsigned short unit : entry.mUpper) {
            const auto found = entries.find(unit);
            lowered += found == entries.end() ? UTF16String(1, unit) : found->second.mLower;
        }
        EXPECT_EQ(Hex(entry.mFold), Hex(lowered));
    }
}

TEST(CaseMapTest, FindReachesExactlyTheEntries) {
    const CaseMap& map = GetCaseMap();
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        const auto found = map.mEntries.find(static_cast<unsigned short>(unit));
        const CaseEntry* expected = found == map.mEntries.end() ? nullptr : &found->second;
        ASSERT_EQ(map.Find(static_cast<unsigned short>(unit)), expected) << std::hex << unit;
    }
}

TEST(CaseMapTest, RefillingAHalfFilledMapKeepsEachKeyOnce) {
    CaseMap map;
    map.mEntries[0x0041] = CaseEntry(Units({0x7A}), Units({0x7A}), Units({0x7A}));
    map.mEntries[0xFF5A] = CaseEntry();
    FillCaseMap(map);
    EXPECT_TRUE(map.mFilledB.load());
    EXPECT_EQ(map.mEntries.size(), 1446u);
    EXPECT_EQ(Hex(map.mEntries.at(0x0041).mLower), Hex(Units({0x61})));
    EXPECT_EQ(Hex(map.mEntries.at(0xFF5A).mUpper), Hex(Units({0xFF3A})));
    EXPECT_EQ(map.Find(0x0041), &map.mEntries.at(0x0041));
}

}  // namespace
}  // namespace velmora::utility::impl

namespace velmora::utility::impl {
namespace {

// The block path holds ranges and offsets of its own; every unit, in blocks of its neighbours,
// of its own and beside a growing mapping, must give what one lookup per unit gives.
TEST(CaseMapTest, BlocksMapAsOneLookupPerUnit) {
    UTF16String neighbours;
    UTF16String alone;
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        neighbours.push_back(static_cast<unsigned short>(unit));
        alone.append(8, static_cast<unsigned short>(unit));
    }
    // Sharp s grows in upper case and folding, so each text is also measured and written after it.
    UTF16String grown = Units({0xDF});
    grown += neighbours;
    UTF16String shifted = neighbours.substr(3);  // blocks that start at other units
    const std::pair<const char*, UTF16String CaseEntry::*> members[] = {
        {"lower", &CaseEntry::mLower}, {"upper", &CaseEntry::mUpper}, {"fold", &CaseEntry::mFold}};
    for (const auto& [name, member] : members) {
        SCOPED_TRACE(name);
        for (const UTF16String* text : {&neighbours, &alone, &grown, &shifted}) {
            const UTF16String expected = ConvertCasePortable(*text, member);
            EXPECT_TRUE(ConvertCaseOn(*text, member, false) == expected);
            if (HasWideCaseBlocks()) EXPECT_TRUE(ConvertCaseOn(*text, member, true) == expected);
        }
    }
}

// A sharp s grows in upper case and folding; once a text has grown, each block holding one is
// written with the two units in place. One at every lane, among letters that move, letters that
// do not and units without a key.
TEST(CaseMapTest, ASharpSAtEveryLaneMapsAsOneLookupPerUnit) {
    const UTF16String base =
        Units({0xDF, 'A',    'b', 0xC0, 0xE9, 0x4E2D, 0xD83D, 0xDE00, '1',    ' ', 'Z',  0xDE,
               0xFE, 0x3002, 'q', 0xC6, 'x',  'y',    0xF8,   'W',    0x2014, 'k', 0xD7, 0xF7});
    for (std::size_t at = 1; at < base.size(); ++at) {
        SCOPED_TRACE(at);
        UTF16String text = base;
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), 0xDF);
        for (UTF16String CaseEntry::*member : {&CaseEntry::mUpper, &CaseEntry::mFold}) {
            const UTF16String expected = ConvertCasePortable(text, member);
            EXPECT_TRUE(ConvertCaseOn(text, member, false) == expected);
            if (HasWideCaseBlocks()) EXPECT_TRUE(ConvertCaseOn(text, member, true) == expected);
        }
    }
}

// The same in a block that starts right after a grown one, so that the block is taken whole: one
// sharp s at every lane, with the block ending the text or followed by more.
TEST(CaseMapTest, ASharpSAtEveryLaneOfAWholeBlockMapsAsOneLookupPerUnit) {
    const UTF16String lead =
        Units({0xDF, 'A', 'b', 0xC0, 0xE9, 0x4E2D, '1', ' ', 'Z', 0xDE, 0xFE, 0x3002, 'q', 0xC6, 'x', 0xF8});
    const UTF16String block = Units(
        {'A', 'b', 0xC0, 0xE9, 0x4E2D, 0xD83D, 0xDE00, '1', ' ', 'Z', 0xDE, 0xFE, 0x3002, 'q', 0xC6, 0x2014});
    for (std::size_t lane = 0; lane < block.size(); ++lane) {
        SCOPED_TRACE(lane);
        UTF16String grown = block;
        grown[lane] = 0xDF;
        for (const UTF16String& tail : {UTF16String(), Units({'y', 0xD7})}) {
            const UTF16String text = lead + grown + tail;
            for (UTF16String CaseEntry::*member : {&CaseEntry::mUpper, &CaseEntry::mFold}) {
                const UTF16String expected = ConvertCasePortable(text, member);
                EXPECT_TRUE(ConvertCaseOn(text, member, false) == expected);
                if (HasWideCaseBlocks()) EXPECT_TRUE(ConvertCaseOn(text, member, true) == expected);
            }
        }
    }
}

}  // namespace
}  // namespace velmora::utility::impl
