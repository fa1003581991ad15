#include "velmora/config/Errors.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace velmora::config {
namespace {

TEST(ErrorsTest, ThrowErrorWithoutManagerIsALogicError) {
    ErrorManager::Set(nullptr);
    try {
        ThrowError(kErrorLevelNonFatal, "$$$/x=y", kErrorDomainUtility, 1, true);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "vel::config::ErrorManager not initialized. Check vel/config/Errors.");
    }
}

}  // namespace
}  // namespace velmora::config
