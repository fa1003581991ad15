// time/src/TimeArithmetic.h — the tick arithmetic that must neither overflow nor trap.
#pragma once

#include "velmora/time/FrameRate.h"

#include <cmath>
#include <limits>

namespace velmora::time::impl {

__extension__ typedef __int128 Int128;

inline constexpr double kTicksPerSecondDouble = 2.54016e11;

/// inValue truncated toward zero; NaN gives 0 and values beyond 64 bits saturate.
inline long long TicksFromDouble(double inValue) noexcept {
    if (std::isnan(inValue)) return 0;
    if (inValue >= 0x1p63) return std::numeric_limits<long long>::max();
    if (inValue < -0x1p63) return std::numeric_limits<long long>::min();
    return static_cast<long long>(inValue);
}

// Two's-complement wrapping: unsigned arithmetic is defined modulo 2^64, and since C++20 the way
// back to signed is too.
inline long long WrappingAdd(long long inA, long long inB) noexcept {
    return static_cast<long long>(static_cast<unsigned long long>(inA) + static_cast<unsigned long long>(inB));
}
inline long long WrappingSubtract(long long inA, long long inB) noexcept {
    return static_cast<long long>(static_cast<unsigned long long>(inA) - static_cast<unsigned long long>(inB));
}
inline long long WrappingMultiply(long long inA, unsigned long long inB) noexcept {
    return static_cast<long long>(static_cast<unsigned long long>(inA) * inB);
}
inline long long WrappingNegate(long long inA) noexcept {
    return static_cast<long long>(0ULL - static_cast<unsigned long long>(inA));
}

/// inA / inB truncated toward zero, for inB != 0. The one quotient that does not fit, the
/// smallest value by -1, wraps instead of trapping.
inline long long SignedQuotient(long long inA, long long inB) noexcept {
    return inB == -1 ? WrappingNegate(inA) : inA / inB;
}

/// inA / inB with inB taken as the unsigned value it is, for inB != 0. Every such quotient fits.
inline long long UnsignedQuotient(long long inA, unsigned long long inB) noexcept {
    return static_cast<long long>(static_cast<Int128>(inA) / static_cast<Int128>(inB));
}

}  // namespace velmora::time::impl
