// platform/Uuid.h — new random unique identifiers from the operating system.
#pragma once

#include "velmora/utility/PlatformTypes.h"

namespace velmora::platform {

enum class UuidStatus : int {
    kOk = 0,
    kFailed = 1,  ///< no unique value could be made; the value written is not to be relied on
};

/// Writes a new random identifier (version 4, variant 10xx) into outValue, laid out as a GUID,
/// so that its text form shows the version digit at index 14. Always writes outValue.
/// Safe on any thread. Never throws.
UuidStatus CreateUuid(GUID& outValue) noexcept;

/// Fault seam for tests: while inFail is set, CreateUuid still writes a value but reports
/// kFailed. Safe on any thread.
void SetCreateUuidFailureForTesting(bool inFail) noexcept;

}  // namespace velmora::platform
