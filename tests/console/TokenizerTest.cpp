// The console's tokenizer and blank/tab trimming.
#include "velmora/console/Tokenizer.h"

#include "tests/support/TempDir.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::console {
namespace {

using velmora::testing::Narrow;
using velmora::testing::WidenAscii;

// Drains the tokenizer it is given. The caller's object is left exhausted, which the first test
// then examines.
std::vector<std::string> AllTokens(Tokenizer& ioTokens) {
    std::vector<std::string> tokens;
    while (ioTokens.HasMoreTokens()) tokens.push_back(Narrow(ioTokens.NextToken()));
    return tokens;
}

// A delimiter at the very end closes the last token without opening another: "ab " gives one
// token, while " ab" gives an empty one and then "ab". A lone blank gives one empty token, the
// same as an empty source.
TEST(TokenizerTest, SplitsAtEveryDelimiterButALastOne) {
    struct Case {
        const char* mName;
        const char* mSource;
        const char* mDelimiters;
        std::vector<std::string> mTokens;
    };
    const Case cases[] = {
        {"EmptySourceGivesOneEmptyToken", "", " ", {""}},
        {"NoDelimiterGivesTheWhole", "abc", " ", {"abc"}},
        {"TwoWords", "ab cd", " ", {"ab", "cd"}},
        {"LeadingDelimiterGivesEmptyFirst", " ab", " ", {"", "ab"}},
        {"TrailingDelimiterEndsTheWalk", "ab ", " ", {"ab"}},
        {"AdjacentDelimitersGiveEmptyToken", "a  b", " ", {"a", "", "b"}},
        {"OnlyADelimiter", " ", " ", {""}},
        {"AnyUnitOfTheSetSplits", "a=b\"c", "=\"", {"a", "b", "c"}},
        {"EmptySetMatchesNothing", "a b\tc", "", {"a b\tc"}},
        {"SingleUnitSource", "x", " ", {"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        const UTF16String source = WidenAscii(c.mSource);
        Tokenizer tokens(source, WidenAscii(c.mDelimiters));
        EXPECT_EQ(AllTokens(tokens), c.mTokens);
        EXPECT_FALSE(tokens.HasMoreTokens());
        EXPECT_TRUE(tokens.NextToken().empty()) << "an exhausted tokenizer gives empty tokens";
        // Asking for a token past the end must not move the tokenizer back into a state where it
        // has more.
        EXPECT_FALSE(tokens.HasMoreTokens());
    }
}

TEST(TokenizerTest, NewDelimitersApplyFromTheNextTokenOn) {
    const UTF16String source = u"cmd  some = text"_u16;
    Tokenizer tokens(source, u" "_u16);
    // Takes "cmd" and the first of the two blanks, so the text that remains is " some = text" with
    // its leading blank.
    EXPECT_EQ(Narrow(tokens.NextToken()), "cmd");
    tokens.SetDelimiters(UTF16String());
    EXPECT_EQ(Narrow(tokens.NextToken()), " some = text") << "the position stays after the first blank";
    EXPECT_FALSE(tokens.HasMoreTokens());

    Tokenizer equals(source, u" "_u16);
    equals.NextToken();
    equals.SetDelimiters(u"="_u16);
    // The first blank was used up under the old set; the blanks that remain no longer split and
    // stay in the tokens.
    EXPECT_EQ(AllTokens(equals), (std::vector<std::string>{" some ", " text"}));
}

// A negative start is not moved up to 0, which would have given "a" and "b".
TEST(TokenizerTest, ANegativeStartIsExhausted) {
    const UTF16String source = u"a b"_u16;
    Tokenizer tokens(source, u" "_u16, -5);
    EXPECT_FALSE(tokens.HasMoreTokens());
    EXPECT_TRUE(tokens.NextToken().empty());
}

TEST(TrimTest, RemovesBlanksAndTabsOnly) {
    struct Case {
        const char* mName;
        UTF16String mText;
        std::string mLeft;
        std::string mRight;
        std::string mBoth;
    };
    // In the last row the literals are broken after \xA0 because a hex escape takes in every hex
    // digit that follows, and 'a' is one.
    const Case cases[] = {
        {"Empty", u""_u16, "", "", ""},
        {"Nothing", u"a b"_u16, "a b", "a b", "a b"},
        {"BlanksAndTabs", u" \t a b\t \t"_u16, "a b\t \t", " \t a b", "a b"},
        {"OnlyTrimUnits", u" \t \t"_u16, "", "", ""},
        {"OtherWhiteSpaceStays", u"\r\n\v a \f\n"_u16, "\r\n\v a \f\n", "\r\n\v a \f\n", "\r\n\v a \f\n"},
        {"NbspStays", u"\u00A0a\u00A0"_u16,
         "\xA0"
         "a\xA0",
         "\xA0"
         "a\xA0",
         "\xA0"
         "a\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // Trimming changes the string in place, so each of the three functions gets a fresh copy.
        UTF16String left = c.mText;
        TrimLeft(left);
        EXPECT_EQ(Narrow(left), c.mLeft);
        UTF16String right = c.mText;
        TrimRight(right);
        EXPECT_EQ(Narrow(right), c.mRight);
        UTF16String both = c.mText;
        Trim(both);
        EXPECT_EQ(Narrow(both), c.mBoth);
    }
}

}  // namespace
}  // namespace velmora::console
