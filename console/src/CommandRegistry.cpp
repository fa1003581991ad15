// The process-wide table of console commands.
#include "velmora/console/CommandRegistry.h"

#include "console/src/CommandMap.h"

#include <algorithm>
#include <cstddef>

namespace velmora::console {
namespace {

// Only A-Z: the C library's tolower is undefined for most 16-bit units, and other letters
// must not fold.
constexpr unsigned short Lower(unsigned short inUnit) noexcept {
    return inUnit >= u'A' && inUnit <= u'Z' ? static_cast<unsigned short>(inUnit + (u'a' - u'A')) : inUnit;
}

}  // namespace

bool CaseInsensitiveLess::operator()(const UTF16String& inLeft, const UTF16String& inRight) const noexcept {
    const std::size_t common = std::min(inLeft.size(), inRight.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned short left = Lower(inLeft[i]);
        const unsigned short right = Lower(inRight[i]);
        if (left != right) return left < right;
    }
    return inLeft.size() < inRight.size();
}

namespace impl {

CommandRegistry::CommandMap& Commands() {
    static CommandRegistry::CommandMap sCommands;
    return sCommands;
}

}  // namespace impl

namespace CommandRegistry {

void RegisterCommand(const UTF16String& inName, const UTF16String& inHelp, CommandFactory inFactory) {
    impl::Commands().try_emplace(inName, CommandEntry{inName, inHelp, inFactory, nullptr});
}

// The entry goes even when the command never ran: a plug-in unregisters its commands before it
// unloads, and an entry left behind would point at a factory in unmapped code.
Command* UnregisterCommand(const UTF16String& inName) {
    CommandMap& commands = impl::Commands();
    const auto found = commands.find(inName);
    if (found == commands.end()) return nullptr;
    Command* const instance = found->second.mInstance;
    commands.erase(found);
    return instance;
}

Command* FindCommand(const UTF16String& inName) {
    CommandMap& commands = impl::Commands();
    const auto found = commands.find(inName);
    if (found == commands.end()) return nullptr;
    CommandEntry& entry = found->second;
    if (entry.mInstance == nullptr) entry.mInstance = entry.mFactory(entry.mName, entry.mHelp);
    return entry.mInstance;
}

}  // namespace CommandRegistry
}  // namespace velmora::console
