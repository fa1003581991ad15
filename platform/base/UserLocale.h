// platform/base/UserLocale.h — the number separators of the user's regional settings.
#pragma once

#include <cstdint>

namespace velmora::platform {

/// Asks the user's regional settings for their decimal and thousands separators and writes the
/// first UTF-16 unit of each, or 0 for a separator that the settings leave empty. Returns false,
/// and writes nothing, when the settings cannot be read. On Linux the settings are the locale
/// that the environment names (LC_ALL, then LC_NUMERIC, then LANG), built without touching the
/// process's global locale; a name that is not installed fails. Safe on any thread. Never throws.
bool GetUserNumberSeparators(std::uint16_t& outDecimal, std::uint16_t& outThousands) noexcept;

/// What GetUserNumberSeparators reports while a test stands in for the user's settings.
struct UserNumberSeparatorsForTesting {
    bool mAvailable = true;  ///< false: the call fails
    std::uint16_t mDecimal = 0;
    std::uint16_t mThousands = 0;
};

/// Fault seam for tests: while inReport is not null, GetUserNumberSeparators answers from
/// *inReport, which must outlive its use; null asks the settings again. Safe on any thread.
void SetUserNumberSeparatorsForTesting(const UserNumberSeparatorsForTesting* inReport) noexcept;

}  // namespace velmora::platform
