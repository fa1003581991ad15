// console/src/TraceCommands.h — the console commands that read and change the trace settings.
#pragma once

#include "velmora/UTFString.h"
#include "velmora/console/Command.h"

#include <cstdint>
#include <string_view>

namespace velmora::commands::trace {

/// The volume at the start of inText: white space skipped, an optional sign and decimal digits,
/// anything after them ignored. 0 when there is no number or it does not fit 32 bits.
std::int32_t ParseVolume(const UTF16String& inText);

/// "trace.set <category> <volume>": sets and reports the category's volume, or reports it when
/// no volume follows. A category in double quotes may hold blanks.
class Set final : public console::Command {
public:
    static constexpr std::u16string_view kName = u"trace.set";
    static constexpr std::u16string_view kHelp =
        u"trace.set <category> <volume> - Sets the volume of this trace category.";

    using Command::Command;
    ~Set() override;
    void Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) override;
};

/// "trace.get <category>": reports the category's volume (creating the category at 5). The whole
/// text is the category unless it holds a double quote.
class Get final : public console::Command {
public:
    static constexpr std::u16string_view kName = u"trace.get";
    static constexpr std::u16string_view kHelp =
        u"trace.get <category> - Gets the volume of this trace category.";

    using Command::Command;
    ~Get() override;
    void Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) override;
};

/// "trace.getcategories": every category of the trace store, "Master" included once it exists.
class GetCategories final : public console::Command {
public:
    static constexpr std::u16string_view kName = u"trace.getcategories";
    static constexpr std::u16string_view kHelp =
        u"trace.getcategories - Lists all catagories that have been traced.";

    using Command::Command;
    ~GetCategories() override;
    void Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) override;
};

/// "trace.set.master <volume>": sets and reports the master volume (0 for no number).
class SetMaster final : public console::Command {
public:
    static constexpr std::u16string_view kName = u"trace.set.master";
    static constexpr std::u16string_view kHelp =
        u"trace.set.master <volume> - Sets the master trace volume. This is the highest volume that will be "
        u"traced.";

    using Command::Command;
    ~SetMaster() override;
    void Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) override;
};

/// "trace.get.master": reports the master volume.
class GetMaster final : public console::Command {
public:
    static constexpr std::u16string_view kName = u"trace.get.master";
    static constexpr std::u16string_view kHelp =
        u"trace.get.master - Gets the master trace volume. This is the highest volume that will be traced.";

    using Command::Command;
    ~GetMaster() override;
    void Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) override;
};

}  // namespace velmora::commands::trace
