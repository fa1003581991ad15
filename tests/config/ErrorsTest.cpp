#include "velmora/config/Errors.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/RecordingErrorManager.h"

namespace velmora::config {
namespace {

using velmora::testing::RecordedErrorException;
using velmora::testing::RecordingErrorManager;

constexpr const char kNotInitialized[] = "vel::config::ErrorManager not initialized. Check vel/config/Errors.";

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

TEST(ErrorsTest, ThrowingManagerPropagatesItsException) {
    RecordingErrorManager manager(RecordingErrorManager::Mode::kThrow);
    try {
        ThrowError(kErrorLevelNonFatal, keys::kMalformedGUID, kErrorDomainUtility, kErrorMalformedGUID, true);
        FAIL() << "no exception";
    } catch (const RecordedErrorException& e) {
        EXPECT_EQ(e.Error().mCode, kErrorMalformedGUID);
        EXPECT_TRUE(e.Error().mDeferrable);
    }
    EXPECT_EQ(manager.ErrorCount(), 1u);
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
