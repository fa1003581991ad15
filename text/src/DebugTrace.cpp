// The debug stream's sink, which drops the text.
#include "velmora/debug/DebugTrace.h"

namespace velmora::debug {

// Debugger output has its own service; the debug stream's text is not meant for it.
void DebugTrace(const char* /*inText*/) noexcept {}

}  // namespace velmora::debug
