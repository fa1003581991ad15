// The library's version text.
#include "velmora/config/Version.h"

#include "velmora/utility/UTFConversion.h"

#ifndef VELMORA_BUILD_WORD
#error "VELMORA_BUILD_WORD comes from the build (config/src/CMakeLists.txt)"
#endif

namespace velmora::config {

UTF16String GetVersionString() { return utility::UTF8to16("2.0.0." VELMORA_BUILD_WORD ""_u8); }

}  // namespace velmora::config
