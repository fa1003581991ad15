// Frame rates from and to frames per second.
#include "velmora/time/FrameRate.h"

#include "time/src/TimeArithmetic.h"

namespace velmora::time {

FrameRate::FrameRate(double inRate) noexcept {
    if (inRate != 0.0) mTicksPerFrame = impl::TicksFromDouble(impl::kTicksPerSecondDouble / inRate);
}

double FrameRate::GetValue() const noexcept {
    if (*this == kFrameRate_Zero) return 0.0;
    return impl::kTicksPerSecondDouble / static_cast<double>(mTicksPerFrame);
}

}  // namespace velmora::time
