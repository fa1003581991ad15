/*
 * Checks the string helpers by running small inputs through them and comparing the whole result.
 * Most helpers change the string they are given, so a test copies its input first, calls the
 * helper and compares the copy. The tables name their cases and hand the name to SCOPED_TRACE,
 * which makes a failure inside a loop point to its row. The tests share no state and can run in
 * any order.
 */
#include "velmora/utility/StringUtils.h"

#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

namespace velmora::utility {
namespace {

using namespace velmora::literals;
using testing::Hex;
using testing::Units;

TEST(StringUtilsTest, GetLineEndingGivesTheTextOfEachKind) {
    EXPECT_EQ(GetLineEnding(kLineEndingCRLF), u"\r\n"_u16);
    EXPECT_EQ(GetLineEnding(kLineEndingCR), u"\r"_u16);
    EXPECT_EQ(GetLineEnding(kLineEndingLF), u"\n"_u16);
    // A value that is none of the three kinds gives an empty text. The negative one matters on its
    // own, because a check of the upper bound alone would let it through.
    EXPECT_TRUE(GetLineEnding(static_cast<LineEndingType>(3)).empty());
    EXPECT_TRUE(GetLineEnding(static_cast<LineEndingType>(-1)).empty());
}

struct LineEndingCase {
    const char* mName;
    LineEndingType mType;
    UTF16String mText;
    UTF16String mExpected;
};

// A CR directly followed by LF counts as one break, and any other CR or LF is a break alone. So
// "\r\n\n\rx" holds three breaks and becomes "\r\r\rx", while "a\r\r\n" holds a lone CR and then a
// CRLF. An unknown type must leave the breaks in place rather than replace them with its empty
// line ending.
TEST(StringUtilsTest, ConvertLineEndingsRewritesEveryBreak) {
    const LineEndingCase cases[] = {
        {"MixedToCRLF", kLineEndingCRLF, u"a\nb\r\n"_u16, u"a\r\nb\r\n"_u16},
        {"LoneCRBeforeCRLF", kLineEndingCRLF, u"a\r\r\n"_u16, u"a\r\n\r\n"_u16},
        {"LFThenCRAreTwoBreaks", kLineEndingCRLF, u"\n\r"_u16, u"\r\n\r\n"_u16},
        {"TrailingCR", kLineEndingCRLF, u"ab\r"_u16, u"ab\r\n"_u16},
        {"NoBreaks", kLineEndingCRLF, u"abc"_u16, u"abc"_u16},
        {"Empty", kLineEndingLF, u""_u16, u""_u16},
        {"AlreadyCRLF", kLineEndingCRLF, u"a\r\nb\r\nc"_u16, u"a\r\nb\r\nc"_u16},
        {"ToLF", kLineEndingLF, u"a\r\nb\r"_u16, u"a\nb\n"_u16},
        {"ToCR", kLineEndingCR, u"\r\n\n\rx"_u16, u"\r\r\rx"_u16},
        {"WantedBreakBeforeOthers", kLineEndingLF, u"a\nb\nc\r\nd"_u16, u"a\nb\nc\nd"_u16},
        {"OnlyBreaks", kLineEndingLF, u"\r\n\r\n"_u16, u"\n\n"_u16},
        {"UnknownTypeKeepsBreaks", static_cast<LineEndingType>(3), u"a\nb\r\n"_u16, u"a\nb\r\n"_u16},
        {"UnknownTypeKeepsLeadingBreaks", static_cast<LineEndingType>(7), u"\n\r\nb"_u16, u"\n\r\nb"_u16},
    };
    for (const LineEndingCase& c : cases) {
        SCOPED_TRACE(c.mName);
        UTF16String text = c.mText;
        ConvertLineEndings(c.mType, text);
        EXPECT_EQ(Hex(text), Hex(c.mExpected));
    }
}

// A text that needs no rewriting keeps its own buffer, also when a wanted break ends it: what
// points into it stays valid.
TEST(StringUtilsTest, ConvertLineEndingsLeavesATextThatNeedsNoRewriting) {
    const UTF16String texts[] = {u"first line\r\nsecond line\r\n"_u16, u"first line\r\nsecond line"_u16,
                                 u"no line break in this text"_u16};
    for (const UTF16String& original : texts) {
        SCOPED_TRACE(Hex(original));
        UTF16String text = original;
        // Taken before the call, since a result built in another buffer and moved in would show as
        // a different address. The text is compared as well, because the same buffer could still
        // hold changed units.
        const unsigned short* const units = text.data();
        ConvertLineEndings(kLineEndingCRLF, text);
        EXPECT_EQ(text.data(), units);
        EXPECT_EQ(text, original);
    }
}

struct ReplaceCase {
    const char* mName;
    UTF16String mText;
    UTF16String mFind;
    UTF16String mReplace;
    UTF16String mExpected;
};

// The search goes on behind what was just inserted. With "a" to "ab" this ends after three
// replacements, although each insertion holds another "a"; with "ab" to "a", "abb" becomes "ab"
// and that new match stays. An empty find would match everywhere, so it has to change nothing.
TEST(StringUtilsTest, ReplaceAllStringInStringResumesBehindTheInsertedText) {
    const ReplaceCase cases[] = {
        {"ReplacementHoldsTheFind", u"aaa"_u16, u"a"_u16, u"ab"_u16, u"ababab"_u16},
        {"NonOverlapping", u"aaaaa"_u16, u"aa"_u16, u"b"_u16, u"bba"_u16},
        {"NoRescanOfTheResult", u"abb"_u16, u"ab"_u16, u"a"_u16, u"ab"_u16},
        {"RemoveCommas", u"1,234,567"_u16, u","_u16, u""_u16, u"1234567"_u16},
        {"NoOccurrence", u"abc"_u16, u"x"_u16, u"y"_u16, u"abc"_u16},
        {"WholeText", u"&"_u16, u"&"_u16, u"&amp;"_u16, u"&amp;"_u16},
        {"EmptyFindChangesNothing", u"abc"_u16, u""_u16, u"x"_u16, u"abc"_u16},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.mName);
        UTF16String text = c.mText;
        ReplaceAllStringInString(text, c.mFind, c.mReplace);
        EXPECT_EQ(Hex(text), Hex(c.mExpected));
    }
}

TEST(StringUtilsTest, ReplaceInStringFillsNumberedPlaceholders) {
    const UTF16String empty;
    EXPECT_EQ(ReplaceInString(u"@0 has encountered an error."_u16, u"Velmora Host"_u16),
              u"Velmora Host has encountered an error."_u16);
    // A doubled @ yields one plain @ and uses up both units, so the 0 behind it is ordinary text
    // and X is not inserted.
    EXPECT_EQ(ReplaceInString(u"@@0"_u16, u"X"_u16), u"@0"_u16);
    // An @ at the end of the text, or one before something other than a digit or another @, is
    // kept as it stands.
    EXPECT_EQ(ReplaceInString(u"50@"_u16, u"X"_u16), u"50@"_u16);
    EXPECT_EQ(ReplaceInString(u"a@xb"_u16, u"X"_u16), u"a@xb"_u16);
    EXPECT_EQ(ReplaceInString(u"[@0]"_u16, empty), u"[]"_u16);
    EXPECT_EQ(ReplaceInString(u"@"_u16), u"@"_u16);
    // Each digit picks its own replacement, and replacements are not scanned again.
    EXPECT_EQ(ReplaceInString(u"@9@1@0@5"_u16, u"zero"_u16, u"@0"_u16, empty, empty, empty, u"five"_u16, empty,
                              empty, empty, u"nine"_u16),
              u"nine@0zerofive"_u16);
}

// Lower-case digits are raised and everything else is dropped. Of a "0x" prefix only the x goes,
// so its 0 stays in the result.
TEST(StringUtilsTest, ValidateForHexKeepsUpperCaseHexDigits) {
    UTF16String text = u"0x1f, Ab-9!"_u16;
    ValidateForHex(text);
    EXPECT_EQ(text, u"01FAB9"_u16);

    // Full-width digits and letters are not hexadecimal digits.
    UTF16String wide = Units({0xFF11, 0xFF41, 0x63, 0x47});
    // Only the plain "c" survives, raised to "C": the first two units are full-width forms and "G"
    // lies just past the last hexadecimal digit.
    ValidateForHex(wide);
    EXPECT_EQ(wide, u"C"_u16);

    UTF16String empty;
    ValidateForHex(empty);
    EXPECT_TRUE(empty.empty());
}

// The values sit on both sides of each edge, such as 0xDBFF and 0xDC00, so a range that is off by
// one fails here.
TEST(StringUtilsTest, UnicodeSurrogateClassifiesTheBoundaries) {
    const struct {
        unsigned short mUnit;
        UnicodeSurrogateT mExpected;
    } cases[] = {
        {0x0000, kUnicodeSurrogateNone}, {0xD7FF, kUnicodeSurrogateNone}, {0xD800, kUnicodeSurrogateHigh},
        {0xDBFF, kUnicodeSurrogateHigh}, {0xDC00, kUnicodeSurrogateLow},  {0xDFFF, kUnicodeSurrogateLow},
        {0xE000, kUnicodeSurrogateNone}, {0xFFFF, kUnicodeSurrogateNone}, {0x2800, kUnicodeSurrogateNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mUnit);
        EXPECT_EQ(UnicodeSurrogate(c.mUnit), c.mExpected);
    }
}

// Units from 0xFF01 to 0xFF1F move down by 0xFEE0, for example 0xFF10 to 0x0030. Full-width
// letters start at 0xFF21 and stay, as does 0xFF20 before them. The return value says whether the
// unit changed.
TEST(StringUtilsTest, ToNumericCaseFoldsFullwidthSignsAndDigits) {
    const struct {
        unsigned short mUnit;
        unsigned short mExpected;
        bool mChanged;
    } cases[] = {
        {0xFF10, 0x0030, true},  {0xFF01, 0x0021, true},  {0xFF1F, 0x003F, true},
        {0xFF20, 0xFF20, false}, {0xFF21, 0xFF21, false}, {0xFF00, 0xFF00, false}, {0x0031, 0x0031, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mUnit);
        unsigned short unit = c.mUnit;
        EXPECT_EQ(ToNumericCase(unit), c.mChanged);
        EXPECT_EQ(unit, c.mExpected);
    }

    UTF16String text = Units({0xFF11, 0x2C, 0xFF12, 0xFF0E, 0xFF15});
    EXPECT_TRUE(ToNumericCase(text));
    EXPECT_EQ(text, u"1,2.5"_u16);
    // The first call left nothing to fold, so the second reports no change and keeps the text.
    EXPECT_FALSE(ToNumericCase(text));
    EXPECT_EQ(text, u"1,2.5"_u16);
}

}  // namespace
}  // namespace velmora::utility
