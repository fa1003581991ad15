// velmora/debug/Debug.h — the contract dialog shown by a failed contract check, its switch, the
// debugger break and the address predicates of contract checks.
#pragma once

#include "velmora/Export.h"

namespace velmora::debug {

/// Turns the contract dialog on for the whole process (it is on at load). Thread-safe.
VELMORA_API void EnableContractDialog() noexcept;

/// Turns the contract dialog off for the whole process; failed checks still raise their error.
/// Thread-safe.
VELMORA_API void DisableContractDialog() noexcept;

/// Shows the contract dialog (utility::ThreadSafeMessageDialog) for a failed check at inFile and
/// inLine, while the dialog is on, with the text "[" inFile "-" inLine "]\r\n", and returns when
/// the dialog is closed. inExpression, the check's source text, is not shown. Always returns
/// false. Thread-safe; never throws.
VELMORA_API bool BreakAfterContractDialog(const char* inExpression, const char* inFile, long inLine) noexcept;

/// A breakpoint for an attached debugger; returns when the debugger continues, and at once when
/// no debugger is attached. Thread-safe.
VELMORA_API void VEL_DebugBreak() noexcept;

/// True for a non-null inAddress, and for null when inAllowNull. Thread-safe.
VELMORA_API bool IsValidAddress(const void* inAddress, bool inAllowNull) noexcept;

/// IsValidAddress(inAddress, inAllowNull); inSize is not examined. Thread-safe.
VELMORA_API bool IsValidAddressRange(const void* inAddress, unsigned int inSize, bool inAllowNull) noexcept;

/// True for a null inBegin when inAllowNull; otherwise checks the input contract inBegin < inEnd
/// (by address) and answers whether inBegin is non-null, also when the installed error manager
/// returns from the failed check. Thread-safe.
VELMORA_API bool IsValidAddressRange(const void* inBegin, const void* inEnd, bool inAllowNull);

}  // namespace velmora::debug

namespace velmora::utility {

/// Shows inText (ASCII or UTF-8; null is empty) in the contract dialog and returns when it is
/// closed. The dialog runs on a thread of its own, so any thread may call this, also one without
/// a message loop; the caller waits without pumping messages. Closing it with Ctrl held breaks
/// into an attached debugger. Nothing is shown when there is no display or no thread can be
/// started, and a failure of the dialog machinery ends in one debugger break (nothing without a
/// debugger). The text is traced first, under "Message" at volume 0. Thread-safe; never throws.
VELMORA_API void ThreadSafeMessageDialog(const char* inText) noexcept;

}  // namespace velmora::utility
