// Feeds arbitrary text to the console's line splitting, its tokenizer and the reading of trace
// volumes, each checked against a plain reading of the same rule. Bytes are widened one by one,
// and the odd-length tail aside, also read as 16-bit units.
#include "velmora/console/Command.h"
#include "velmora/console/CommandRegistry.h"
#include "velmora/console/Console.h"
#include "velmora/console/Tokenizer.h"

#include "console/src/TraceCommands.h"
#include "fuzz/FuzzCheck.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace velmora;
using velmora::fuzz::Check;

UTF16String gSeen;
bool gRan = false;

class Recorder : public console::Command {
public:
    using Command::Command;
    void Execute(const UTF16String& inArguments, UTF16OutputStream&) override {
        gRan = true;
        gSeen = inArguments;
    }
};

console::Command* NewRecorder(const UTF16String& inName, const UTF16String& inHelp) {
    return new Recorder(inName, inHelp);
}

bool IsTrimUnit(unsigned short inUnit) { return inUnit == u' ' || inUnit == u'\t'; }

UTF16String Trimmed(const UTF16String& inText) {
    std::size_t begin = 0;
    std::size_t end = inText.size();
    while (begin < end && IsTrimUnit(inText[begin])) ++begin;
    while (end > begin && IsTrimUnit(inText[end - 1])) --end;
    return inText.substr(begin, end - begin);
}

bool IsRecorderName(const UTF16String& inName) {
    return inName.size() == 3 && (inName[0] | 0x20) == u'r' && (inName[1] | 0x20) == u'e' &&
           (inName[2] | 0x20) == u'c';
}

void CheckLine(const UTF16String& inLine) {
    const std::size_t blank = inLine.find(u' ');
    const UTF16String name = Trimmed(inLine.substr(0, blank));
    const UTF16String arguments =
        blank == UTF16String::npos ? UTF16String() : Trimmed(inLine.substr(blank + 1));

    gRan = false;
    oUTF16StringStream unused;
    UTF16OutputStream out(unused.rdbuf());
    const bool ran = console::ExecuteCommand(inLine, out);
    Check(ran == gRan);
    Check(ran == IsRecorderName(name));
    if (ran) Check(gSeen == arguments);
}

// Joining the tokens with the delimiter gives the text back, less one delimiter at its end.
void CheckTokens(const UTF16String& inText, unsigned short inDelimiter) {
    console::Tokenizer tokens(inText, UTF16String(1, inDelimiter));
    UTF16String joined;
    bool first = true;
    while (tokens.HasMoreTokens()) {
        const UTF16String token = tokens.NextToken();
        Check(token.find(inDelimiter) == UTF16String::npos);
        if (!first) joined.push_back(inDelimiter);
        joined += token;
        first = false;
    }
    Check(tokens.NextToken().empty());
    UTF16String expected = inText;
    if (!expected.empty() && expected.back() == inDelimiter) expected.pop_back();
    Check(joined == expected);
}

// For ASCII the C library's reading of a decimal long is the reference.
void CheckVolume(const std::string& inBytes) {
    if (inBytes.find_first_of(std::string("\0", 1)) != std::string::npos) return;
    for (const char byte : inBytes)
        if (static_cast<unsigned char>(byte) >= 0x80) return;
    errno = 0;
    const long long expected = std::strtoll(inBytes.c_str(), nullptr, 10);
    const bool fits = errno == 0 && expected >= INT32_MIN && expected <= INT32_MAX;
    Check(commands::trace::ParseVolume(UTF16String(inBytes.begin(), inBytes.end())) == (fits ? expected : 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > velmora::fuzz::kMaxInput) return 0;
    console::CommandRegistry::RegisterCommand(u"rec"_u16, u"rec"_u16, NewRecorder);

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const UTF16String widened(bytes.begin(), bytes.end());
    UTF16String units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units.push_back(static_cast<unsigned short>(data[i] | data[i + 1] << 8));

    const UTF16String* const texts[] = {&widened, &units};
    for (const UTF16String* text : texts) {
        CheckLine(*text);
        CheckTokens(*text, u' ');
        CheckTokens(*text, u'"');
    }
    CheckVolume(bytes);
    // The registry keeps the object it made; leaving it would count as a leak of this input.
    delete console::CommandRegistry::UnregisterCommand(u"rec"_u16);
    return 0;
}
