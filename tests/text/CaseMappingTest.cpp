/*
 * Pins the public case conversions to exact 16-bit units: first the functions that return a new
 * string, then the ones that rewrite their argument. Inputs and expectations are built from
 * numbers with Units, and both sides go through Hex before comparison, so a failure prints the
 * differing units, zeros and surrogates included.
 */
#include "velmora/utility/CaseMapping.h"

#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

namespace velmora::utility {
namespace {

using testing::Hex;
using testing::Units;

// One input with its three expected results. The last four fields share a type and are filled by
// position, so a row with lower and upper swapped still compiles. Fold has its own field because
// it can't be derived from lower: 0x00B5 lowers to itself but folds to 0x03BC.
struct CaseCase {
    const char* mName;
    UTF16String mText;
    UTF16String mLower;
    UTF16String mUpper;
    UTF16String mFold;
};

TEST(CaseMappingTest, MapsEachUnitByTheTable) {
    // Expected lengths may differ from the input's: the six units with 0xDF in fifth place stay
    // six in lower case but become seven in upper case and folding, as 0xDF turns into two units.
    // Conversions need not reverse either: 0x0131 goes up to 0x0049, which comes down to 0x0069.
    const CaseCase cases[] = {
        {"Empty", Units({}), Units({}), Units({}), Units({})},
        {"SharpSGrowsInUpperAndFold", Units({0x53, 0x74, 0x72, 0x61, 0xDF, 0x65}),
         Units({0x73, 0x74, 0x72, 0x61, 0xDF, 0x65}), Units({0x53, 0x54, 0x52, 0x41, 0x53, 0x53, 0x45}),
         Units({0x73, 0x74, 0x72, 0x61, 0x73, 0x73, 0x65})},
        {"NoFinalSigmaRule", Units({0x03A3, 0x0391, 0x03A3}), Units({0x03C3, 0x03B1, 0x03C3}),
         Units({0x03A3, 0x0391, 0x03A3}), Units({0x03C2, 0x03B1, 0x03C2})},
        {"SmallSigma", Units({0x03C3}), Units({0x03C3}), Units({0x03A3}), Units({0x03C2})},
        {"FinalSigma", Units({0x03C2}), Units({0x03C2}), Units({0x03A3}), Units({0x03C2})},
        {"LunateSigma", Units({0x03F2}), Units({0x03F2}), Units({0x03A3}), Units({0x03C2})},
        {"CapitalIWithDot", Units({0x0130}), Units({0x0069}), Units({0x0130}), Units({0x0069})},
        {"DotlessI", Units({0x0131}), Units({0x0131}), Units({0x0049}), Units({0x0069})},
        {"CapitalI", Units({0x0049}), Units({0x0069}), Units({0x0049}), Units({0x0069})},
        {"MicroSign", Units({0x00B5}), Units({0x00B5}), Units({0x039C}), Units({0x03BC})},
        {"LongS", Units({0x017F}), Units({0x017F}), Units({0x0053}), Units({0x0073})},
        {"TitlecaseDz", Units({0x01C5}), Units({0x01C6}), Units({0x01C4}), Units({0x01C6})},
        {"Ypogegrammeni", Units({0x0345}), Units({0x0345}), Units({0x0399}), Units({0x03B9})},
        {"IotaWithDialytikaAndTonos", Units({0x0390}), Units({0x0390}), Units({0x0399, 0x0308, 0x0301}),
         Units({0x03B9, 0x0308, 0x0301})},
        {"LongSWithDot", Units({0x1E9B}), Units({0x1E9B}), Units({0x1E60}), Units({0x1E61})},
        {"AlphaWithPsiliAndProsgegrammeni", Units({0x1F88}), Units({0x1F80}), Units({0x1F08, 0x0399}),
         Units({0x1F00, 0x03B9})},
        {"OhmSign", Units({0x2126}), Units({0x03C9}), Units({0x2126}), Units({0x03C9})},
        {"KelvinSign", Units({0x212A}), Units({0x006B}), Units({0x212A}), Units({0x006B})},
        {"RomanNumeralOne", Units({0x2160}), Units({0x2170}), Units({0x2160}), Units({0x2170})},
        {"CircledA", Units({0x24B6}), Units({0x24D0}), Units({0x24B6}), Units({0x24D0})},
        {"LigatureFfi", Units({0xFB03}), Units({0xFB03}), Units({0x46, 0x46, 0x49}), Units({0x66, 0x66, 0x69})},
        {"FullwidthA", Units({0xFF21}), Units({0xFF41}), Units({0xFF21}), Units({0xFF41})},
        {"FullwidthSmallZ", Units({0xFF5A}), Units({0xFF5A}), Units({0xFF3A}), Units({0xFF5A})},
        {"SeveralExpansions", Units({0xFB03, 0x61, 0xDF, 0x1F88}), Units({0xFB03, 0x61, 0xDF, 0x1F80}),
         Units({0x46, 0x46, 0x49, 0x41, 0x53, 0x53, 0x1F08, 0x0399}),
         Units({0x66, 0x66, 0x69, 0x61, 0x73, 0x73, 0x1F00, 0x03B9})},
        {"NulIsAnOrdinaryUnit", Units({0x41, 0x00, 0x62}), Units({0x61, 0x00, 0x62}), Units({0x41, 0x00, 0x42}),
         Units({0x61, 0x00, 0x62})},
    };
    for (const CaseCase& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(Hex(LowerCase(c.mText)), Hex(c.mLower));
        EXPECT_EQ(Hex(UpperCase(c.mText)), Hex(c.mUpper));
        EXPECT_EQ(Hex(FoldCase(c.mText)), Hex(c.mFold));
    }
}

// Lookup goes unit by unit, never by pair. 0xD801 0xDC00 encodes U+10400, a letter with a lower
// case in Unicode, yet it stays as it is because neither half has an entry.
TEST(CaseMappingTest, LeavesUnitsWithoutAnEntryUnchanged) {
    // Characters newer than the table, or whose partner is, surrogates paired and lone,
    // digits and punctuation.
    const UTF16String text = Units({0x1E9E, 0x0220, 0x03F4, 0x10A0, 0x13A0, 0x2C00, 0x0000, 0xD801, 0xDC00,
                                    0xD800, 0x30, 0x39, 0x21, 0x3F, 0x20, 0xFF10});
    EXPECT_EQ(Hex(LowerCase(text)), Hex(text));
    EXPECT_EQ(Hex(UpperCase(text)), Hex(text));
    EXPECT_EQ(Hex(FoldCase(text)), Hex(text));
    for (void (*convert)(UTF16String&) : {&ToLowerCase, &ToUpperCase, &ToFoldCase}) {
        // Each function gets a fresh copy, since it overwrites its argument and would otherwise
        // pass its output on to the next one.
        UTF16String copy = text;
        convert(copy);
        EXPECT_EQ(Hex(copy), Hex(text));
    }
}

TEST(CaseMappingTest, InPlaceFunctionsReplaceTheirArgument) {
    UTF16String text = Units({0x61, 0x62, 0x63});
    ToUpperCase(text);
    EXPECT_EQ(Hex(text), Hex(Units({0x41, 0x42, 0x43})));
    // Starts from the upper-case result above; the round trip works because these letters map one
    // to one.
    ToLowerCase(text);
    EXPECT_EQ(Hex(text), Hex(Units({0x61, 0x62, 0x63})));

    // The result is longer than the argument, so the string has to grow in place from one unit to
    // two.
    UTF16String sharpS = Units({0xDF});
    ToUpperCase(sharpS);
    EXPECT_EQ(Hex(sharpS), Hex(Units({0x53, 0x53})));

    // Capital and small sigma meet in 0x03C2, whereas lowering would give 0x03C3 for both.
    UTF16String sigma = Units({0x03A3, 0x03C3});
    ToFoldCase(sigma);
    EXPECT_EQ(Hex(sigma), Hex(Units({0x03C2, 0x03C2})));

    UTF16String empty;
    ToFoldCase(empty);
    EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace velmora::utility
