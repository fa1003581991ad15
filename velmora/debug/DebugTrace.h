// velmora/debug/DebugTrace.h — the sink of the library's debug text stream.
#pragma once

#include "velmora/Export.h"

namespace velmora::debug {

/// Receives inText, NUL-terminated UTF-8, and does nothing with it: the debug stream's text goes
/// nowhere. Safe on any thread; never fails.
VELMORA_API void DebugTrace(const char* inText) noexcept;

}  // namespace velmora::debug
