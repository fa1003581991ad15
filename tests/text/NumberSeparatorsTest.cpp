// The separator cache over separators that the platform seam reports, and the number functions
// under each set.
#include "velmora/utility/NumberConversion.h"

#include "platform/base/UserLocale.h"
#include "text/src/NumberConversionImpl.h"
#include "tests/support/StringPrinters.h"

#include <gtest/gtest.h>

namespace velmora::utility {
namespace {

using namespace velmora::literals;
using platform::UserNumberSeparatorsForTesting;

// Stands in for the user's settings while it lives, with an empty cache at both ends.
class ReportedSeparators {
public:
    // The platform gets the address of the member, not of the parameter, so the report stays valid
    // as long as this object lives. Emptying the cache makes the next use read it.
    explicit ReportedSeparators(UserNumberSeparatorsForTesting inReport) : mReport(inReport) {
        platform::SetUserNumberSeparatorsForTesting(&mReport);
        impl::ResetLocaleSeparatorsForTesting();
    }
    // Both steps are needed: the first drops a pointer into this object before it is gone, the
    // second drops the separators that were cached from it.
    ~ReportedSeparators() {
        platform::SetUserNumberSeparatorsForTesting(nullptr);
        impl::ResetLocaleSeparatorsForTesting();
    }
    // A copy's destructor would take back the report while the first object is still in use.
    ReportedSeparators(const ReportedSeparators&) = delete;
    ReportedSeparators& operator=(const ReportedSeparators&) = delete;

    // Changes what the settings report from now on.
    void Report(UserNumberSeparatorsForTesting inReport) { mReport = inReport; }

private:
    // It is read through the pointer given out in the constructor, which is why Report can change
    // it by plain assignment without registering again.
    UserNumberSeparatorsForTesting mReport;
};

// mDecimal and mThousands are what the cache should hold after reading mReport, with the defaults
// filled in where needed.
struct CacheCase {
    const char* mName;
    UserNumberSeparatorsForTesting mReport;
    unsigned short mDecimal;
    unsigned short mThousands;
};

// The default replaces each empty separator on its own. With ',' reported for decimals and nothing
// for thousands, both end up as ',', since the default for thousands is not checked against the
// other. A report marked unavailable is ignored as a whole, even though it carries separators.
constexpr CacheCase kCacheCases[] = {
    {"Classic", {true, '.', ','}, '.', ','},
    {"DecimalComma", {true, ',', '.'}, ',', '.'},
    {"NarrowNoBreakSpace", {true, ',', 0x202F}, ',', 0x202F},
    {"Unavailable", {false, ',', '.'}, '.', ','},
    // An empty separator would write NUL units into display text; the default stands instead.
    {"EmptyDecimal", {true, 0, ' '}, '.', ' '},
    {"EmptyThousands", {true, ',', 0}, ',', ','},
    {"BothEmpty", {true, 0, 0}, '.', ','},
};

TEST(SeparatorCacheTest, TakesWhatTheSettingsReportOrTheDefault) {
    for (const CacheCase& c : kCacheCases) {
        SCOPED_TRACE(c.mName);
        // A new object for each case empties the cache again; one object kept over the loop would
        // go on returning the first case's separators.
        ReportedSeparators reported(c.mReport);
        EXPECT_EQ(impl::GetDecimalSeparator(), c.mDecimal);
        EXPECT_EQ(impl::GetThousandsSeparator(), c.mThousands);
    }
}

TEST(SeparatorCacheTest, IsFilledOnceAndNeverRefreshed) {
    ReportedSeparators reported({true, ',', '.'});
    // The cache is filled here, before the report changes, so '#' and '_' must not be seen
    // afterwards.
    impl::LoadLocaleSeparators();
    reported.Report({true, '#', '_'});
    EXPECT_EQ(impl::GetDecimalSeparator(), ',');
    EXPECT_EQ(NumberToString(1.5), u"1,50"_u16);
}

TEST(SeparatorCacheTest, IsFilledOnlyWhenASeparatorIsNeeded) {
    ReportedSeparators reported({true, '#', '_'});
    // Neither point stands before a digit: one precedes a blank, the other an x. There is nothing
    // to replace, so the separators are not needed.
    UTF16String nothingToReplace = u"12 5. .x"_u16;
    InternationalizeNum(nothingToReplace);
    EXPECT_EQ(NumberToString(12345.5, 1, 1, kNumberFormat_NoLocale), u"12345.5"_u16);
    UTF16String empty;
    DeInternationalizeNum(empty);
    EXPECT_EQ(StringToNumber(u"12"_u16, kNumberParse_NoLocale), 12);
    reported.Report({true, ',', '.'});
    // This is the first call that needs a separator. Had one of the calls above filled the cache,
    // the text would be "1#50".
    EXPECT_EQ(NumberToString(1.5), u"1,50"_u16);
}

TEST(SeparatorCacheTest, EmptySeparatorsWriteNoNULUnits) {
    ReportedSeparators reported({true, 0, 0});
    EXPECT_EQ(NumberToString(1234567.5, 1, 1, kNumberFormat_GroupThousands), u"1,234,567.5"_u16);
}

class DecimalCommaTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts with an empty cache and
    // the decimal comma, and leaves the user's settings in place again.
    ReportedSeparators mReported{{true, ',', '.'}};
};

TEST_F(DecimalCommaTest, InternationalizeNumReplacesOnlyBeforeDigits) {
    struct Case {
        const char* mName;
        UTF16String mClassic;
        UTF16String mUser;
    };
    // A separator is replaced only when the next unit is a digit. In "1.e5" the point is followed
    // by the e and stays, and so does the comma before a blank in "a.b, c".
    const Case cases[] = {
        {"Grouped", u"1,234.5"_u16, u"1.234,5"_u16},
        {"LeadingPoint", u".5"_u16, u",5"_u16},
        {"TrailingPoint", u"5."_u16, u"5."_u16},
        {"PointBeforeExponent", u"1.e5"_u16, u"1.e5"_u16},
        {"Words", u"a.b, c"_u16, u"a.b, c"_u16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // The function changes its argument in place, so it works on a copy of the constant case.
        UTF16String text = c.mClassic;
        InternationalizeNum(text);
        EXPECT_EQ(text, c.mUser);
    }
}

TEST_F(DecimalCommaTest, DeInternationalizeNumSwapsWithoutDigitTest) {
    UTF16String text = u"1.234,5 x. ,y \uFF0E\uFF0C"_u16;
    DeInternationalizeNum(text);
    // The full-width full stop folds to "." first, and "." is the thousands separator here.
    EXPECT_EQ(text, u"1,234.5 x, .y ,."_u16);
}

TEST_F(DecimalCommaTest, NumbersUseTheUserForm) {
    EXPECT_EQ(NumberToString(1234.5), u"1234,50"_u16);
    EXPECT_EQ(NumberToString(1234567.891, 1, 2, kNumberFormat_GroupThousands), u"1.234.567,89"_u16);
    EXPECT_EQ(NumberToString(1234.5, 1, 2, kNumberFormat_NoLocale), u"1234.50"_u16);
    const UTF16String exponent = NumberToString(1e20, 1, 2, 0);
    // The decimal separator is replaced in the exponent form too. Only the text up to the e is
    // compared, because the number of exponent digits depends on the run time.
    EXPECT_EQ(exponent.substr(0, 9), u"1,000000e"_u16);

    EXPECT_DOUBLE_EQ(StringToNumber(u"1.234,5"_u16, 0), 1234.5);
    // The same text without the locale: the comma is dropped and the point is decimal, giving
    // 1.2345.
    EXPECT_DOUBLE_EQ(StringToNumber(u"1.234,5"_u16, kNumberParse_NoLocale), 1.2345);
}

TEST(SeparatorCacheTest, OneUnitForBothSeparatorsReadsAsDecimal) {
    // When both roles share one unit, the decimal role is the one that counts. Taken as a
    // thousands separator, the comma would be dropped and "1,5" would read as 15.
    ReportedSeparators reported({true, ',', ','});
    UTF16String text = u"1,5"_u16;
    DeInternationalizeNum(text);
    EXPECT_EQ(text, u"1.5"_u16);
    EXPECT_DOUBLE_EQ(StringToNumber(u"1,5"_u16, 0), 1.5);
}

TEST(SeparatorCacheTest, NonASCIISeparatorsRoundTrip) {
    ReportedSeparators reported({true, 0x066B, 0x202F});
    // The value has exactly two decimals, so nothing is lost to rounding and it must come back
    // unchanged.
    const UTF16String text = NumberToString(-1234567.25, 1, 2, kNumberFormat_GroupThousands);
    EXPECT_EQ(text, u"-1\u202F234\u202F567\u066B25"_u16);
    EXPECT_DOUBLE_EQ(StringToNumber(text, 0), -1234567.25);
}

}  // namespace
}  // namespace velmora::utility
