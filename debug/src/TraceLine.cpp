// The text of one trace message.
#include "debug/src/TraceLine.h"

#include "velmora/debug/TraceManager.h"
#include "velmora/threads/Thread.h"

#include <locale>
#include <sstream>

namespace velmora::debug::impl {

std::string FormatTraceLine(std::string_view inCategory, std::int32_t inVolume, std::string_view inText) {
    std::ostringstream line;
    // A host's global locale could group the digits of the thread id.
    line.imbue(std::locale::classic());
    line << '<' << threads::GetCurrentThreadID() << "> <" << inCategory << "> <" << inVolume << "> " << inText
         << EndlCRLF;
    return std::move(line).str();
}

void TraceLineIfEnabled(std::string_view inCategory, std::int32_t inVolume, std::string_view inText) {
    const UTF8String category(reinterpret_cast<const unsigned char*>(inCategory.data()), inCategory.size());
    if (TraceEnabled(category, inVolume, true)) Trace(FormatTraceLine(inCategory, inVolume, inText).c_str());
}

}  // namespace velmora::debug::impl
