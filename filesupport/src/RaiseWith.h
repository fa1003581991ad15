// filesupport/src/RaiseWith.h — throwing a file or folder exception with the OS's reason.
#pragma once

#include "platform/FileSystem.h"

namespace velmora::filesupport::impl {

/// Throws Failure(inArguments...) carrying the OS's error number of inStatus.
template <class Failure, class... Arguments>
[[noreturn]] void RaiseWith(const platform::fs::Status& inStatus, const Arguments&... inArguments) {
    Failure failure(inArguments...);
    failure.SetErrorNumber(inStatus.mNative);
    throw failure;
}

}  // namespace velmora::filesupport::impl
