// velmora/config/Version.h — the library's own version.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

namespace velmora::config {

/// "2.0.0." followed by the build word fixed when the library was built (the CMake cache
/// variable VELMORA_BUILD_WORD); the client's build number plays no part. Thread-safe.
VELMORA_API UTF16String GetVersionString();

}  // namespace velmora::config
