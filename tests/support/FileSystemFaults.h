// tests/support/FileSystemFaults.h — arms a fault of the platform file layer for one scope, and
// runs a table of faults. White-box tests only (INTERNAL): the seam is not exported from the
// shared library.
#pragma once

#include "platform/FileSystem.h"
#include "velmora/UTFString.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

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

/// One row of a table of faults: the native error a call fails with, and what that must raise
/// (an exception's TypeName, for instance).
struct FaultCase {
    const char* mName;
    int mNativeError;
    std::string mExpected;
};

/// For each case, under its name: arms inCall with the case's error (on inOnlyPath only, when
/// given), calls inCheck(case) and clears the fault again.
template <class Check>
void ForEachFault(platform::fs::Call inCall, std::span<const FaultCase> inCases, const Check& inCheck,
                  const UTF16String& inOnlyPath = {}) {
    for (const FaultCase& c : inCases) {
        SCOPED_TRACE(c.mName);
        ScopedFault fault(inCall, c.mNativeError, inOnlyPath);
        inCheck(c);
    }
}

}  // namespace velmora::testing
