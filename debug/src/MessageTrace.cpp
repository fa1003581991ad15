// The trace line of a message shown in the contract dialog.
#include "debug/src/MessageTrace.h"

namespace velmora::debug::impl {

// The library has no trace manager yet, so no category is enabled and nothing is traced.
void TraceMessageDialogText(const char* /*inText*/) noexcept {}

}  // namespace velmora::debug::impl
