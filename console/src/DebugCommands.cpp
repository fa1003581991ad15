// The debug-database console commands.
#include "console/src/DebugCommands.h"

#include "console/src/CommandOutput.h"
#include "velmora/console/Tokenizer.h"
#include "velmora/debug/DebugDatabase.h"
#include "velmora/utility/UTFConversion.h"

#include <list>
#include <string_view>

namespace velmora::commands::debug {
namespace {

using console::impl::Line;
using console::impl::ToUTF16String;
using utility::UTF16to8;
using utility::UTF8to16;
using velmora::debug::DebugDatabase;

constexpr std::u16string_view kListHeading = u"Listing contents of debug database!";

}  // namespace

Get::~Get() = default;

void Get::Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) {
    const UTF8String value = DebugDatabase::Instance().GetEntry(UTF16to8(inArguments), UTF8String());
    Line(ioOut, inArguments, u" = ", UTF8to16(value));
}

List::~List() = default;

void List::Execute(const UTF16String&, UTF16OutputStream& ioOut) {
    Line(ioOut, kListHeading);
    Line(ioOut, UTF16String(kListHeading.size(), u'-'));
    DebugDatabase& database = DebugDatabase::Instance();
    std::list<UTF8String> keys;
    database.GetDebugKeys(keys);
    for (const UTF8String& key : keys)
        Line(ioOut, UTF8to16(key), u" = ", UTF8to16(database.GetEntry(key, UTF8String())));
}

Set::~Set() = default;

void Set::Execute(const UTF16String& inArguments, UTF16OutputStream&) {
    console::Tokenizer tokens(inArguments, ToUTF16String(kSeparator));
    UTF16String key = tokens.NextToken();
    console::Trim(key);
    UTF16String value = tokens.NextToken();
    console::Trim(value);
    DebugDatabase::Instance().SetEntry(UTF16to8(key), UTF16to8(value));
}

Clear::~Clear() = default;

void Clear::Execute(const UTF16String&, UTF16OutputStream& ioOut) {
    Line(ioOut, u"Clearing contents of debug database!");
    DebugDatabase::Instance().Clear();
}

}  // namespace velmora::commands::debug
