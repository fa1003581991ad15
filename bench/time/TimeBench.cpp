// Frame and tick conversions of media time beside the two ways a host would write them itself:
// a plain 128-bit multiply-divide by the rate's fraction, and libavutil's av_rescale.
#include "velmora/time/TickTime.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/mathematics.h>
}

#include <cstdint>
#include <random>
#include <vector>

namespace {

using velmora::time::FrameRate;
using velmora::time::TickTime;

// Times three jobs (frames to ticks, ticks to frames, ticks cut back to a frame start), each
// through TickTime, through Int128 arithmetic and through av_rescale. The rows of a job read the
// same cached input vector and the same rate, so their times can be compared. Each row fetches its
// rate before the timed loop, converts the whole vector once per iteration and hands each result
// to DoNotOptimize, without which the compiler could drop the work. Items per second therefore
// means conversions per second.
constexpr long long kTicksPerSecond = 254016000000LL;
constexpr std::size_t kCount = 4096;

// NTSC, 30000/1001 frames per second: ticks per frame = kTicksPerSecond * 1001 / 30000. A host
// reads its rate at run time, so no side may divide by a constant the compiler can see.
struct Rate {
    FrameRate mRate;
    // The fraction must name the same rate as mRate, or the hand-written rows would convert at
    // another rate than the TickTime rows.
    long long mNumerator;
    long long mDenominator;
};

// DoNotOptimize gets the mutable object, so the compiler must assume its fields may have changed
// and cannot fold 30000 and 1001 into the divisions.
Rate RuntimeRate() {
    Rate rate{velmora::time::kFrameRate_VideoNTSC, 30000, 1001};
    benchmark::DoNotOptimize(rate);
    return rate;
}

__extension__ typedef __int128 Int128;

// The fixed seed gives the same values on each run with the same standard library. Both limits are
// included, and about half the values are negative, so rounding below zero is exercised too.
std::vector<long long> Values(long long inLimit) {
    std::mt19937_64 random(42);
    std::uniform_int_distribution<long long> pick(-inLimit, inLimit);
    std::vector<long long> values(kCount);
    for (long long& value : values) value = pick(random);
    return values;
}

// Frames up to 100 hours, ticks up to the same.
const std::vector<long long>& Frames() {
    // 360000 seconds at 30 frames each: values within ±10,800,000.
    static const std::vector<long long> frames = Values(360000LL * 30);
    return frames;
}
const std::vector<long long>& Ticks() {
    // The limit is about 9.1e16, which fits long long, but a tick value times 30000 may not.
    static const std::vector<long long> ticks = Values(360000LL * kTicksPerSecond);
    return ticks;
}

void FramesToTicks_Velmora(benchmark::State& ioState) {
    const FrameRate rate = RuntimeRate().mRate;
    for (auto _ : ioState) {
        // Frames() is called once per pass, so the check of its static is spread over 4096
        // conversions.
        for (const long long frames : Frames()) benchmark::DoNotOptimize(TickTime(frames, rate).GetTicks());
    }
    ioState.SetItemsProcessed(static_cast<std::int64_t>(ioState.iterations() * kCount));
}

void FramesToTicks_Int128(benchmark::State& ioState) {
    const Rate rate = RuntimeRate();
    for (auto _ : ioState) {
        for (const long long frames : Frames()) {
            // The cast comes first so that both products are 128-bit: 10,800,000 frames *
            // 254016000000 * 1001 is about 2.7e21, beyond long long. One frame gives exactly
            // 8475667200 ticks.
            benchmark::DoNotOptimize(static_cast<long long>(static_cast<Int128>(frames) * kTicksPerSecond *
                                                            rate.mDenominator / rate.mNumerator));
        }
    }
    ioState.SetItemsProcessed(static_cast<std::int64_t>(ioState.iterations() * kCount));
}

void FramesToTicks_AvRescale(benchmark::State& ioState) {
    const Rate rate = RuntimeRate();
    for (auto _ : ioState) {
        for (const long long frames : Frames()) {
            // The combined factor, 254270016000000, still fits long long; av_rescale itself copes
            // with the wider product. Its rounding to nearest changes nothing here, as a frame is
            // a whole number of ticks.
            benchmark::DoNotOptimize(av_rescale(frames, kTicksPerSecond * rate.mDenominator, rate.mNumerator));
        }
    }
    ioState.SetItemsProcessed(static_cast<std::int64_t>(ioState.iterations() * kCount));
}

void TicksToFrames_Velmora(benchmark::State& ioState) {
    const FrameRate rate = RuntimeRate().mRate;
    for (auto _ : ioState) {
        for (const long long ticks : Ticks()) benchmark::DoNotOptimize(TickTime::TicksToTickTime(ticks).ToFrame64(rate));
    }
    ioState.SetItemsProcessed(static_cast<std::int64_t>(ioState.iterations() * kCount));
}

void TicksToFrames_Int128(benchmark::State& ioState) {
    const Rate rate = RuntimeRate();
    for (auto _ : ioState) {
        for (const long long ticks : Ticks()) {
            // Integer division drops the fraction towards zero: 16000000000 ticks are about 1.89
            // frames and give 1, and the negative value gives -1.
            benchmark::DoNotOptimize(static_cast<long long>(static_cast<Int128>(ticks) * rate.mNumerator /
                                                            (kTicksPerSecond * rate.mDenominator)));
        }
    }
    ioState.SetItemsProcessed(static_cast<std::int64_t>(ioState.iterations() * kCount));
}

void TicksToFrames_AvRescale(benchmark::State& ioState) {
    const Rate rate = RuntimeRate();
    for (auto _ : ioState) {
        for (const long long ticks : Ticks()) {
            // AV_ROUND_ZERO matches the truncation of the Int128 row; plain av_rescale would round
            // 1.89 frames up to 2.
            benchmark::DoNotOptimize(
                av_rescale_rnd(ticks, rate.mNumerator, kTicksPerSecond * rate.mDenominator, AV_ROUND_ZERO));
        }
    }
    ioState.SetItemsProcessed(static_cast<std::int64_t>(ioState.iterations() * kCount));
}

void AlignToFrame_Velmora(benchmark::State& ioState) {
    const FrameRate rate = RuntimeRate().mRate;
    for (auto _ : ioState) {
        for (const long long ticks : Ticks()) {
            TickTime time = TickTime::TicksToTickTime(ticks);
            // Aligning changes the object in place, so each tick value gets a fresh TickTime.
            time.AlignToFrame(rate);
            benchmark::DoNotOptimize(time.GetTicks());
        }
    }
    ioState.SetItemsProcessed(static_cast<std::int64_t>(ioState.iterations() * kCount));
}

void AlignToFrame_Int128(benchmark::State& ioState) {
    const Rate rate = RuntimeRate();
    const Int128 frameLength = static_cast<Int128>(kTicksPerSecond) * rate.mDenominator;
    for (auto _ : ioState) {
        for (const long long ticks : Ticks()) {
            // The frame stays 128-bit because the next line multiplies it by frameLength.
            // 10000000000 ticks give frame 1, which goes back to 8475667200 ticks.
            const Int128 frame = static_cast<Int128>(ticks) * rate.mNumerator / frameLength;
            benchmark::DoNotOptimize(static_cast<long long>(frame * frameLength / rate.mNumerator));
        }
    }
    ioState.SetItemsProcessed(static_cast<std::int64_t>(ioState.iterations() * kCount));
}

void AlignToFrame_AvRescale(benchmark::State& ioState) {
    const Rate rate = RuntimeRate();
    const long long frameLength = kTicksPerSecond * rate.mDenominator;
    for (auto _ : ioState) {
        for (const long long ticks : Ticks()) {
            const long long frame = av_rescale_rnd(ticks, rate.mNumerator, frameLength, AV_ROUND_ZERO);
            // Only the first step has to truncate; the way back is exact at this rate, so the
            // default rounding is enough.
            benchmark::DoNotOptimize(av_rescale(frame, frameLength, rate.mNumerator));
        }
    }
    ioState.SetItemsProcessed(static_cast<std::int64_t>(ioState.iterations() * kCount));
}

BENCHMARK(FramesToTicks_Velmora);
BENCHMARK(FramesToTicks_Int128);
BENCHMARK(FramesToTicks_AvRescale);
BENCHMARK(TicksToFrames_Velmora);
BENCHMARK(TicksToFrames_Int128);
BENCHMARK(TicksToFrames_AvRescale);
BENCHMARK(AlignToFrame_Velmora);
BENCHMARK(AlignToFrame_Int128);
BENCHMARK(AlignToFrame_AvRescale);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
