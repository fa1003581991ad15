// The tick count over CLOCK_MONOTONIC, and the local time through localtime_r and time_put.
#include "platform/Clock.h"

#include <atomic>
#include <ctime>
#include <iterator>
#include <sstream>

namespace velmora::platform {
namespace {

// Gives a millisecond tick count and the current local time as text. The ticks come from the
// monotonic clock unless a source is installed here; the text reads the wall clock and ignores
// that source.
constinit std::atomic<std::uint32_t (*)()> gTickSource{nullptr};

}  // namespace

std::uint32_t TickCount32() noexcept {
    if (std::uint32_t (*const source)() = gTickSource.load(std::memory_order_acquire)) return source();
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Unsigned arithmetic wraps as the 32-bit count does.
    const auto milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                              static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    // Keeps the low 32 bits, so 4294967301 ms becomes 5; the count starts again about every 49.7
    // days.
    return static_cast<std::uint32_t>(milliseconds);
}

std::string LocalTimeText(const std::locale& inLocale) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || ::localtime_r(&now, &local) == nullptr) return {};
    std::ostringstream text;
    text.imbue(inLocale);
    constexpr char kPattern[] = "%c";
    // The facet takes its character rules from the stream's locale, hence the imbue above; the end
    // pointer leaves out the pattern's terminating null.
    std::use_facet<std::time_put<char>>(inLocale).put(std::ostreambuf_iterator<char>(text), text, ' ', &local,
                                                      kPattern, kPattern + 2);
    return std::move(text).str();
}

namespace testing {
void SetTickCountSource(std::uint32_t (*inSource)()) noexcept { gTickSource.store(inSource, std::memory_order_release); }
}  // namespace testing

}  // namespace velmora::platform
