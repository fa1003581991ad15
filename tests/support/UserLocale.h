// tests/support/UserLocale.h — whether the process runs under the user locale a test expects.
#pragma once

#include <locale>

namespace velmora::testing {

/// True when the locale that the environment names (LC_ALL in the test's ENVIRONMENT, with
/// LOCPATH pointing at the locales built for tests) can be built and punctuates numbers with
/// inDecimal and inThousands. Tests that need it skip otherwise.
inline bool UserLocalePunctuates(wchar_t inDecimal, wchar_t inThousands) {
    try {
        const std::locale user("");
        const auto& punctuation = std::use_facet<std::numpunct<wchar_t>>(user);
        return punctuation.decimal_point() == inDecimal && punctuation.thousands_sep() == inThousands;
    } catch (...) {
        return false;
    }
}

}  // namespace velmora::testing
