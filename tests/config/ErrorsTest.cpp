#include "velmora/config/Errors.h"

#include "velmora/config/DeferredErrorReporter.h"
#include "tests/support/RecordingErrorManager.h"

#include <boost/function.hpp>
#include <gtest/gtest.h>

#include <pthread.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velmora::config {
namespace {

using velmora::testing::RecordedErrorException;
using velmora::testing::RecordingErrorManager;

constexpr const char kNotInitialized[] = "vel::config::ErrorManager not initialized. Check vel/config/Errors.";

// Exposes what a reporter has kept.
class ProbeReporter : public DeferredErrorReporter {
public:
    using DeferredErrorReporter::DeferredErrorReporter;
    int Kept() const { return mErrorsSinceFinish; }
    long KeptCode() const { return mCode; }
};

void RaiseGeomError(bool inDeferrable) {
    ThrowError(kErrorLevelNonFatal, keys::kMatrixCannotBeInverted, kErrorDomainGeom, kErrorMatrixCannotBeInverted,
               inDeferrable);
}

TEST(ErrorsTest, ThrowErrorWithoutManagerIsALogicError) {
    ErrorManager::Set(nullptr);
    try {
        ThrowError(kErrorLevelNonFatal, "$$$/x=y", kErrorDomainUtility, 1, true);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), kNotInitialized);
    }
}

TEST(ErrorsTest, ReturningManagerMakesThrowErrorReturnWithEveryArgument) {
    RecordingErrorManager manager;
    ThrowError(kErrorLevelFatal, keys::kInputContractViolation, kErrorDomainUtility, kErrorInputContractViolation,
               false, ReplacementValue(-1L), ReplacementValue(7UL), ReplacementValue(0.5),
               ReplacementValue(u"text"_u16));

    ASSERT_EQ(manager.ErrorCount(), 1u);
    const auto error = manager.LastError();
    EXPECT_EQ(error.mLevel, kErrorLevelFatal);
    EXPECT_EQ(error.mKey, keys::kInputContractViolation);  // passed whole, never split at "="
    EXPECT_EQ(error.mDomain, kErrorDomainUtility);
    EXPECT_EQ(error.mCode, kErrorInputContractViolation);
    EXPECT_FALSE(error.mDeferrable);
    EXPECT_EQ(error.mValues[0].mSigned, -1);
    EXPECT_EQ(error.mValues[1].mUnsigned, 7u);
    EXPECT_EQ(error.mValues[2].mDouble, 0.5);
    EXPECT_EQ(error.mValues[3].mString, u"text"_u16);
}

TEST(ErrorsTest, RecordingManagerRestoresThePreviousManager) {
    ErrorManager::Set(nullptr);
    {
        RecordingErrorManager outer;
        {
            RecordingErrorManager inner;
            EXPECT_EQ(ErrorManager::Get(), &inner);
        }
        EXPECT_EQ(ErrorManager::Get(), &outer);
    }
    EXPECT_THROW(ErrorManager::Get(), std::logic_error);
}

struct DispatchCase {
    const char* mName;
    int mReporters;
    bool mDeferrable;
    int mNewestKeeps;
    int mOlderKeeps;
};

constexpr DispatchCase kDispatchCases[] = {
    {"NoReporterDeferrable", 0, true, 0, 0},
    {"NoReporterNotDeferrable", 0, false, 0, 0},
    {"OneReporterDeferrable", 1, true, 1, 0},
    {"OneReporterNotDeferrable", 1, false, 0, 0},
    {"TwoReportersOnlyNewestKeeps", 2, true, 1, 0},
    {"TwoReportersNotDeferrable", 2, false, 0, 0},
};

TEST(ErrorsTest, DispatchRecordsInTheNewestReporterAndAlwaysCallsHandleErrorOnce) {
    for (const auto mode : {RecordingErrorManager::Mode::kReturn, RecordingErrorManager::Mode::kThrow}) {
        for (const DispatchCase& c : kDispatchCases) {
            SCOPED_TRACE(std::string(c.mName) +
                         (mode == RecordingErrorManager::Mode::kThrow ? " throwing" : " returning"));
            RecordingErrorManager manager(mode);
            std::vector<std::unique_ptr<ProbeReporter>> reporters;
            for (int i = 0; i < c.mReporters; ++i) reporters.push_back(std::make_unique<ProbeReporter>());
            EXPECT_EQ(manager.IsErrorReportingDeferred(), c.mReporters > 0);

            if (mode == RecordingErrorManager::Mode::kThrow) {
                EXPECT_THROW(RaiseGeomError(c.mDeferrable), RecordedErrorException);
            } else {
                EXPECT_NO_THROW(RaiseGeomError(c.mDeferrable));
            }

            ASSERT_EQ(manager.ErrorCount(), 1u);
            EXPECT_EQ(manager.LastError().mDeferrable, c.mDeferrable);
            if (c.mReporters > 0) EXPECT_EQ(reporters.back()->Kept(), c.mNewestKeeps);
            if (c.mReporters > 1) EXPECT_EQ(reporters.front()->Kept(), c.mOlderKeeps);
        }
    }
}

TEST(ErrorsTest, NewDeferredErrorReporterIsHeldOnceAndRegistered) {
    RecordingErrorManager manager;
    {
        boost::intrusive_ptr<DeferredErrorReporter> reporter = manager.NewDeferredErrorReporter(false);
        EXPECT_FALSE(reporter->GetReportErrorWhenFinished());
        EXPECT_TRUE(manager.IsErrorReportingDeferred());
    }
    EXPECT_FALSE(manager.IsErrorReportingDeferred());  // the only release deleted it
}

TEST(ErrorsTest, NewDeferredErrorReporterWithoutInstalledManagerIsALogicError) {
    RecordingErrorManager manager;
    ErrorManager::Set(nullptr);
    EXPECT_THROW(manager.NewDeferredErrorReporter(true), std::logic_error);
    EXPECT_FALSE(manager.IsErrorReportingDeferred());
    ErrorManager::Set(&manager);
}

TEST(ErrorsTest, TestThrowErrorDeliversTheSelfTestValuesAndTypes) {
    RecordingErrorManager manager;
    TestThrowError(false);
    TestThrowError(true);
    const auto errors = manager.Errors();
    ASSERT_EQ(errors.size(), 2u);

    const auto& nonFatal = errors[0];
    EXPECT_TRUE(velmora::testing::IsLibraryError(nonFatal, kErrorLevelNonFatal, keys::kNonFatalTest,
                                                 kErrorDomainConfig, kErrorNonFatalTest));
    EXPECT_EQ(nonFatal.mValues[0].mType, ReplacementValue::kSigned);
    EXPECT_EQ(nonFatal.mValues[0].mSigned, -2147483648LL);
    EXPECT_EQ(nonFatal.mValues[1].mType, ReplacementValue::kUnsigned);
    EXPECT_EQ(nonFatal.mValues[1].mUnsigned, 4294967295ULL);
    EXPECT_EQ(nonFatal.mValues[2].mType, ReplacementValue::kDouble);
    EXPECT_EQ(nonFatal.mValues[2].mDouble, 29.2334);
    EXPECT_EQ(nonFatal.mValues[3].mType, ReplacementValue::kNone);

    const auto& fatal = errors[1];
    EXPECT_TRUE(velmora::testing::IsLibraryError(fatal, kErrorLevelFatal, keys::kFatalTest, kErrorDomainConfig,
                                                 kErrorFatalTest));
    for (const auto& value : fatal.mValues) EXPECT_EQ(value.mType, ReplacementValue::kNone);
}

struct GuardCase {
    const char* mName;
    boost::function0<long> mFunction;
    long mExpected;
};

TEST(ErrorsTest, TopLevelGuardReturnsTheResultOrOneOnAnyException) {
    RecordingErrorManager manager;
    const GuardCase cases[] = {
        {"Returns5", [] { return 5L; }, 5},
        {"ThrowsRuntimeError", []() -> long { throw std::runtime_error("x"); }, 1},
        {"ThrowsInt", []() -> long { throw 42; }, 1},
        {"EmptyFunction", boost::function0<long>(), 1},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(manager.ExecuteFunctionWithTopLevelExceptionHandler(c.mFunction), c.mExpected);
    }
    EXPECT_EQ(manager.ErrorCount(), 0u);  // nothing is reported
}

TEST(ErrorsTest, TopLevelGuardLetsThreadCancellationUnwind) {
    RecordingErrorManager manager;
    bool returned = false;
    // pthread_exit unwinds with a forced-unwind exception; a guard that swallowed it would abort.
    std::thread worker([&] {
        manager.ExecuteFunctionWithTopLevelExceptionHandler([]() -> long { pthread_exit(nullptr); });
        returned = true;
    });
    worker.join();
    EXPECT_FALSE(returned);
}

TEST(ErrorsTest, BasePurgeMemoryAnswersFalse) {
    struct Plain : ErrorManager {
        void HandleError(ErrorLevel, const char*, unsigned long, long, bool, const ReplacementValue&,
                         const ReplacementValue&, const ReplacementValue&, const ReplacementValue&) const override {}
    } plain;
    for (unsigned int size : {0u, 1u, 4096u, 0xFFFFFFFFu}) EXPECT_FALSE(plain.PurgeMemory(size));
}

TEST(ReplacementValueTest, ConstructorsFillOneMemberAndZeroTheOthers) {
    const ReplacementValue none;
    EXPECT_EQ(none.mType, ReplacementValue::kNone);

    const ReplacementValue negative(-1L);
    EXPECT_EQ(negative.mType, ReplacementValue::kSigned);
    EXPECT_EQ(negative.mSigned, -1LL);
    EXPECT_EQ(negative.mUnsigned, 0u);
    EXPECT_EQ(negative.mDouble, 0.0);

    const ReplacementValue big(4294967295UL);
    EXPECT_EQ(big.mType, ReplacementValue::kUnsigned);
    EXPECT_EQ(big.mUnsigned, 4294967295ULL);
    EXPECT_EQ(big.mSigned, 0);

    const ReplacementValue wide(-5000000000LL);
    EXPECT_EQ(wide.mType, ReplacementValue::kSigned);
    EXPECT_EQ(wide.mSigned, -5000000000LL);

    const ReplacementValue real(2.5);
    EXPECT_EQ(real.mType, ReplacementValue::kDouble);
    EXPECT_EQ(real.mDouble, 2.5);
    EXPECT_EQ(real.mSigned, 0);
    EXPECT_TRUE(real.mString.empty());
}

TEST(ReplacementValueTest, InitZeroesTheNumbersAndKeepsTypeAndText) {
    ReplacementValue text(u"abc"_u16);
    text.mSigned = 3;
    text.mUnsigned = 4;
    text.mDouble = 5.0;
    text.Init();
    EXPECT_EQ(text.mType, ReplacementValue::kString);
    EXPECT_EQ(text.mString, u"abc"_u16);
    EXPECT_EQ(text.mSigned, 0);
    EXPECT_EQ(text.mUnsigned, 0u);
    EXPECT_EQ(text.mDouble, 0.0);
}

}  // namespace
}  // namespace velmora::config
