// platform/Clock.h — the millisecond tick count and the local time as text.
#pragma once

#include <cstdint>
#include <locale>
#include <string>

namespace velmora::platform {

/// Milliseconds of the monotonic clock (CLOCK_MONOTONIC), cut to 32 bits: the count wraps to 0
/// about every 49.7 days, so elapsed times are taken as unsigned 32-bit differences. Unaffected
/// by changes of the wall clock. Safe on any thread; never fails.
std::uint32_t TickCount32() noexcept;

/// The local date and time now (time zone and daylight saving as the environment sets them),
/// formatted with inLocale's time_put<char> and the pattern "%c", bytes as the facet writes them
/// (multibyte in a UTF-8 locale). Empty when the local time cannot be had. Safe on any thread;
/// throws only std::bad_alloc.
std::string LocalTimeText(const std::locale& inLocale);

namespace testing {
/// Makes TickCount32 return what inSource returns, until it is called again; null restores the
/// real clock. Only tests call this. Thread-safe.
void SetTickCountSource(std::uint32_t (*inSource)()) noexcept;
}  // namespace testing

}  // namespace velmora::platform
