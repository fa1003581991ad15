// The trace line of a message shown in the contract dialog.
#include "debug/src/MessageTrace.h"

#include "velmora/debug/TraceManager.h"

#include "debug/src/TraceLine.h"

namespace velmora::debug::impl {

void TraceMessageDialogText(const char* inText) noexcept {
    try {
        if (!TraceEnabled("Message"_u8, 0, true)) return;
        Trace(FormatTraceLine("Message", 0, inText != nullptr ? inText : "").c_str());
    } catch (...) {
        // A trace that cannot be written never keeps the dialog from showing.
    }
}

}  // namespace velmora::debug::impl
