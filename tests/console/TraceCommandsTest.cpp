// The trace-settings console commands over the test case's own preferences folder, and the
// reading of volumes.
#include "velmora/console/Console.h"

#include "console/src/TraceCommands.h"

#include "tests/console/BuiltinCommandsFixture.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace velmora::console {
namespace {

using TraceCommandsTest = velmora::testing::BuiltinCommandsFixture;

// The commands share one set of preferences, so their order matters: later lines read what earlier
// ones set. Before anything is set, the master volume is 10 and a category's is 5.
TEST_F(TraceCommandsTest, ATranscriptOfEveryCommand) {
    EXPECT_EQ(Run("trace.get.master"), "Master trace volume is 10.\r\n");
    EXPECT_EQ(Run("trace.set Render 3"), "trace category Render set to volume 3.\r\n");
    EXPECT_EQ(Run("trace.set \"Disk IO\" 8"), "trace category Disk IO set to volume 8.\r\n");
    EXPECT_EQ(Run("trace.get Render"), "trace volume for category Render is 3.\r\n");
    // Asking for a category that was never set also creates it, which is why Audio appears in the
    // listing and in the saved file below.
    EXPECT_EQ(Run("trace.get Audio"), "trace volume for category Audio is 5.\r\n");
    EXPECT_EQ(Run("trace.set.master 6"), "Master trace volume set to 6.\r\n");
    EXPECT_EQ(Run("trace.get.master ignored"), "Master trace volume is 6.\r\n");
    EXPECT_EQ(Run("trace.getcategories"), "Trace Categories:\r\nAudio\r\nDisk IO\r\nMaster\r\nRender\r\n");
    EXPECT_EQ(Read("config/Maker/Tool/1/Trace Database.txt"),
              "Audio\t1\t5\r\nDisk IO\t1\t8\r\nMaster\t1\t6\r\nRender\t1\t3\r\n");
}

// The rows share stored settings, so each uses a category name of its own; a repeated name would
// start from an earlier row's volume instead of 5.
TEST_F(TraceCommandsTest, SetSplitsOnQuotesOrElseOnBlanks) {
    struct Case {
        const char* mName;
        const char* mArguments;
        const char* mOutput;
        const char* mCategory;
        std::int32_t mVolume;  // the category's volume afterwards
    };
    // Without a usable volume the command reports instead of setting. In "two  7" the second blank
    // directly follows the first, so the word after "two" is empty and the volume stays at 5. A
    // volume that is present but unreadable or too large sets 0.
    const Case cases[] = {
        {"OneBlank", "cat 7", "trace category cat set to volume 7.", "cat", 7},
        {"TwoBlanksReportInstead", "two  7", "trace volume for category two is 5.", "two", 5},
        {"QuotedWithBlanks", "\"a b\" 7", "trace category a b set to volume 7.", "a b", 7},
        {"QuotedNoBlankBeforeTheVolume", "\"c d\"9", "trace category c d set to volume 9.", "c d", 9},
        {"TextBeforeTheQuoteDropped", "pre\"quoted\" 4", "trace category quoted set to volume 4.", "quoted",
         4},
        {"UnclosedQuoteIsAllCategory", "\"open 8", "trace volume for category open 8 is 5.", "open 8", 5},
        {"QuoteAsLastUnitSplitsOnBlanks", "last 2\"", "trace category last set to volume 2.", "last", 2},
        {"NotANumberSetsZero", "text x", "trace category text set to volume 0.", "text", 0},
        {"NumberThenLetters", "mixed 7x", "trace category mixed set to volume 7.", "mixed", 7},
        {"Negative", "neg -3", "trace category neg set to volume -3.", "neg", -3},
        {"TooLargeSetsZero", "big 2147483648", "trace category big set to volume 0.", "big", 0},
        {"ThirdWordIgnored", "three 4 5", "trace category three set to volume 4.", "three", 4},
        {"CategoryAloneIsCreated", "solo", "trace volume for category solo is 5.", "solo", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(Run(std::string("trace.set ") + c.mArguments), std::string(c.mOutput) + "\r\n");
        // The name is quoted when it is read back, so that the same form works for names with
        // blanks.
        EXPECT_EQ(Run(std::string("trace.get \"") + c.mCategory + "\""),
                  "trace volume for category " + std::string(c.mCategory) + " is " +
                      std::to_string(c.mVolume) + ".\r\n");
    }
    const std::string categories = Run("trace.getcategories");
    // The line ends on both sides make this a whole line, not part of a longer name. Neither
    // category was given a volume, so reporting alone must have created them.
    EXPECT_NE(categories.find("\r\nsolo\r\n"), std::string::npos) << categories;
    EXPECT_NE(categories.find("\r\ntwo\r\n"), std::string::npos) << categories;
}

// The blank in "a b" does not split the argument here as it does in trace.set. Once there is a
// quote, only the quoted part counts and the text around it is dropped.
TEST_F(TraceCommandsTest, GetTakesTheWholeTextUnlessItHoldsAQuote) {
    Run("trace.set \"a b\" 7");
    EXPECT_EQ(Run("trace.get a b"), "trace volume for category a b is 7.\r\n");
    EXPECT_EQ(Run("trace.get junk\"a b\" more"), "trace volume for category a b is 7.\r\n");
    EXPECT_EQ(Run("trace.get"), "trace volume for category  is 5.\r\n") << "the empty category is a category";
}

TEST_F(TraceCommandsTest, SetMasterWithoutANumberSetsZero) {
    EXPECT_EQ(Run("trace.set.master"), "Master trace volume set to 0.\r\n");
    EXPECT_EQ(Run("trace.get.master"), "Master trace volume is 0.\r\n");
    // Two blanks before the number do no harm here, while in trace.set they would leave the volume
    // empty.
    EXPECT_EQ(Run("trace.set.master  -2 x"), "Master trace volume set to -2.\r\n");
    EXPECT_EQ(Run("trace.getcategories"), "Trace Categories:\r\nMaster\r\n");
}

// The number is read from the front after white space, and whatever follows it is ignored. A value
// outside 32 bits gives 0 and is not brought to the nearest limit: 2147483647 is kept, 2147483648
// becomes 0.
TEST(ParseVolumeTest, ReadsALeadingNumberOfThirtyTwoBits) {
    struct Case {
        const char* mName;
        UTF16String mText;
        std::int32_t mVolume;
    };
    // The smallest value is written as a subtraction so that each literal fits an int. The
    // full-width digits show that only ASCII digits count.
    const Case cases[] = {
        {"Empty", u""_u16, 0},
        {"Plain", u"12"_u16, 12},
        {"LeadingWhiteSpace", u" \t 12"_u16, 12},
        {"Negative", u"-3"_u16, -3},
        {"Plus", u"+4"_u16, 4},
        {"TrailingText", u"7x"_u16, 7},
        {"NotANumber", u"x7"_u16, 0},
        {"SignAlone", u"-"_u16, 0},
        {"Largest", u"2147483647"_u16, 2147483647},
        {"Smallest", u"-2147483648"_u16, -2147483647 - 1},
        {"AboveThirtyTwoBits", u"2147483648"_u16, 0},
        {"BelowThirtyTwoBits", u"-2147483649"_u16, 0},
        {"AboveSixtyFourBits", u"99999999999999999999"_u16, 0},
        {"FullWidthDigits", u"\uFF11\uFF12"_u16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(commands::trace::ParseVolume(c.mText), c.mVolume);
    }
}

}  // namespace
}  // namespace velmora::console
