// tests/support/GermanNumberLocale.h — a host's global locale that groups thousands and writes a
// decimal comma, installed for a scope.
#pragma once

#include "tests/support/TestLocales.h"

#include <locale>
#include <string>

namespace velmora::testing {

/// While it lives, the global C++ locale is the classic one with German number punctuation
/// ("1.234,5"); the previous global locale comes back when it goes.
class GermanNumberLocale : public ScopedGlobalLocale {
public:
    GermanNumberLocale() : ScopedGlobalLocale(std::locale(std::locale::classic(), new Punctuation)) {}

private:
    class Punctuation : public std::numpunct<char> {
    protected:
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
};

}  // namespace velmora::testing
