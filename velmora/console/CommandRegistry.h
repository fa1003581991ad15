// velmora/console/CommandRegistry.h — the process-wide table of console commands by name.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"
#include "velmora/console/Command.h"

namespace velmora::console {

/// The order of command names: unit by unit, with A-Z counted as a-z and every other unit as
/// itself; a proper prefix sorts first. Names equal under it denote one command.
struct VELMORA_API CaseInsensitiveLess {
    bool operator()(const UTF16String& inLeft, const UTF16String& inRight) const noexcept;
};

}  // namespace velmora::console

/// The table is built at its first use and lives until the library unloads; it takes no lock,
/// so the host makes its console calls from one thread at a time.
namespace velmora::console::CommandRegistry {

/// Adds a command that inFactory creates at its first run. A name already registered in any
/// letter case is left as it is (name, help, factory and object); nothing is reported.
VELMORA_API void RegisterCommand(const UTF16String& inName, const UTF16String& inHelp,
                                 CommandFactory inFactory);

/// Removes the command's entry and hands its object to the caller, who destroys it; null when
/// the command never ran or is not registered. Call it for each command of a plug-in before the
/// plug-in unloads, since the entry points at the plug-in's factory.
VELMORA_API Command* UnregisterCommand(const UTF16String& inName);

/// The command's object, created by its factory (with the name as registered) when it has none
/// yet; null when no command has that name or the factory gives null. The registry keeps the
/// object. An exception from the factory passes to the caller.
VELMORA_API Command* FindCommand(const UTF16String& inName);

}  // namespace velmora::console::CommandRegistry
