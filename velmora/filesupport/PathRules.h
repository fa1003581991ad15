// velmora/filesupport/PathRules.h — the normal form of paths and the comparison of file names.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

namespace velmora::filesupport {

/// Rewrites ioPath in place into the normal form (see Dir.h): every run of "/" becomes one.
/// Nothing else changes; the empty path stays empty. Idempotent.
VELMORA_API void NormalizePath(UTF16String& ioPath);

}  // namespace velmora::filesupport
