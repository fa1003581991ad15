// velmora/console/Console.h — running a typed command line, listing the commands, and the
// built-in diagnostic commands.
#pragma once

#include "velmora/Export.h"
#include "velmora/TextStreams.h"
#include "velmora/UTFString.h"

/// Console output is UTF-16 lines ending in CR LF, each line flushed. None of these calls takes
/// a lock: the host makes its console calls from one thread at a time.
namespace velmora::console {

/// Runs one line: the text before the first blank names the command (a tab does not split),
/// the rest is its argument text; both are trimmed of blanks and tabs. True when a command of
/// that name (in any letter case) ran, whatever it reported; false, with nothing written, for
/// an empty or unknown name (a line that begins with a blank names nothing). An exception from
/// the command or its factory passes to the caller.
VELMORA_API bool ExecuteCommand(const UTF16String& inLine, UTF16OutputStream& ioOut);

/// Writes "Currently installed commands.", a rule of dashes, each command's help text in the
/// order of their names, and an empty line.
VELMORA_API void ListCommands(UTF16OutputStream& ioOut);

/// Registers the 13 built-in commands (debug.*, trace.*, filesupport.*). A name already
/// registered keeps its command, so a second call changes nothing.
VELMORA_API void Initialize();

/// Unregisters the 13 built-in names and destroys their objects; call it before the library's
/// other shutdown calls.
VELMORA_API void Terminate();

}  // namespace velmora::console
