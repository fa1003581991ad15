// The trace-settings console commands.
#include "console/src/TraceCommands.h"

#include "console/src/CommandOutput.h"
#include "velmora/TextStreams.h"
#include "velmora/console/Tokenizer.h"
#include "velmora/debug/TraceManager.h"
#include "velmora/utility/UTFConversion.h"

#include <cstdint>
#include <limits>
#include <list>

namespace velmora::commands::trace {
namespace {

using console::Tokenizer;
using console::impl::Line;
using utility::UTF16to8;
using utility::UTF8to16;

UTF16String Quote() { return UTF16String(1, u'"'); }

void ReportVolume(UTF16OutputStream& ioOut, const UTF16String& inCategory) {
    const std::int32_t volume = velmora::debug::GetTraceVolume(UTF16to8(inCategory));
    Line(ioOut, u"trace volume for category ", inCategory, u" is ", volume, u".");
}

}  // namespace

std::int32_t ParseVolume(const UTF16String& inText) {
    iUTF16StringStream stream(inText);
    long volume = 0;
    stream >> volume;
    // The fail state, not the value, tells: an overflowing extraction stores the largest long.
    if (stream.fail() || volume < std::numeric_limits<std::int32_t>::min() ||
        volume > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(volume);
}

Set::~Set() = default;

// Neither part is trimmed: two blanks give an empty volume text, which reports instead of
// setting, and a quoted category keeps the blank before its volume, which ParseVolume skips.
void Set::Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) {
    const UTF16String quote = Quote();
    Tokenizer quoted(inArguments, quote);
    UTF16String category = quoted.NextToken();
    UTF16String volumeText;
    if (quoted.HasMoreTokens()) {
        category = quoted.NextToken();
        volumeText = quoted.NextToken();
    } else {
        Tokenizer words(inArguments, UTF16String(1, u' '));
        category = words.NextToken();
        volumeText = words.NextToken();
    }
    if (volumeText.empty()) {
        ReportVolume(ioOut, category);
        return;
    }
    const std::int32_t volume = ParseVolume(volumeText);
    velmora::debug::SetTraceVolume(UTF16to8(category), volume);
    Line(ioOut, u"trace category ", category, u" set to volume ", volume, u".");
}

Get::~Get() = default;

void Get::Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) {
    const UTF16String quote = Quote();
    Tokenizer quoted(inArguments, quote);
    UTF16String category = quoted.NextToken();
    if (quoted.HasMoreTokens()) category = quoted.NextToken();
    ReportVolume(ioOut, category);
}

GetCategories::~GetCategories() = default;

void GetCategories::Execute(const UTF16String&, UTF16OutputStream& ioOut) {
    std::list<UTF8String> names;
    velmora::debug::GetTraceCategories(names);
    Line(ioOut, u"Trace Categories:");
    for (const UTF8String& name : names) Line(ioOut, UTF8to16(name));
}

SetMaster::~SetMaster() = default;

void SetMaster::Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) {
    const std::int32_t volume = ParseVolume(inArguments);
    velmora::debug::SetMasterTraceVolume(volume);
    Line(ioOut, u"Master trace volume set to ", volume, u".");
}

GetMaster::~GetMaster() = default;

void GetMaster::Execute(const UTF16String&, UTF16OutputStream& ioOut) {
    Line(ioOut, u"Master trace volume is ", velmora::debug::GetMasterTraceVolume(), u".");
}

}  // namespace velmora::commands::trace
