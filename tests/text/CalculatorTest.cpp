// Runs with LC_ALL=C: numbers are read with the default separators, "." and ",".
#include "velmora/utility/Calculator.h"

#include "tests/support/ReferenceCalculator.h"
#include "tests/support/StressScale.h"
#include "tests/support/StringPrinters.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::utility {
namespace {

using namespace velmora::literals;
using testing::Narrow;
using testing::ReferenceCalculate;
using testing::SameResult;

struct CalculateCase {
    const char* mText;
    double mExpected;
};

constexpr CalculateCase kCases[] = {
    // Precedence and grouping.
    {"1+2*3", 7}, {"(1+2)*3", 9}, {"2*(3+4)", 14}, {"(1+2)*(3+4)", 21}, {"2*3^2", 18},
    {"5-3+2", 4}, {"5+3-2", 6}, {"8/2/2", 2}, {"8/2*4/2", 8}, {"2^3^2", 64},
    // The exponent operator binds most loosely.
    {"1e3", 1000}, {"1.5e-3", 0.0015}, {"1e+3", 1000}, {"2e", 2}, {"e5", 5}, {"2e3+1", 20000}, {"1e2*3", 1e6},
    // A sign is an additive split even after another operator.
    {"-2^2", -4}, {"2*-3", -3}, {"10/-2", 8}, {"2^-1", 0}, {"1--1", 0}, {"2*(-3)", -6}, {"-3", -3},
    // Operators that stand first or after another are dropped; missing operands are 0.
    {"2**3", 6}, {"*2*3", 6}, {"5+", 5}, {"+5", 5}, {"2*", 0}, {"2+*3", 5}, {"^/*e7", 7},
    // Filtering.
    {"1 + 2", 3}, {"2 x 3", 23}, {"abc", 0}, {"1,000+1", 1001},
    // Division by zero gives the left value.
    {"5/0", 5}, {"5/(1-1)", 5}, {"0/0", 0}, {"5/-0", 5},
    // Parentheses.
    {"()", 0}, {"", 0}, {"7", 7}, {"2(3)", 2}, {"(2)*(3)", 6}, {"((2))", 2}, {"(5)", 5},
    {"((1+2)*(3+4))", 0}, {"(1+2", 0}, {"1+2)", 3}, {"(1)+(2", 1}, {"1)+(2*3", 3},
    // A dropped operator at the start of a side that sheds its parentheses.
    {"(*(1+2))", 0}, {"2*(*3)", 6},
};

TEST(CalculateTest, FollowsItsOwnPrecedence) {
    for (const CalculateCase& c : kCases) {
        SCOPED_TRACE(c.mText);
        const std::string text = c.mText;
        EXPECT_DOUBLE_EQ(Calculate(UTF16String(text.begin(), text.end())), c.mExpected);
    }
}

TEST(CalculateTest, FoldsFullWidthInput) {
    EXPECT_EQ(Calculate(u"\uFF12\uFF0B\uFF13"_u16), 5);
    EXPECT_EQ(Calculate(u"\uFF08\uFF11\uFF0B\uFF12\uFF09\uFF0A\uFF13"_u16), 9);
    EXPECT_EQ(Calculate(u"1\u30025\uFF0A2"_u16), 3);
}

TEST(CalculateTest, LeavesTheCallersTextAlone) {
    const UTF16String text = u"(1 + 2) * 3"_u16;
    UTF16String copy = text;
    EXPECT_EQ(Calculate(copy), 9);
    EXPECT_EQ(copy, text);
}

// Texts that a recursive evaluation would need one native stack frame per operator or
// parenthesis for, and a copy of each side: they must cost neither.
TEST(CalculateTest, LongAndDeepTextsAreBounded) {
    constexpr std::size_t kCount = testing::StressCount(100000);
    auto repeat = [](const char* inPiece, std::size_t inCount) {
        UTF16String text;
        for (std::size_t i = 0; i < inCount; ++i)
            for (const char* p = inPiece; *p != 0; ++p) text.push_back(static_cast<unsigned char>(*p));
        return text;
    };
    EXPECT_EQ(Calculate(repeat("1+", kCount) + u"1"_u16), double(kCount + 1));
    EXPECT_EQ(Calculate(repeat("1*", kCount) + u"0"_u16), 0);
    EXPECT_EQ(Calculate(repeat("(", kCount) + u"1+2"_u16 + repeat(")", kCount)), 3);
    // Each level sheds one pair, on the right and on the left side.
    EXPECT_EQ(Calculate(repeat("1+(", kCount) + u"1"_u16 + repeat(")", kCount)), double(kCount + 1));
    EXPECT_EQ(Calculate(repeat("(", kCount) + u"1"_u16 + repeat(")+1", kCount)), double(kCount + 1));
    EXPECT_EQ(Calculate(u"1+"_u16 + repeat("*", kCount) + u"2"_u16 + repeat("*1", kCount)), 3);
    EXPECT_EQ(Calculate(repeat("(", kCount) + u"1"_u16), 0);
    EXPECT_EQ(Calculate(repeat(")", kCount) + u"1"_u16), 0);
}

// Every text of up to four units over the operators, parentheses and a few digits, and
// pseudo-random longer ones, evaluate exactly as the plain recursive evaluation does.
TEST(CalculateTest, MatchesTheRecursiveEvaluation) {
    const std::string alphabet = "12(+)-*/^e.,0";
    std::vector<UTF16String> texts;
    std::vector<std::size_t> digits;
    for (std::size_t length = 0; length <= 4; ++length) {
        digits.assign(length, 0);
        for (;;) {
            UTF16String text;
            for (std::size_t d : digits) text.push_back(static_cast<unsigned char>(alphabet[d]));
            texts.push_back(text);
            std::size_t i = 0;
            while (i < length && ++digits[i] == alphabet.size()) digits[i++] = 0;
            if (i == length) break;
        }
    }
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int n = 0; n < 20000; ++n) {
        UTF16String text;
        const std::size_t length = 5 + next() % 20;
        for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<unsigned char>(alphabet[next() % alphabet.size()]));
        texts.push_back(text);
    }
    int mismatches = 0;
    for (const UTF16String& text : texts) {
        const double expected = ReferenceCalculate(text);
        const double actual = Calculate(text);
        if (!SameResult(actual, expected) && ++mismatches <= 10)
            ADD_FAILURE() << Narrow(text) << ": " << actual << " instead of " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace velmora::utility
