// tests/support/FileSystemFaults.h — arms a fault of the platform file layer for one scope.
// White-box tests only (INTERNAL): the seam is not exported from the shared library.
#pragma once

#include "platform/FileSystem.h"
#include "velmora/UTFString.h"

namespace velmora::testing {

/// While it lives, inCall fails with inNativeError (on inOnlyPath only, when given); every armed
/// fault is cleared when it ends.
class ScopedFault {
public:
    ScopedFault(platform::fs::Call inCall, int inNativeError, const UTF16String& inOnlyPath = {}) {
        platform::fs::InjectFault(inCall, inNativeError, inOnlyPath);
    }
    ~ScopedFault() { platform::fs::ClearFaults(); }

    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;
};

}  // namespace velmora::testing
