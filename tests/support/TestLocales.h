// tests/support/TestLocales.h — the locales built for tests (cmake/TestLocales.cmake) and a
// scope that makes one the global locale.
#pragma once

#include <locale>
#include <optional>
#include <stdexcept>

namespace velmora::testing {

/// The locale inName ("de_DE.UTF-8") when it can be built here, for GTEST_SKIP otherwise.
inline std::optional<std::locale> FindLocale(const char* inName) {
    try {
        return std::locale(inName);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

/// While it lives, inLocale is the global locale (and, when it has a name, the C locale too);
/// the previous one is restored at the end.
class ScopedGlobalLocale {
public:
    explicit ScopedGlobalLocale(const std::locale& inLocale) : mPrevious(std::locale::global(inLocale)) {}
    ~ScopedGlobalLocale() { std::locale::global(mPrevious); }

    ScopedGlobalLocale(const ScopedGlobalLocale&) = delete;
    ScopedGlobalLocale& operator=(const ScopedGlobalLocale&) = delete;

private:
    std::locale mPrevious;
};

}  // namespace velmora::testing
