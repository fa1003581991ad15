// The text of one trace message.
#include "debug/src/TraceLine.h"

#include "velmora/debug/TraceManager.h"
#include "velmora/threads/Thread.h"

#include <charconv>

namespace velmora::debug::impl {
namespace {

// to_chars knows no locale: a host's global one cannot group the digits.
template <class Number>
void AppendNumber(std::string& ioLine, Number inNumber) {
    char digits[24];
    const char* const end = std::to_chars(digits, digits + sizeof digits, inNumber).ptr;
    ioLine.append(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace

// Built by hand rather than in a string stream, whose construction alone costs more than the
// rest of a trace line but its write.
std::string FormatTraceLine(std::string_view inCategory, std::int32_t inVolume, std::string_view inText) {
    std::string line;
    line.reserve(inCategory.size() + inText.size() + 40);
    line += '<';
    AppendNumber(line, threads::GetCurrentThreadID());
    line.append("> <").append(inCategory).append("> <");
    AppendNumber(line, inVolume);
    line.append("> ").append(inText).append("\r\n");
    return line;
}

void TraceLineIfEnabled(std::string_view inCategory, std::int32_t inVolume, std::string_view inText) {
    const UTF8String category(reinterpret_cast<const unsigned char*>(inCategory.data()), inCategory.size());
    if (TraceEnabled(category, inVolume, true)) Trace(FormatTraceLine(inCategory, inVolume, inText).c_str());
}

}  // namespace velmora::debug::impl
