// platform/Debugger.h — whether a debugger watches the process, and a break into it.
#pragma once

#include <string_view>

namespace velmora::platform {

/// True when a debugger (a tracer) is attached to the process. Thread-safe; false when the
/// answer cannot be had.
bool IsDebuggerAttached() noexcept;

/// Stops in the attached debugger and returns when it continues; does nothing when no debugger
/// is attached, so it never ends an undebugged process. Thread-safe.
void BreakIntoDebugger() noexcept;

namespace testing {
/// How many times BreakIntoDebugger has been called in this process. Only tests call this.
long BreakIntoDebuggerCalls() noexcept;
}  // namespace testing

namespace impl {
/// The tracer's process id from the text of a process status file, 0 when the text names none.
long ParseTracerPid(std::string_view inStatus) noexcept;
}  // namespace impl

}  // namespace velmora::platform
