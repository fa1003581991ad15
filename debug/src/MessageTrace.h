// debug/src/MessageTrace.h — the trace line of a message shown in the contract dialog.
#pragma once

namespace velmora::debug::impl {

/// Traces inText as "<thread id> <Message> <0> " inText, ended by CR LF, when the "Message"
/// category at volume 0 is enabled. Never throws.
void TraceMessageDialogText(const char* inText) noexcept;

}  // namespace velmora::debug::impl
