// platform/linux/ErrnoMap.h — the one place where an errno becomes a file-system error number.
#pragma once

#include "platform/FileSystem.h"

#include <string>

namespace velmora::platform::impl {

/// Maps inErrno, reported by a call about inNativePath, onto the stable error numbers. ENOENT
/// tells a missing entry in an existing folder (kFileNotFound) from a missing folder on the way
/// (kPathNotFound) by looking at the parent of inNativePath. A zero errno, which a failed call
/// should never leave, counts as kGeneralFailure so that no failure passes as success.
fs::Error MapErrno(int inErrno, const std::string& inNativePath);

/// The status of a failed call: MapErrno of inErrno with the native number kept.
fs::Status FailureFromErrno(int inErrno, const std::string& inNativePath);

}  // namespace velmora::platform::impl
