// velmora/time/TickTime.h — media time as a signed count of ticks, 254016000000 to the second.
#pragma once

#include "velmora/Export.h"
#include "velmora/time/FrameRate.h"

#include <cstdint>
#include <iosfwd>

namespace velmora::time {

/// A point or span on a media timeline. Every standard rate lasts a whole number of ticks per
/// frame, so frame arithmetic stays exact. Integer arithmetic wraps modulo 2^64; conversions
/// through double are exact up to 2^53 ticks (about 9 hours 50 minutes), truncate toward zero,
/// give 0 for NaN and saturate beyond 64 bits. A failed input contract raises the fatal
/// input-contract error through the installed error manager; when the manager returns, the
/// operation goes on, except that a division by zero is skipped and the time stays as it was.
/// Plain value; not thread-safe.
class VELMORA_API TickTime {
public:
    constexpr TickTime() noexcept = default;

    /// inSeconds * 254016000000 ticks.
    TickTime(double inSeconds) noexcept;

    /// inFrames frames of inFrameRate; contract: inFrameRate is not kFrameRate_Zero.
    TickTime(long long inFrames, const FrameRate& inFrameRate);

    /// A time of exactly inTicks ticks.
    static constexpr TickTime TicksToTickTime(long long inTicks) noexcept { return TickTime(inTicks); }

    constexpr long long GetTicks() const noexcept { return mTicks; }

    /// Adds inFrames frames of inFrameRate, wrapping; kFrameRate_Zero is not refused.
    void AddFrames(long long inFrames, const FrameRate& inFrameRate) noexcept;

    /// The frame this time falls in, truncated toward zero (-1 tick is frame 0); 0 for
    /// kFrameRate_Zero and for a rate of 0 ticks per frame.
    long long ToFrame64(const FrameRate& inFrameRate) const noexcept;

    /// ToFrame64's low 32 bits.
    std::int32_t ToFrame32(const FrameRate& inFrameRate) const noexcept;

    /// Moves the time to the start of its frame, toward zero. Contracts: inFrameRate is not
    /// kFrameRate_Zero, and its ticks per frame are not 0.
    void AlignToFrame(const FrameRate& inFrameRate);

    /// The rate at which inFrameCount frames span this time (the count read as signed), truncated
    /// toward zero; kFrameRate_Zero for a time of 0 ticks or a count of 0.
    void CalculateFrameRate(unsigned long long inFrameCount, FrameRate& outRate) const noexcept;

    constexpr bool operator==(const TickTime& inOther) const noexcept { return mTicks == inOther.mTicks; }
    constexpr bool operator!=(const TickTime& inOther) const noexcept { return mTicks != inOther.mTicks; }
    constexpr bool operator<(const TickTime& inOther) const noexcept { return mTicks < inOther.mTicks; }
    constexpr bool operator>(const TickTime& inOther) const noexcept { return mTicks > inOther.mTicks; }
    constexpr bool operator<=(const TickTime& inOther) const noexcept { return mTicks <= inOther.mTicks; }
    constexpr bool operator>=(const TickTime& inOther) const noexcept { return mTicks >= inOther.mTicks; }

    TickTime& operator+=(const TickTime& inOther) noexcept;
    TickTime& operator-=(const TickTime& inOther) noexcept;
    TickTime operator+(const TickTime& inOther) const noexcept;
    TickTime operator-(const TickTime& inOther) const noexcept;
    TickTime operator-() const noexcept;

    /// Makes the time non-negative (the smallest 64-bit value stays as it is).
    TickTime& Abs() noexcept;

    /// Products: by a double through double precision; by an integer as a wrapping 64-bit
    /// product, signed factors sign-extended and unsigned ones zero-extended.
    TickTime& operator*=(double inValue) noexcept;
    TickTime& operator*=(long inValue) noexcept;
    TickTime& operator*=(unsigned long inValue) noexcept;
    TickTime& operator*=(int inValue) noexcept;
    TickTime& operator*=(unsigned int inValue) noexcept;
    TickTime operator*(double inValue) const noexcept;
    TickTime operator*(long inValue) const noexcept;
    TickTime operator*(unsigned long inValue) const noexcept;
    TickTime operator*(int inValue) const noexcept;
    TickTime operator*(unsigned int inValue) const noexcept;

    /// Quotients truncated toward zero; contract: inValue is not 0. operator/ checks it and then
    /// divides a copy with operator/=, which checks it again.
    TickTime& operator/=(double inValue);
    TickTime& operator/=(long inValue);
    TickTime& operator/=(unsigned long inValue);
    TickTime& operator/=(int inValue);
    TickTime& operator/=(unsigned int inValue);
    TickTime operator/(double inValue) const;
    TickTime operator/(long inValue) const;
    TickTime operator/(unsigned long inValue) const;
    TickTime operator/(int inValue) const;
    TickTime operator/(unsigned int inValue) const;

    /// The ratio of the two tick counts; contract: inRHS is not 0 ticks (0.0 when it is).
    double operator/(const TickTime& inRHS) const;

private:
    // Hosts name a tick count through TicksToTickTime, so a bare number is never taken for one.
    constexpr explicit TickTime(long long inTicks) noexcept : mTicks(inTicks) {}

    long long mTicks = 0;
};

/// Writes the time in seconds as a double, with the stream's formatting.
VELMORA_API std::ostream& operator<<(std::ostream& ioStream, const TickTime& inTime);

inline constexpr TickTime kTickTime_Zero{};
/// 360000 seconds (100 hours).
inline constexpr TickTime kTickTime_Max = TickTime::TicksToTickTime(91445760000000000LL);
inline constexpr TickTime kTickTime_Min = TickTime::TicksToTickTime(-kTickTime_Max.GetTicks());
/// -400000 seconds, below kTickTime_Min: marks a time that is not valid.
inline constexpr TickTime kTickTime_Invalid = TickTime::TicksToTickTime(-101606400000000000LL);

}  // namespace velmora::time
