// console/src/CommandMap.h — the registry's table of entries.
#pragma once

#include "velmora/UTFString.h"
#include "velmora/console/Command.h"
#include "velmora/console/CommandRegistry.h"

#include <map>

namespace velmora::console::CommandRegistry {

/// One registered command. The entry owns mInstance until UnregisterCommand hands it out; the
/// map's teardown at unload releases entries only, never a command.
struct CommandEntry {
    UTF16String mName;  // exactly as registered
    UTF16String mHelp;
    CommandFactory mFactory;
    Command* mInstance;  // null until the first run
};

using CommandMap = std::map<UTF16String, CommandEntry, CaseInsensitiveLess>;

}  // namespace velmora::console::CommandRegistry

namespace velmora::console::impl {

/// The one table, made at the first call.
CommandRegistry::CommandMap& Commands();

}  // namespace velmora::console::impl
