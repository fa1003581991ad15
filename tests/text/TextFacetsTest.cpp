#include "text/src/TextFacetsImpl.h"

#include "velmora/TextFacets.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>

namespace velmora::utility::impl {
namespace {

struct CommaPunctuation : std::numpunct<wchar_t> {
    wchar_t do_decimal_point() const override { return L','; }
    wchar_t do_thousands_sep() const override { return L'.'; }
    std::string do_grouping() const override { return "\3"; }
};

// The display-string reader augments the native and the global locale at every call, one after
// the other: neither may push the other's facets, and the number caches built on them, out.
TEST(TextFacetsTest, TwoLocalesTakenInTurnKeepTheirFacets) {
    const std::locale native(std::locale::classic(), new CommaPunctuation);
    const std::locale global;
    const std::locale nativeUnits = AddUnitFacets(native);
    const std::locale globalUnits = AddUnitFacets(global);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(AddUnitFacets(native) == nativeUnits);
        EXPECT_TRUE(AddUnitFacets(global) == globalUnits);
    }
    EXPECT_EQ(std::use_facet<std::numpunct<unsigned short>>(nativeUnits).decimal_point(), ',');
    EXPECT_EQ(std::use_facet<std::numpunct<unsigned short>>(globalUnits).decimal_point(), '.');
}

struct HostPunctuation : std::numpunct<unsigned short> {
    explicit HostPunctuation(unsigned short inDecimalPoint) : numpunct(inDecimalPoint, ',', std::string()) {}
};

// Unnamed locales match only their own copies, so none is served a locale built for another.
TEST(TextFacetsTest, HostFacetsAreKeptAndNeverServedToAnotherLocale) {
    const std::locale semicolon(std::locale::classic(), new HostPunctuation(';'));
    const std::locale colon(std::locale::classic(), new HostPunctuation(':'));
    const std::locale classic = std::locale::classic();
    using Punctuation = std::numpunct<unsigned short>;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(&std::use_facet<Punctuation>(AddUnitFacets(semicolon)),
                  &std::use_facet<Punctuation>(semicolon));
        EXPECT_EQ(std::use_facet<Punctuation>(AddUnitFacets(colon)).decimal_point(), ':');
        EXPECT_EQ(std::use_facet<Punctuation>(AddUnitFacets(classic)).decimal_point(), '.');
    }
}

// A host that builds a locale from a stream's locale with other separators gets them.
TEST(TextFacetsTest, PunctuationMadeHereFollowsTheSeparatorsOfALaterLocale) {
    const std::locale derived(AddUnitFacets(std::locale::classic()), new CommaPunctuation);
    EXPECT_EQ(std::use_facet<std::numpunct<unsigned short>>(AddUnitFacets(derived)).decimal_point(), ',');
}

}  // namespace
}  // namespace velmora::utility::impl
