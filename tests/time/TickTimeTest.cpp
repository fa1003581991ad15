// Media time: the exact values of the rates, conversions to and from frames, the wrapping
// arithmetic, and the divisions that must not trap after a failed contract.
#include "velmora/time/TickTime.h"

#include "velmora/debug/Debug.h"
#include "tests/support/RecordingErrorManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

namespace velmora::time {
namespace {

using testing::RecordingErrorManager;

constexpr long long kMin64 = std::numeric_limits<long long>::min();
constexpr long long kMax64 = std::numeric_limits<long long>::max();

// Takes raw ticks, unlike the TickTime constructors, which take seconds or a number of frames with
// a rate.
TickTime Ticks(long long inTicks) { return TickTime::TicksToTickTime(inTicks); }

// Contract failures in these tests go to a recording manager, without a dialog.
class TickTimeContractTest : public ::testing::Test {
protected:
    TickTimeContractTest() { debug::DisableContractDialog(); }
    // The dialog setting outlives the fixture, so it is put back for the tests that follow.
    ~TickTimeContractTest() override { debug::EnableContractDialog(); }

    // True only if exactly inCount errors were recorded and each one is the fatal input contract
    // error. Comparing the size first makes a surplus report fail just like a missing one.
    bool AllInputContractErrors(std::size_t inCount) const {
        const std::vector<testing::RecordedError> errors = mErrors.Errors();
        if (errors.size() != inCount) return false;
        for (const testing::RecordedError& error : errors) {
            if (!testing::IsLibraryError(error, config::kErrorLevelFatal, config::keys::kInputContractViolation, 105,
                                         25))
                return false;
        }
        return true;
    }

    RecordingErrorManager mErrors;
};

TEST(FrameRateTest, EveryConstantIsTheExactTicksPerFrameOfItsRate) {
    struct Case {
        const char* mName;
        FrameRate mRate;
        // A fraction keeps rates such as 30000/1001 exact, which a double could not.
        long long mNumerator;  // the rate is mNumerator / mDenominator frames per second
        long long mDenominator;
        long long mTicksPerFrame;
    };
    const Case cases[] = {
        {"Video10", kFrameRate_Video10, 10, 1, 25401600000},
        {"Video12", kFrameRate_Video12, 12, 1, 21168000000},
        {"Video12_5", kFrameRate_Video12_5, 25, 2, 20321280000},
        {"Video15", kFrameRate_Video15, 15, 1, 16934400000},
        {"23976", kFrameRate_23976, 24000, 1001, 10594584000},
        {"Film24", kFrameRate_Film24, 24, 1, 10584000000},
        {"VideoPAL", kFrameRate_VideoPAL, 25, 1, 10160640000},
        {"VideoNTSC", kFrameRate_VideoNTSC, 30000, 1001, 8475667200},
        {"Video30", kFrameRate_Video30, 30, 1, 8467200000},
        {"VideoPAL_HD", kFrameRate_VideoPAL_HD, 50, 1, 5080320000},
        {"VideoNTSC_HD", kFrameRate_VideoNTSC_HD, 60000, 1001, 4237833600},
        {"Video60", kFrameRate_Video60, 60, 1, 4233600000},
        {"Video100", kFrameRate_Video100, 100, 1, 2540160000},
        {"Video1000", kFrameRate_Video1000, 1000, 1, 254016000},
        {"Audio8000", kFrameRate_Audio8000, 8000, 1, 31752000},
        {"Audio11025", kFrameRate_Audio11025, 11025, 1, 23040000},
        {"Audio22050", kFrameRate_Audio22050, 22050, 1, 11520000},
        {"Audio32000", kFrameRate_Audio32000, 32000, 1, 7938000},
        {"Audio44100", kFrameRate_Audio44100, 44100, 1, 5760000},
        {"Audio48000", kFrameRate_Audio48000, 48000, 1, 5292000},
        {"Audio88200", kFrameRate_Audio88200, 88200, 1, 2880000},
        {"Audio96000", kFrameRate_Audio96000, 96000, 1, 2646000},
        {"Audio192000", kFrameRate_Audio192000, 192000, 1, 1323000},
    };
    // Breaks the build if a row is dropped from the table or added without changing the number.
    static_assert(sizeof(cases) / sizeof(cases[0]) == 23, "every rate constant but Zero");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(c.mRate.GetTicksPerFrame(), c.mTicksPerFrame);
        // Exact: one second of frames is a whole number of ticks.
        EXPECT_EQ(c.mTicksPerFrame * c.mNumerator, 254016000000LL * c.mDenominator);
        // mNumerator frames last mDenominator seconds: 30000 NTSC frames take 1001 s, and a second
        // has 254016000000 ticks.
        EXPECT_EQ(TickTime(c.mNumerator, c.mRate).GetTicks(), 254016000000LL * c.mDenominator);
    }
    // No rate is stored as the largest possible number of ticks per frame, not as 0. A default
    // FrameRate holds the same value.
    EXPECT_EQ(kFrameRate_Zero.GetTicksPerFrame(), kMax64);
    EXPECT_EQ(FrameRate().GetTicksPerFrame(), kMax64);
}

TEST(FrameRateTest, ValuesAndTheirOrderAreRatesNotTicks) {
    // 254016000000 / 29.97 is about 8475675675.68 and is cut to a whole tick. The exact NTSC rate
    // has 8475667200, so the two are different rates.
    EXPECT_EQ(FrameRate(29.97).GetTicksPerFrame(), 8475675675);
    EXPECT_NE(FrameRate(29.97), kFrameRate_VideoNTSC);
    EXPECT_EQ(FrameRate(25.0), kFrameRate_VideoPAL);
    EXPECT_EQ(FrameRate(0.0), kFrameRate_Zero);
    // Conversion from double has defined results at its edges: NaN gives 0 ticks, and quotients
    // too large for 64 bits stop at the limit of their sign.
    EXPECT_EQ(FrameRate(std::nan("")).GetTicksPerFrame(), 0);
    EXPECT_EQ(FrameRate(1e-300).GetTicksPerFrame(), kMax64);
    EXPECT_EQ(FrameRate(-1e-300).GetTicksPerFrame(), kMin64);
    // Create takes the ticks per frame as they are, with no conversion from frames per second.
    EXPECT_EQ(FrameRate::Create(-7).GetTicksPerFrame(), -7);

    // Dividing by the stored ticks would give about 2.8e-8, so exactly 0.0 means the zero rate is
    // answered separately.
    EXPECT_EQ(kFrameRate_Zero.GetValue(), 0.0);
    EXPECT_EQ(kFrameRate_Audio48000.GetValue(), 48000.0);
    EXPECT_EQ(kFrameRate_VideoPAL.GetValue(), 25.0);

    // The comparison runs against the stored ticks: 50 frames per second has 5080320000 ticks per
    // frame and 25 has 10160640000, yet the first is the greater rate.
    EXPECT_TRUE(kFrameRate_VideoPAL_HD > kFrameRate_VideoPAL);
    EXPECT_TRUE(kFrameRate_Film24 < kFrameRate_VideoPAL);
    EXPECT_TRUE(kFrameRate_Zero < kFrameRate_Audio8000);
    EXPECT_TRUE(kFrameRate_VideoPAL <= kFrameRate_VideoPAL);
    EXPECT_TRUE(kFrameRate_VideoPAL >= kFrameRate_VideoPAL);
    EXPECT_FALSE(kFrameRate_VideoPAL < kFrameRate_VideoPAL);
}

TEST(TickTimeTest, ConstantsAndExactValues) {
    EXPECT_EQ(kTickTime_Zero.GetTicks(), 0);
    // The range ends at 360000 seconds, or 100 hours, on each side of zero, far inside what 64
    // bits can hold.
    EXPECT_EQ(kTickTime_Max.GetTicks(), 91445760000000000);
    EXPECT_EQ(kTickTime_Min.GetTicks(), -91445760000000000);
    EXPECT_EQ(kTickTime_Min, -kTickTime_Max);
    // This is -400000 seconds, outside the range, so it sorts below each time from kTickTime_Min
    // upwards.
    EXPECT_EQ(kTickTime_Invalid.GetTicks(), -101606400000000000);
    EXPECT_LT(kTickTime_Invalid, kTickTime_Min);

    struct Seconds {
        double mSeconds;
        long long mTicks;
    };
    // Seconds are cut toward zero, so 1e-12 s, about a quarter of a tick, becomes 0. NaN also
    // becomes 0, and huge or infinite values stop at the 64-bit limits.
    for (const Seconds c : {Seconds{1.0, 254016000000}, Seconds{-1.5, -381024000000}, Seconds{1e-12, 0},
                            Seconds{360000.0, 91445760000000000}, Seconds{std::nan(""), 0},
                            Seconds{1e300, kMax64}, Seconds{-1e300, kMin64},
                            Seconds{std::numeric_limits<double>::infinity(), kMax64}}) {
        SCOPED_TRACE(c.mSeconds);
        EXPECT_EQ(TickTime(c.mSeconds).GetTicks(), c.mTicks);
    }

    // 1001 frames of 8475667200 ticks each. Converting back must give 1001 again, with no frame
    // lost to rounding.
    const TickTime ntsc(1001LL, kFrameRate_VideoNTSC);
    EXPECT_EQ(ntsc.GetTicks(), 8484142867200);
    EXPECT_EQ(ntsc.ToFrame64(kFrameRate_VideoNTSC), 1001);
}

TEST(TickTimeTest, FramesTruncateTowardZero) {
    struct Case {
        const char* mName;
        long long mTicks;
        FrameRate mRate;
        long long mFrame;
        // The start of mFrame in ticks, that is mFrame times the ticks per frame. For negative
        // times it lies later than the time itself: -10160640001 is in frame -1 and moves up to
        // -10160640000.
        long long mAligned;
    };
    // Dividing the smallest 64-bit value by -1 overflows, and the processor may trap on it. The
    // row with -1 tick per frame requires the wrapped result, kMin64, instead.
    const Case cases[] = {
        {"MinusOneTick", -1, kFrameRate_VideoPAL, 0, 0},
        {"JustPastAFrame", 10160640001, kFrameRate_VideoPAL, 1, 10160640000},
        {"JustBeforeAFrame", 10160639999, kFrameRate_VideoPAL, 0, 0},
        {"NegativeMovesUp", -10160640001, kFrameRate_VideoPAL, -1, -10160640000},
        {"OnABoundary", 3 * 5292000, kFrameRate_Audio48000, 3, 3 * 5292000},
        {"MinusOneTickPerFrameWraps", kMin64, FrameRate::Create(-1), kMin64, kMin64},
        {"SmallestTimeByOne", kMin64, FrameRate::Create(1), kMin64, kMin64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        TickTime time = Ticks(c.mTicks);
        EXPECT_EQ(time.ToFrame64(c.mRate), c.mFrame);
        time.AlignToFrame(c.mRate);
        EXPECT_EQ(time.GetTicks(), c.mAligned);
    }
    // At the zero rate each time is in frame 0. Plain division by the stored ticks would give 1
    // for kMax64 and -1 for kMin64, and for a rate of 0 ticks it could trap.
    for (const long long ticks : {0LL, 1LL, -1LL, kMax64, kMin64}) {
        SCOPED_TRACE(ticks);
        EXPECT_EQ(Ticks(ticks).ToFrame64(kFrameRate_Zero), 0);
        EXPECT_EQ(Ticks(ticks).ToFrame32(kFrameRate_Zero), 0);
        EXPECT_EQ(Ticks(ticks).ToFrame64(FrameRate::Create(0)), 0);
    }
    // The low 32 bits of the frame number.
    const TickTime far((1LL << 32) + 5, FrameRate::Create(1000));
    EXPECT_EQ(far.ToFrame64(FrameRate::Create(1000)), (1LL << 32) + 5);
    // 2^32 + 5 keeps only its low 32 bits, leaving 5.
    EXPECT_EQ(far.ToFrame32(FrameRate::Create(1000)), 5);
    EXPECT_EQ(Ticks(-1000).ToFrame32(FrameRate::Create(1000)), -1);

    TickTime added = Ticks(10);
    added.AddFrames(2, kFrameRate_VideoPAL);
    EXPECT_EQ(added.GetTicks(), 10 + 2 * 10160640000);
    added = Ticks(0);
    added.AddFrames(3, kFrameRate_Zero);
    // Three times kMax64 wraps round to kMax64 - 2. The expected value is computed unsigned
    // because signed overflow is undefined.
    EXPECT_EQ(added.GetTicks(), static_cast<long long>(3ULL * static_cast<unsigned long long>(kMax64)));
}

TEST(TickTimeTest, CalculateFrameRate) {
    struct Case {
        const char* mName;
        long long mTicks;
        // Unsigned in the interface but divided as a signed number, so all ones acts as -1; the
        // last row depends on this.
        unsigned long long mCount;
        FrameRate mRate;
    };
    // The result is the time divided by the count, cut toward zero: 254016000000 / 25 gives
    // 10160640000 ticks per frame. A zero time or a zero count gives the zero rate instead.
    const Case cases[] = {
        {"OneSecondOf25", 254016000000, 25, kFrameRate_VideoPAL},
        {"ZeroTime", 0, 25, kFrameRate_Zero},
        {"ZeroCount", 254016000000, 0, kFrameRate_Zero},
        {"Truncates", 10, 3, FrameRate::Create(3)},
        {"NegativeTime", -10, 3, FrameRate::Create(-3)},
        {"AllOnesCountIsMinusOne", kMin64, ~0ULL, FrameRate::Create(kMin64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // Starts from a rate that no row expects, so a call that left it untouched would fail.
        FrameRate rate = kFrameRate_Film24;
        Ticks(c.mTicks).CalculateFrameRate(c.mCount, rate);
        EXPECT_EQ(rate, c.mRate);
    }
}

TEST(TickTimeTest, IntegerArithmeticWraps) {
    struct Case {
        const char* mName;
        // Kept as a function so that the operation runs inside the loop, where the trace names the
        // row that fails.
        std::function<TickTime()> mResult;
        long long mTicks;
    };
    // The type of the operand decides the result. The unsigned int 0xFFFFFFFF is 4294967295 and
    // not -1, so 2 times it is 0x1FFFFFFFE, and -8 divided by it is 0 and not 8. An unsigned long
    // divisor also keeps its full size: kMin64 / ~0UL is 0, whereas CalculateFrameRate takes the
    // same bits as -1.
    const Case cases[] = {
        {"Sum", [] { return Ticks(5) + Ticks(-7); }, -2},
        {"SumWraps", [] { return Ticks(kMax64) + Ticks(1); }, kMin64},
        {"DifferenceWraps", [] { return Ticks(kMin64) - Ticks(1); }, kMax64},
        {"NegateSmallest", [] { return -Ticks(kMin64); }, kMin64},
        {"Negate", [] { return -Ticks(kMax64); }, -kMax64},
        {"AbsSmallest", [] { return Ticks(kMin64).Abs(); }, kMin64},
        {"Abs", [] { return Ticks(-3).Abs(); }, 3},
        {"MaxTimesMillion", [] { return kTickTime_Max * 1000000L; },
         static_cast<long long>(91445760000000000ULL * 1000000ULL)},
        {"TimesMinusOneInt", [] { return Ticks(kMin64) * -1; }, kMin64},
        {"TimesUnsignedIntZeroExtends", [] { return Ticks(2) * 0xFFFFFFFFu; }, 0x1FFFFFFFE},
        {"TimesIntSignExtends", [] { return Ticks(2) * -1; }, -2},
        {"TimesUnsignedLong", [] { return Ticks(3) * ~0UL; }, -3},
        {"TimesDouble", [] { return Ticks(10) * 0.25; }, 2},
        {"TimesNaN", [] { return Ticks(10) * std::nan(""); }, 0},
        {"TimesHugeDoubleSaturates", [] { return Ticks(10) * 1e300; }, kMax64},
        {"SmallestByMinusOneLong", [] { return Ticks(kMin64) / -1L; }, kMin64},
        {"SmallestByMinusOneInt", [] { return Ticks(kMin64) / -1; }, kMin64},
        {"DivideTruncates", [] { return Ticks(-7) / 2L; }, -3},
        {"DivideByUnsignedIntZeroExtends", [] { return Ticks(-8) / 0xFFFFFFFFu; }, 0},
        {"DivideByHugeUnsignedLong", [] { return Ticks(kMin64) / ~0UL; }, 0},
        {"SmallestByTwoToThe63", [] { return Ticks(kMin64) / (1UL << 63); }, -1},
        {"DivideByDouble", [] { return Ticks(7) / 2.0; }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(c.mResult().GetTicks(), c.mTicks);
    }
    TickTime sum = Ticks(1);
    sum += Ticks(2);
    sum -= Ticks(10);
    EXPECT_EQ(sum.GetTicks(), -7);
    // Dividing one time by another gives a double and keeps the fraction, unlike dividing a time
    // by a number.
    EXPECT_DOUBLE_EQ(Ticks(3) / Ticks(-2), -1.5);
}

TEST_F(TickTimeContractTest, DivisionByZeroReportsAndLeavesTheTime) {
    struct Case {
        const char* mName;
        std::function<TickTime(TickTime)> mDivide;
        // Number of reports a single call makes: the plain division operators give two, the
        // assigning ones and AlignToFrame one.
        std::size_t mReports;
    };
    const Case cases[] = {
        {"AssignDouble", [](TickTime t) { return t /= 0.0; }, 1},
        {"AssignLong", [](TickTime t) { return t /= 0L; }, 1},
        {"AssignUnsignedLong", [](TickTime t) { return t /= 0UL; }, 1},
        {"AssignInt", [](TickTime t) { return t /= 0; }, 1},
        {"AssignUnsignedInt", [](TickTime t) { return t /= 0u; }, 1},
        {"Double", [](TickTime t) { return t / 0.0; }, 2},
        {"Long", [](TickTime t) { return t / 0L; }, 2},
        {"UnsignedLong", [](TickTime t) { return t / 0UL; }, 2},
        {"Int", [](TickTime t) { return t / 0; }, 2},
        {"UnsignedInt", [](TickTime t) { return t / 0u; }, 2},
        {"AlignToZeroTicksPerFrame", [](TickTime t) { t.AlignToFrame(FrameRate::Create(0)); return t; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // The manager lasts for the whole test, so it is cleared to count this row alone.
        mErrors.Clear();
        // The time must come back unchanged. kMin64 would show a change of sign or a saturated
        // result as well as a reset to zero.
        EXPECT_EQ(c.mDivide(Ticks(kMin64)).GetTicks(), kMin64);
        EXPECT_TRUE(AllInputContractErrors(c.mReports));
    }
    mErrors.Clear();
    // The ratio to a zero time is 0.0 after one report, not infinity.
    EXPECT_EQ(Ticks(5) / Ticks(0), 0.0);
    EXPECT_TRUE(AllInputContractErrors(1));
}

TEST_F(TickTimeContractTest, NoRateIsReportedAndTheOperationGoesOn) {
    const TickTime frames(2LL, kFrameRate_Zero);
    // The constructor reports the zero rate and still multiplies: twice kMax64 wraps to -2.
    EXPECT_EQ(frames.GetTicks(), static_cast<long long>(2ULL * static_cast<unsigned long long>(kMax64)));
    EXPECT_TRUE(AllInputContractErrors(1));

    mErrors.Clear();
    // One tick less than the zero rate has per frame, so the time falls in frame 0 and aligns to
    // 0. A rate of 0 ticks, tested above, leaves the time as it was.
    TickTime aligned = Ticks(kMax64 - 1);
    aligned.AlignToFrame(kFrameRate_Zero);
    EXPECT_EQ(aligned.GetTicks(), 0);
    EXPECT_TRUE(AllInputContractErrors(1));

    mErrors.Clear();
    TickTime fine(3LL, kFrameRate_VideoPAL);
    // Three frames divided by 3 leave exactly one, already on a boundary, so the alignment changes
    // nothing. This is the counterpart without any report.
    fine /= 3;
    fine.AlignToFrame(kFrameRate_VideoPAL);
    EXPECT_EQ(fine.GetTicks(), 10160640000);
    EXPECT_EQ(mErrors.ErrorCount(), 0u);
}

TEST_F(TickTimeContractTest, AThrowingManagerEndsTheOperation) {
    // From here on a report throws, so the exception leaves the operation at the failed contract
    // instead of letting it go on.
    mErrors.SetMode(RecordingErrorManager::Mode::kThrow);
    TickTime time = Ticks(9);
    EXPECT_THROW(time /= 0L, testing::RecordedErrorException);
    EXPECT_THROW(time.AlignToFrame(kFrameRate_Zero), testing::RecordedErrorException);
    EXPECT_THROW(TickTime(1LL, kFrameRate_Zero), testing::RecordedErrorException);
    // The division and the alignment both ended before they stored anything, so the 9 is still
    // there.
    EXPECT_EQ(time.GetTicks(), 9);
}

TEST(TickTimeTest, WritesSeconds) {
    struct Case {
        TickTime mTime;
        const char* mText;
    };
    // Written as ticks divided by 254016000000, so 127008000000 appears as 0.5. The largest time
    // has six digits, just what a stream prints by default before it turns to an exponent.
    for (const Case& c : {Case{kTickTime_Max, "360000"}, Case{TickTime(-1.5), "-1.5"}, Case{kTickTime_Zero, "0"},
                          Case{Ticks(127008000000), "0.5"}}) {
        std::ostringstream out;
        out << c.mTime;
        EXPECT_EQ(out.str(), c.mText);
    }
    std::ostringstream fixed;
    // The caller's stream settings apply to the seconds, so fixed notation with two places gives
    // 1.00 and not 1.
    fixed.setf(std::ios::fixed);
    fixed.precision(2);
    fixed << TickTime(1.0);
    EXPECT_EQ(fixed.str(), "1.00");
}

}  // namespace
}  // namespace velmora::time
