// The base of every console command.
#include "velmora/console/Command.h"

namespace velmora::console {

Command::Command(const UTF16String& inName, const UTF16String& inHelp) : mName(inName), mHelp(inHelp) {}

Command::~Command() = default;

}  // namespace velmora::console
