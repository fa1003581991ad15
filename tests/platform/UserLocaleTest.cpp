/*
 * Checks which decimal and thousands separators are reported for the user, first from the
 * environment and then from a report set by the test. A scoped object sets the three locale
 * variables and puts them back, so each case starts from the process's own values. The outputs are
 * filled with a sentinel before the calls that may fail, to show that a failure writes nothing.
 * Cases whose locale can't be had are left out and named at the end.
 */
#include "platform/base/UserLocale.h"

#include "tests/support/TestLocales.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace velmora::platform {
namespace {

// While it lives, the three variables that name the user's number locale are as given (null:
// unset); the process's values come back when it goes.
class ScopedLocaleEnvironment {
public:
    // The old values are copied before anything is set, since a pointer from getenv may not
    // survive a later setenv. mHad keeps "unset" apart from "set but empty", which a string alone
    // could not.
    ScopedLocaleEnvironment(const char* inAll, const char* inNumeric, const char* inLang) {
        for (int i = 0; i < 3; ++i) {
            const char* previous = std::getenv(kNames[i]);
            mHad[i] = previous != nullptr;
            if (mHad[i]) mPrevious[i] = previous;
        }
        Set(kNames[0], inAll);
        Set(kNames[1], inNumeric);
        Set(kNames[2], inLang);
    }
    ~ScopedLocaleEnvironment() {
        // A variable that was not there before gets null, and Set then removes it instead of
        // leaving it empty.
        for (int i = 0; i < 3; ++i) Set(kNames[i], mHad[i] ? mPrevious[i].c_str() : nullptr);
    }
    ScopedLocaleEnvironment(const ScopedLocaleEnvironment&) = delete;
    ScopedLocaleEnvironment& operator=(const ScopedLocaleEnvironment&) = delete;

private:
    static void Set(const char* inName, const char* inValue) {
        if (inValue != nullptr)
            ::setenv(inName, inValue, 1);
        else
            ::unsetenv(inName);
    }

    static constexpr const char* kNames[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    bool mHad[3] = {};
    std::string mPrevious[3];
};

// The separators are single UTF-16 units. Where mAvailable is false they are not compared, as the
// sentinels must remain.
struct EnvironmentCase {
    const char* mName;
    const char* mAll;
    const char* mNumeric;
    const char* mLang;
    const char* mNeeds;  // a test locale the case needs, or null
    bool mAvailable;
    std::uint16_t mDecimal;
    std::uint16_t mThousands;
};

// The rows pin the precedence: LC_ALL over LC_NUMERIC over LANG. The "C" rows expect a comma for
// thousands although that locale defines no thousands separator of its own. The last row has no
// mNeeds, so it always runs: a missing locale is its very point.
constexpr EnvironmentCase kEnvironmentCases[] = {
    {"Classic", "C", nullptr, nullptr, nullptr, true, '.', ','},
    {"German", "de_DE.UTF-8", nullptr, nullptr, "de_DE.UTF-8", true, ',', '.'},
    {"FrenchNarrowNoBreakSpace", "fr_FR.UTF-8", nullptr, nullptr, "fr_FR.UTF-8", true, ',', 0x202F},
    {"NumericCategoryOverLang", nullptr, "de_DE.UTF-8", "C", "de_DE.UTF-8", true, ',', '.'},
    {"LangAlone", nullptr, nullptr, "de_DE.UTF-8", "de_DE.UTF-8", true, ',', '.'},
    {"AllOverNumericCategory", "C", "de_DE.UTF-8", "de_DE.UTF-8", nullptr, true, '.', ','},
    {"NotInstalled", "xx_XX.UTF-8", nullptr, nullptr, nullptr, false, 0, 0},
};

TEST(UserLocaleTest, ReadsTheLocaleThatTheEnvironmentNames) {
    std::string missing;
    for (const EnvironmentCase& c : kEnvironmentCases) {
        SCOPED_TRACE(c.mName);
        if (c.mNeeds != nullptr && !testing::FindLocale(c.mNeeds)) {
            missing += std::string(" ") + c.mName;
            continue;
        }
        // Ends with each round of the loop, so no case sees the variables of the one before.
        const ScopedLocaleEnvironment environment(c.mAll, c.mNumeric, c.mLang);
        // A failed call writes nothing: the sentinels stay.
        std::uint16_t decimal = 0xEEEE;
        std::uint16_t thousands = 0xEEEE;
        EXPECT_EQ(GetUserNumberSeparators(decimal, thousands), c.mAvailable);
        EXPECT_EQ(decimal, c.mAvailable ? c.mDecimal : 0xEEEE);
        EXPECT_EQ(thousands, c.mAvailable ? c.mThousands : 0xEEEE);
    }
    // Skipping comes last, after the cases that could run have been checked. A failure among them
    // still counts as a failure.
    if (!missing.empty()) GTEST_SKIP() << "test locales could not be built for" << missing;
}

TEST(UserLocaleTest, TestReportStandsInUntilItIsCleared) {
    const ScopedLocaleEnvironment environment("C", nullptr, nullptr);
    UserNumberSeparatorsForTesting report{true, 0x066B, 0};
    // The report is read through this pointer at each call, as the change to mAvailable below
    // shows. It must therefore stay alive until the pointer is cleared.
    SetUserNumberSeparatorsForTesting(&report);
    std::uint16_t decimal = 0xEEEE;
    std::uint16_t thousands = 0xEEEE;
    EXPECT_TRUE(GetUserNumberSeparators(decimal, thousands));
    EXPECT_EQ(decimal, 0x066B);
    EXPECT_EQ(thousands, 0);

    report.mAvailable = false;
    decimal = thousands = 0xEEEE;
    EXPECT_FALSE(GetUserNumberSeparators(decimal, thousands));
    EXPECT_EQ(decimal, 0xEEEE);
    EXPECT_EQ(thousands, 0xEEEE);

    // The variables still name the "C" locale, so the answer goes back to its separators.
    SetUserNumberSeparatorsForTesting(nullptr);
    EXPECT_TRUE(GetUserNumberSeparators(decimal, thousands));
    EXPECT_EQ(decimal, '.');
    EXPECT_EQ(thousands, ',');
}

}  // namespace
}  // namespace velmora::platform
