// velmora/time/FrameRate.h — a video or audio rate, held as the ticks one frame or sample lasts.
#pragma once

#include "velmora/Export.h"

#include <cstdint>
#include <limits>

namespace velmora::time {

namespace impl {
/// Ticks of media time per second: 2^12 * 3^4 * 5^6 * 7^2, which every standard video and audio
/// rate divides, the NTSC rates of 1000/1001 included.
inline constexpr long long kTicksPerSecond = 254016000000LL;
}  // namespace impl

/// A rate of frames (or samples) per second, stored as the whole number of ticks one frame
/// lasts. The largest 64-bit value means "no rate" (kFrameRate_Zero). Comparisons order rates,
/// not tick counts: more ticks per frame is the smaller rate. Plain value; not thread-safe.
class VELMORA_API FrameRate {
public:
    /// No rate: kFrameRate_Zero.
    constexpr FrameRate() noexcept = default;

    /// The rate of inRate frames per second: 254016000000 / inRate ticks per frame, computed in
    /// double precision and truncated toward zero (so 29.97 is not the exact NTSC rate). 0.0 gives
    /// kFrameRate_Zero; NaN gives 0 ticks per frame and a result beyond 64 bits saturates.
    FrameRate(double inRate) noexcept;

    /// A rate of exactly inTicksPerFrame ticks per frame; nothing is checked.
    static constexpr FrameRate Create(long long inTicksPerFrame) noexcept {
        FrameRate rate;
        rate.mTicksPerFrame = inTicksPerFrame;
        return rate;
    }

    constexpr long long GetTicksPerFrame() const noexcept { return mTicksPerFrame; }

    /// Frames per second as a double; 0.0 for kFrameRate_Zero.
    double GetValue() const noexcept;

    constexpr bool operator==(const FrameRate& inOther) const noexcept {
        return mTicksPerFrame == inOther.mTicksPerFrame;
    }
    constexpr bool operator!=(const FrameRate& inOther) const noexcept { return !(*this == inOther); }
    constexpr bool operator<(const FrameRate& inOther) const noexcept {
        return mTicksPerFrame > inOther.mTicksPerFrame;
    }
    constexpr bool operator>(const FrameRate& inOther) const noexcept { return inOther < *this; }
    constexpr bool operator<=(const FrameRate& inOther) const noexcept { return !(inOther < *this); }
    constexpr bool operator>=(const FrameRate& inOther) const noexcept { return !(*this < inOther); }

private:
    long long mTicksPerFrame = std::numeric_limits<long long>::max();
};

/// The standard rates; each holds exactly 254016000000 / rate ticks per frame.
inline constexpr FrameRate kFrameRate_Zero{};
inline constexpr FrameRate kFrameRate_Video10 = FrameRate::Create(impl::kTicksPerSecond / 10);
inline constexpr FrameRate kFrameRate_Video12 = FrameRate::Create(impl::kTicksPerSecond / 12);
inline constexpr FrameRate kFrameRate_Video12_5 = FrameRate::Create(impl::kTicksPerSecond * 2 / 25);
inline constexpr FrameRate kFrameRate_Video15 = FrameRate::Create(impl::kTicksPerSecond / 15);
inline constexpr FrameRate kFrameRate_23976 = FrameRate::Create(impl::kTicksPerSecond * 1001 / 24000);
inline constexpr FrameRate kFrameRate_Film24 = FrameRate::Create(impl::kTicksPerSecond / 24);
inline constexpr FrameRate kFrameRate_VideoPAL = FrameRate::Create(impl::kTicksPerSecond / 25);
inline constexpr FrameRate kFrameRate_VideoNTSC = FrameRate::Create(impl::kTicksPerSecond * 1001 / 30000);
inline constexpr FrameRate kFrameRate_Video30 = FrameRate::Create(impl::kTicksPerSecond / 30);
inline constexpr FrameRate kFrameRate_VideoPAL_HD = FrameRate::Create(impl::kTicksPerSecond / 50);
inline constexpr FrameRate kFrameRate_VideoNTSC_HD = FrameRate::Create(impl::kTicksPerSecond * 1001 / 60000);
inline constexpr FrameRate kFrameRate_Video60 = FrameRate::Create(impl::kTicksPerSecond / 60);
inline constexpr FrameRate kFrameRate_Video100 = FrameRate::Create(impl::kTicksPerSecond / 100);
inline constexpr FrameRate kFrameRate_Video1000 = FrameRate::Create(impl::kTicksPerSecond / 1000);
inline constexpr FrameRate kFrameRate_Audio8000 = FrameRate::Create(impl::kTicksPerSecond / 8000);
inline constexpr FrameRate kFrameRate_Audio11025 = FrameRate::Create(impl::kTicksPerSecond / 11025);
inline constexpr FrameRate kFrameRate_Audio22050 = FrameRate::Create(impl::kTicksPerSecond / 22050);
inline constexpr FrameRate kFrameRate_Audio32000 = FrameRate::Create(impl::kTicksPerSecond / 32000);
inline constexpr FrameRate kFrameRate_Audio44100 = FrameRate::Create(impl::kTicksPerSecond / 44100);
inline constexpr FrameRate kFrameRate_Audio48000 = FrameRate::Create(impl::kTicksPerSecond / 48000);
inline constexpr FrameRate kFrameRate_Audio88200 = FrameRate::Create(impl::kTicksPerSecond / 88200);
inline constexpr FrameRate kFrameRate_Audio96000 = FrameRate::Create(impl::kTicksPerSecond / 96000);
inline constexpr FrameRate kFrameRate_Audio192000 = FrameRate::Create(impl::kTicksPerSecond / 192000);

}  // namespace velmora::time
