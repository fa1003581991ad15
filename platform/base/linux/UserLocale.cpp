// The user's number separators from the locale that the environment names.
#include "platform/base/UserLocale.h"

#include <atomic>
#include <locale>

namespace velmora::platform {
namespace {

std::atomic<const UserNumberSeparatorsForTesting*> sTestReport{nullptr};

// wchar_t holds a UTF-32 code point here; only its first UTF-16 unit is kept.
std::uint16_t FirstUTF16Unit(wchar_t inChar) {
    const auto codePoint = static_cast<std::uint32_t>(inChar);
    if (codePoint <= 0xFFFF) return static_cast<std::uint16_t>(codePoint);
    if (codePoint > 0x10FFFF) return 0;
    return static_cast<std::uint16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
}

}  // namespace

bool GetUserNumberSeparators(std::uint16_t& outDecimal, std::uint16_t& outThousands) noexcept {
    if (const UserNumberSeparatorsForTesting* report = sTestReport.load(std::memory_order_acquire)) {
        if (!report->mAvailable) return false;
        outDecimal = report->mDecimal;
        outThousands = report->mThousands;
        return true;
    }
    try {
        // The empty name resolves LC_ALL, LC_NUMERIC and LANG as setlocale would, but builds a
        // locale object of its own: the process's global locale stays as it is. The wide facet
        // holds each separator as one character, where the narrow one may hold a byte of it.
        const std::locale user("");
        const auto& punctuation = std::use_facet<std::numpunct<wchar_t>>(user);
        const std::uint16_t decimal = FirstUTF16Unit(punctuation.decimal_point());
        const std::uint16_t thousands = FirstUTF16Unit(punctuation.thousands_sep());
        outDecimal = decimal;
        outThousands = thousands;
        return true;
    } catch (...) {
        return false;
    }
}

void SetUserNumberSeparatorsForTesting(const UserNumberSeparatorsForTesting* inReport) noexcept {
    sTestReport.store(inReport, std::memory_order_release);
}

}  // namespace velmora::platform
