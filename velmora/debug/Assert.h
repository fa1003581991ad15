// velmora/debug/Assert.h — reporting a failed assertion: its trace, the assert dialog and the
// answer the asserting macro acts on.
#pragma once

#include "velmora/Export.h"

namespace velmora::debug {

/// The answer to a reported assertion.
enum AssertResult : long {
    kAssertBreak = 0,         ///< Debug: the caller breaks into the debugger
    kAssertKillProcess = 1,   ///< the dialog's Kill Process; the process ends before it is answered
    kAssertDisable = 2,       ///< the dialog's Disable Asserts; answered as kAssertIgnoreAlways
    kAssertIgnoreOnce = 3,    ///< continue; also the answer when no dialog is shown
    kAssertIgnoreAlways = 4,  ///< continue and stay silent for this assertion from now on
    kAssertFailed = -1,       ///< the dialog gave an answer it has no button for
};

/// Reports the assertion inExpression that failed in inFunction at inFile and inLine, with the
/// optional inMessage (null or empty: none), through DisplayAssert under the title "Debug Assert
/// failed!". Sets ioIgnoreAlways to true when the answer is to stay silent (Ignore Always or
/// Disable Asserts) and leaves it alone otherwise. Returns true when the caller is to break into
/// the debugger (Debug). Null texts count as empty. Thread-safe; raises what DisplayAssert raises.
VELMORA_API bool BreakAfterAssertDialog(bool& ioIgnoreAlways, const char* inExpression, const char* inMessage,
                                        const char* inFile, long inLine, const char* inFunction);

/// Reports one assertion, inTitle and inText (UTF-8; null counts as empty), and returns an
/// AssertResult. Both are traced under "Assert" at volume 0. Then, in stdout mode
/// (SetAssertWriteToStdOut), both are written to the standard output, a line each, and the
/// answer is kAssertIgnoreOnce; otherwise, when the switch "assert.enabled" of the debug database
/// is "true", the assert dialog asks the user, and kAssertIgnoreOnce is the answer without it.
/// The dialog runs on a thread of its own while the caller waits; after Disable Asserts no
/// dialog is shown again and the answer is kAssertIgnoreAlways; Kill Process ends the process
/// at once with status 255. A dialog that is not shown (no display; the headless default
/// presenter, which leaves a dialog with two default buttons unanswered; a presenter that fails or
/// throws) answers kAssertIgnoreOnce, never kAssertBreak. Thread-safe; an exception from the
/// trace store or the debug database passes on.
VELMORA_API long DisplayAssert(const char* inTitle, const char* inText);

/// Turns stdout mode on or off for the whole process (off at load). Thread-safe.
VELMORA_API void SetAssertWriteToStdOut(bool inWrite) noexcept;

}  // namespace velmora::debug
