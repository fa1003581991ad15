// console/src/DebugCommands.h — the console commands that read and change the debug database.
#pragma once

#include "velmora/console/Command.h"

#include <string_view>

namespace velmora::commands::debug {

/// "debug.get <key>": writes "<key> = <value>"; an absent key is then held with the empty value.
class Get final : public console::Command {
public:
    static constexpr std::u16string_view kName = u"debug.get";
    static constexpr std::u16string_view kHelp =
        u"debug.get <variable path> - Gets the value of the debug variable from the debug database.";

    using Command::Command;
    ~Get() override;
    void Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) override;
};

/// "debug.list": a heading, a rule, then "<key> = <value>" for every entry in key order.
class List final : public console::Command {
public:
    static constexpr std::u16string_view kName = u"debug.list";
    static constexpr std::u16string_view kHelp =
        u"debug.list - displays the entire contents of the debug database.";

    using Command::Command;
    ~List() override;
    void Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) override;
};

/// "debug.set <key> = <value>": stores the trimmed value under the trimmed key (which rewrites
/// the database file) and writes nothing. Text after a second "=" is dropped.
class Set final : public console::Command {
public:
    static constexpr std::u16string_view kName = u"debug.set";
    static constexpr std::u16string_view kHelp =
        u"debug.set <variable path> = <value> - Sets the value of the debug variable in the debug database.";
    static constexpr std::u16string_view kSeparator = u"=";

    using Command::Command;
    ~Set() override;
    void Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) override;
};

/// "debug.clear": empties the database in memory; its file keeps the entries until the next set.
class Clear final : public console::Command {
public:
    static constexpr std::u16string_view kName = u"debug.clear";
    static constexpr std::u16string_view kHelp = u"debug.clear - clears the contents of the debug database.";

    using Command::Command;
    ~Clear() override;
    void Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) override;
};

}  // namespace velmora::commands::debug
