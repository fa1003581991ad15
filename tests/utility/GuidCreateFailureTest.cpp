#include "velmora/utility/Guid.h"

#include "velmora/config/Errors.h"
#include "platform/Uuid.h"
#include "tests/support/RecordingErrorManager.h"

#include <gtest/gtest.h>

namespace velmora::utility {
namespace {

using velmora::testing::RecordingErrorManager;

class GuidCreateFailureTest : public ::testing::Test {
protected:
    GuidCreateFailureTest() { platform::SetCreateUuidFailureForTesting(true); }
    ~GuidCreateFailureTest() override { platform::SetCreateUuidFailureForTesting(false); }
};

TEST_F(GuidCreateFailureTest, PlatformFailureRaisesTheUtilityErrorAndStillReturnsAValue) {
    RecordingErrorManager manager;
    const Guid guid = Guid::CreateUnique();
    ASSERT_EQ(manager.ErrorCount(), 1u);
    EXPECT_TRUE(testing::IsLibraryError(manager.LastError(), config::kErrorLevelNonFatal,
                                        config::keys::kCouldntCreateGUID, config::kErrorDomainUtility,
                                        config::kErrorCouldntCreateGUID));
    EXPECT_EQ(guid.AsString()[14], '4');  // the value made anyway
}

}  // namespace
}  // namespace velmora::utility
