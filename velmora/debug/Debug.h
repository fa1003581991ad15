// velmora/debug/Debug.h — the contract dialog shown by a failed contract check, its switch, and
// the debugger break.
#pragma once

#include "velmora/Export.h"

namespace velmora::debug {

/// Turns the contract dialog on for the whole process (it is on at load). Thread-safe.
VELMORA_API void EnableContractDialog() noexcept;

/// Turns the contract dialog off for the whole process; failed checks still raise their error.
/// Thread-safe.
VELMORA_API void DisableContractDialog() noexcept;

/// Shows the contract dialog for a failed check at inFile and inLine, while the dialog is on,
/// with the text "[" inFile "-" inLine "]\r\n", on a thread of its own, and returns when the
/// dialog is closed. inExpression, the check's source text, is not shown. Always returns false.
/// Thread-safe; never throws.
VELMORA_API bool BreakAfterContractDialog(const char* inExpression, const char* inFile, long inLine) noexcept;

/// A breakpoint for an attached debugger; returns when the debugger continues, and at once when
/// no debugger is attached. Thread-safe.
VELMORA_API void VEL_DebugBreak() noexcept;

}  // namespace velmora::debug
