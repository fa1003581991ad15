/*
 * The _u16 and _u8 literals and the string types they build are checked for unsigned code units,
 * sizes that count units and not characters, and storage that can grow and shrink.
 */
#include "velmora/UTFString.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(UTFStringTest, LiteralsKeepEveryUnit) {
    const UTF16String text = u"Gr\u00FC\u00DFe \U0001F600"_u16;
    // Five letters and a space make six units; U+1F600 lies above U+FFFF and takes a surrogate
    // pair.
    ASSERT_EQ(text.size(), 8u);
    EXPECT_EQ(text[2], 0x00FC);
    EXPECT_EQ(text[6], 0xD83D);
    EXPECT_EQ(text[7], 0xDE00);

    const UTF8String bytes = u8"\u00E9"_u8;
    ASSERT_EQ(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xC3);
    EXPECT_EQ(bytes[1], 0xA9);
}

TEST(UTFStringTest, UnitsCompareUnsigned) {
    EXPECT_LT(u"a"_u16, u"\uFFFF"_u16);
    // As a signed char 0xC3 would be negative and sort before 'a'.
    EXPECT_LT("a"_u8, "\xC3"_u8);
}

TEST(UTFStringTest, GrowsAndFreesAcrossTheModuleBoundary) {
    UTF16String wide;
    UTF8String narrow;
    for (int i = 0; i < 10000; ++i) {
        wide.push_back(static_cast<unsigned short>('a' + i % 26));
        narrow.push_back(static_cast<unsigned char>('a' + i % 26));
    }
    EXPECT_EQ(wide.size(), 10000u);
    EXPECT_EQ(narrow.size(), 10000u);
    wide.shrink_to_fit();
    wide.clear();
    wide.shrink_to_fit();
    EXPECT_TRUE(wide.empty());
}

}  // namespace
}  // namespace velmora
