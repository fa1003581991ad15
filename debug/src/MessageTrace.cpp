// The trace line of a message shown in the contract dialog.
#include "debug/src/MessageTrace.h"

#include "debug/src/TraceLine.h"

namespace velmora::debug::impl {

void TraceMessageDialogText(const char* inText) noexcept {
    try {
        TraceLineIfEnabled("Message", 0, inText != nullptr ? inText : "");
    } catch (...) {
        // A trace that cannot be written never keeps the dialog from showing.
    }
}

}  // namespace velmora::debug::impl
