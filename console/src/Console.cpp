// Running command lines, listing the commands, and registering the built-ins.
#include "velmora/console/Console.h"

#include "console/src/CommandMap.h"
#include "console/src/CommandOutput.h"
#include "console/src/DebugCommands.h"
#include "console/src/FileSupportCommands.h"
#include "console/src/TraceCommands.h"
#include "velmora/console/CommandRegistry.h"
#include "velmora/console/Tokenizer.h"

#include <string_view>

namespace velmora::console {
namespace {

using impl::Line;
using impl::ToUTF16String;

constexpr std::u16string_view kListHeading = u"Currently installed commands.";

struct Builtin {
    std::u16string_view mName;
    std::u16string_view mHelp;
    CommandFactory mFactory;
};

template <class CommandClass>
constexpr Builtin BuiltinOf() {
    return {CommandClass::kName, CommandClass::kHelp, impl::NewCommand<CommandClass>};
}

// In the order of registration.
constexpr Builtin kBuiltins[] = {
    BuiltinOf<commands::debug::Get>(),
    BuiltinOf<commands::debug::List>(),
    BuiltinOf<commands::debug::Set>(),
    BuiltinOf<commands::debug::Clear>(),
    BuiltinOf<commands::trace::Set>(),
    BuiltinOf<commands::trace::Get>(),
    BuiltinOf<commands::trace::GetCategories>(),
    BuiltinOf<commands::trace::SetMaster>(),
    BuiltinOf<commands::trace::GetMaster>(),
    BuiltinOf<commands::filesupport::ListDirs>(),
    BuiltinOf<commands::filesupport::ListVols>(),
    BuiltinOf<commands::filesupport::FileExists>(),
    BuiltinOf<commands::filesupport::DirExists>(),
};

}  // namespace

bool ExecuteCommand(const UTF16String& inLine, UTF16OutputStream& ioOut) {
    // Only the blank splits: a tab before it stays in the name until the trim.
    Tokenizer tokens(inLine, UTF16String(1, u' '));
    UTF16String name = tokens.NextToken();
    tokens.SetDelimiters(UTF16String());
    UTF16String arguments = tokens.NextToken();
    Trim(name);
    Trim(arguments);
    if (name.empty()) return false;
    Command* const command = CommandRegistry::FindCommand(name);
    if (command == nullptr) return false;
    command->Execute(arguments, ioOut);
    return true;
}

void ListCommands(UTF16OutputStream& ioOut) {
    Line(ioOut, kListHeading);
    Line(ioOut, UTF16String(kListHeading.size(), u'-'));
    for (const auto& command : impl::Commands()) Line(ioOut, command.second.mHelp);
    Line(ioOut);
}

void Initialize() {
    for (const Builtin& builtin : kBuiltins)
        CommandRegistry::RegisterCommand(ToUTF16String(builtin.mName), ToUTF16String(builtin.mHelp),
                                         builtin.mFactory);
}

void Terminate() {
    for (const Builtin& builtin : kBuiltins)
        delete CommandRegistry::UnregisterCommand(ToUTF16String(builtin.mName));
}

}  // namespace velmora::console
