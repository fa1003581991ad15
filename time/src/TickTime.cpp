// Media time: frame conversions, wrapping arithmetic and the checked divisions.
#include "velmora/time/TickTime.h"

#include "debug/src/ContractViolation.h"
#include "time/src/TimeArithmetic.h"

#include <ostream>

namespace velmora::time {
namespace {

using impl::SignedQuotient;
using impl::TicksFromDouble;
using impl::UnsignedQuotient;
using impl::WrappingMultiply;

// Reports a failed check and answers whether it held, so that a caller whose error manager
// returns can still skip what would trap.
bool Check(bool inHolds, const char* inExpression, long inLine) {
    // The line is passed in because __LINE__ expanded here would name this helper and not the
    // check that failed.
    if (!inHolds) debug::impl::ReportInputContractViolation(inExpression, "time/src/TickTime.cpp", inLine);
    return inHolds;
}

constexpr const char kNonZeroValue[] = "inValue != 0";

}  // namespace

// Truncates toward zero, so 0.5 seconds gives 127008000000 ticks; NaN gives 0 and a value beyond
// 64 bits saturates.
TickTime::TickTime(double inSeconds) noexcept : mTicks(TicksFromDouble(inSeconds * impl::kTicksPerSecondDouble)) {}

TickTime::TickTime(long long inFrames, const FrameRate& inFrameRate) {
    // The result is ignored because the multiplication below cannot trap. At 25 frames per second
    // a frame is 10160640000 ticks, so 100 frames give 1016064000000, which is 4 seconds.
    Check(inFrameRate != kFrameRate_Zero, "inFrameRate != kFrameRate_Zero", __LINE__);
    mTicks = WrappingMultiply(inFrames, static_cast<unsigned long long>(inFrameRate.GetTicksPerFrame()));
}

// A negative count moves the time back. Unlike the constructor, this reports nothing for a zero
// rate.
void TickTime::AddFrames(long long inFrames, const FrameRate& inFrameRate) noexcept {
    mTicks = impl::WrappingAdd(
        mTicks, WrappingMultiply(inFrames, static_cast<unsigned long long>(inFrameRate.GetTicksPerFrame())));
}

long long TickTime::ToFrame64(const FrameRate& inFrameRate) const noexcept {
    const long long ticksPerFrame = inFrameRate.GetTicksPerFrame();
    // The second test guards the integer division itself; either case quietly answers frame 0.
    if (inFrameRate == kFrameRate_Zero || ticksPerFrame == 0) return 0;
    // Truncation is toward zero, so with 10160640000 ticks per frame both -1 and 1 tick lie in
    // frame 0.
    return SignedQuotient(mTicks, ticksPerFrame);
}

std::int32_t TickTime::ToFrame32(const FrameRate& inFrameRate) const noexcept {
    // Keeps the low 32 bits without saturating: frame 2147483648 comes out as -2147483648.
    return static_cast<std::int32_t>(ToFrame64(inFrameRate));
}

void TickTime::AlignToFrame(const FrameRate& inFrameRate) {
    Check(inFrameRate != kFrameRate_Zero, "inFrameRate != kFrameRate_Zero", __LINE__);
    const long long ticksPerFrame = inFrameRate.GetTicksPerFrame();
    // The check above only reports; this one decides whether the division may run, and on failure
    // the time stays as it was.
    if (!Check(ticksPerFrame != 0, "inFrameRate.GetTicksPerFrame() != 0", __LINE__)) return;
    // Moves toward zero, not down: with 10160640000 ticks per frame, 25000000000 becomes
    // 20321280000 and -25000000000 becomes -20321280000.
    mTicks = WrappingMultiply(SignedQuotient(mTicks, ticksPerFrame), static_cast<unsigned long long>(ticksPerFrame));
}

void TickTime::CalculateFrameRate(unsigned long long inFrameCount, FrameRate& outRate) const noexcept {
    if (mTicks == 0 || inFrameCount == 0) {
        outRate = kFrameRate_Zero;
        return;
    }
    // The quotient is the ticks per frame, with any remainder dropped: 254016000000 ticks over 24
    // frames give 10584000000.
    outRate = FrameRate::Create(SignedQuotient(mTicks, static_cast<long long>(inFrameCount)));
}

TickTime& TickTime::operator+=(const TickTime& inOther) noexcept {
    mTicks = impl::WrappingAdd(mTicks, inOther.mTicks);
    return *this;
}

TickTime& TickTime::operator-=(const TickTime& inOther) noexcept {
    mTicks = impl::WrappingSubtract(mTicks, inOther.mTicks);
    return *this;
}

TickTime TickTime::operator+(const TickTime& inOther) const noexcept { return TickTime(*this) += inOther; }

TickTime TickTime::operator-(const TickTime& inOther) const noexcept { return TickTime(*this) -= inOther; }

TickTime TickTime::operator-() const noexcept { return TickTime(impl::WrappingNegate(mTicks)); }

TickTime& TickTime::Abs() noexcept {
    // The smallest 64-bit value has no positive counterpart and wraps to itself, so it is still
    // negative afterwards.
    if (mTicks < 0) mTicks = impl::WrappingNegate(mTicks);
    return *this;
}

TickTime& TickTime::operator*=(double inValue) noexcept {
    // The ticks pass through a double, so above 2^53 (about 9.8 hours) low bits can be lost even
    // for a factor of 1. Too large a result saturates here, while the integer overloads wrap.
    mTicks = TicksFromDouble(static_cast<double>(mTicks) * inValue);
    return *this;
}

// Sign extension of a signed factor and zero extension of an unsigned one both come from the
// conversion to unsigned long long.
TickTime& TickTime::operator*=(long inValue) noexcept {
    mTicks = WrappingMultiply(mTicks, static_cast<unsigned long long>(inValue));
    return *this;
}

TickTime& TickTime::operator*=(unsigned long inValue) noexcept {
    mTicks = WrappingMultiply(mTicks, inValue);
    return *this;
}

TickTime& TickTime::operator*=(int inValue) noexcept {
    // A factor of -1 becomes 2^64 - 1, and multiplying by that modulo 2^64 negates the ticks.
    mTicks = WrappingMultiply(mTicks, static_cast<unsigned long long>(static_cast<long long>(inValue)));
    return *this;
}

TickTime& TickTime::operator*=(unsigned int inValue) noexcept {
    mTicks = WrappingMultiply(mTicks, inValue);
    return *this;
}

TickTime TickTime::operator*(double inValue) const noexcept { return TickTime(*this) *= inValue; }
TickTime TickTime::operator*(long inValue) const noexcept { return TickTime(*this) *= inValue; }
TickTime TickTime::operator*(unsigned long inValue) const noexcept { return TickTime(*this) *= inValue; }
TickTime TickTime::operator*(int inValue) const noexcept { return TickTime(*this) *= inValue; }
TickTime TickTime::operator*(unsigned int inValue) const noexcept { return TickTime(*this) *= inValue; }

TickTime& TickTime::operator/=(double inValue) {
    // When the check fails and the error manager returns, the ticks stay unchanged. A NaN divisor
    // passes the check and gives 0.
    if (Check(inValue != 0, kNonZeroValue, __LINE__)) mTicks = TicksFromDouble(static_cast<double>(mTicks) / inValue);
    return *this;
}

TickTime& TickTime::operator/=(long inValue) {
    if (Check(inValue != 0, kNonZeroValue, __LINE__)) mTicks = SignedQuotient(mTicks, inValue);
    return *this;
}

TickTime& TickTime::operator/=(unsigned long inValue) {
    // The divisor must not pass through a signed type: 2^64 - 1 would turn into -1 and negate the
    // ticks.
    if (Check(inValue != 0, kNonZeroValue, __LINE__)) mTicks = UnsignedQuotient(mTicks, inValue);
    return *this;
}

TickTime& TickTime::operator/=(int inValue) {
    if (Check(inValue != 0, kNonZeroValue, __LINE__)) mTicks = SignedQuotient(mTicks, inValue);
    return *this;
}

TickTime& TickTime::operator/=(unsigned int inValue) {
    // The 128-bit division keeps the sign of the ticks: -10 by 3 gives -3, where plain unsigned
    // arithmetic would read -10 as a huge value.
    if (Check(inValue != 0, kNonZeroValue, __LINE__)) mTicks = UnsignedQuotient(mTicks, inValue);
    return *this;
}

namespace {

// The quotient operators check the divisor themselves before the compound operator on a copy
// checks it again, so a returning error manager hears of a zero divisor twice.
template <class Number>
TickTime CheckedQuotient(const TickTime& inTime, Number inValue) {
    // The result can be dropped because the compound operator skips the division itself; the
    // caller then gets an undivided copy of inTime.
    Check(inValue != 0, kNonZeroValue, __LINE__);
    return TickTime(inTime) /= inValue;
}

}  // namespace

TickTime TickTime::operator/(double inValue) const { return CheckedQuotient(*this, inValue); }
TickTime TickTime::operator/(long inValue) const { return CheckedQuotient(*this, inValue); }
TickTime TickTime::operator/(unsigned long inValue) const { return CheckedQuotient(*this, inValue); }
TickTime TickTime::operator/(int inValue) const { return CheckedQuotient(*this, inValue); }
TickTime TickTime::operator/(unsigned int inValue) const { return CheckedQuotient(*this, inValue); }

double TickTime::operator/(const TickTime& inRHS) const {
    if (!Check(inRHS.mTicks != 0, "inRHS.mTicks != 0", __LINE__)) return 0.0;
    // Both sides are converted before dividing, so the ratio keeps its fraction: 1 second by 2
    // seconds gives 0.5.
    return static_cast<double>(mTicks) / static_cast<double>(inRHS.mTicks);
}

std::ostream& operator<<(std::ostream& ioStream, const TickTime& inTime) {
    // Writes seconds, not ticks, under the stream's own precision and format flags.
    return ioStream << static_cast<double>(inTime.GetTicks()) / impl::kTicksPerSecondDouble;
}

}  // namespace velmora::time
