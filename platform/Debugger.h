// platform/Debugger.h — whether a debugger watches the process, a break into it, and its output.
#pragma once

#include <string_view>

namespace velmora::platform {

/// True when a debugger (a tracer) is attached to the process. Thread-safe; false when the
/// answer cannot be had.
bool IsDebuggerAttached() noexcept;

/// Stops in the attached debugger and returns when it continues; does nothing when no debugger
/// is attached, so it never ends an undebugged process. Thread-safe.
void BreakIntoDebugger() noexcept;

/// Writes the NUL-terminated UTF-16 inText (null: nothing) to the debugger's output: as UTF-8 to
/// stderr, in one write for a text of up to 1024 units, when VELMORA_DEBUG_OUTPUT is set to
/// anything but "" or "0", or a debugger is attached; otherwise the text is dropped, as it is
/// when nobody listens. A surrogate without its partner is written as U+FFFD. Uses no heap and
/// takes no lock. Thread-safe; a failed write is ignored.
void DebuggerOutput(const unsigned short* inText) noexcept;

namespace testing {
/// How many times BreakIntoDebugger has been called in this process. Only tests call this.
long BreakIntoDebuggerCalls() noexcept;

/// Receives every text of DebuggerOutput in place of stderr while set; null restores stderr.
/// Only tests call this.
using DebuggerOutputSink = void (*)(const unsigned short* inText);
void SetDebuggerOutputSink(DebuggerOutputSink inSink) noexcept;
}  // namespace testing

namespace impl {
/// The tracer's process id from the text of a process status file, 0 when the text names none.
long ParseTracerPid(std::string_view inStatus) noexcept;
}  // namespace impl

}  // namespace velmora::platform
