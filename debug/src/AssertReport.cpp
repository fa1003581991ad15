// Assert reporting: the details of a failed assertion, its two trace lines, stdout mode, and
// the debug switch that lets the assert dialog ask.
#include "velmora/debug/Assert.h"

#include "velmora/debug/DebugDatabase.h"
#include "velmora/utility/UTFConversion.h"
#include "debug/src/AssertDialog.h"
#include "debug/src/TraceLine.h"
#include "platform/Process.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <string>

namespace velmora::debug {
namespace {

constexpr const char kAssertTitle[] = "Debug Assert failed!";

constinit std::atomic<bool> gWriteToStdOut{false};

const char* OrEmpty(const char* inText) { return inText != nullptr ? inText : ""; }

void TraceAssertText(const char* inText) { impl::TraceLineIfEnabled("Assert", 0, inText); }

}  // namespace

bool BreakAfterAssertDialog(bool& ioIgnoreAlways, const char* inExpression, const char* inMessage,
                            const char* inFile, long inLine, const char* inFunction) {
    std::string details;
    if (inMessage != nullptr && *inMessage != '\0') {
        details += inMessage;
        details += "\r\n\r\n";
    }
    details += "Expression: ";
    details += OrEmpty(inExpression);
    details += "\r\nProcess: ";
    const UTF8String commandLine = utility::UTF16to8(platform::ProcessCommandLine());
    details.append(commandLine.begin(), commandLine.end());
    details += "\r\nFile: ";
    details += OrEmpty(inFile);
    // Plain decimal whatever the global locale, which could group the digits.
    char digits[24];
    details += "\r\nLine: ";
    details.append(digits, std::to_chars(digits, digits + sizeof(digits), inLine).ptr);
    details += "\r\nFunction: ";
    details += OrEmpty(inFunction);
    details += "\r\n";

    const long answer = DisplayAssert(kAssertTitle, details.c_str());
    if (answer == kAssertIgnoreAlways || answer == kAssertDisable) ioIgnoreAlways = true;
    return answer == kAssertBreak;
}

long DisplayAssert(const char* inTitle, const char* inText) {
    const char* const title = OrEmpty(inTitle);
    const char* const text = OrEmpty(inText);
    // Asked once per line: the trace manager may turn the second one down.
    TraceAssertText(title);
    TraceAssertText(text);
    const bool dialogOn = GetBoolEntry("assert.enabled"_u8, false);
    if (gWriteToStdOut.load(std::memory_order_relaxed)) {
        std::puts(title);
        std::puts(text);
        return kAssertIgnoreOnce;
    }
    if (!dialogOn) return kAssertIgnoreOnce;
    return impl::ShowAssertDialog(title, text);
}

void SetAssertWriteToStdOut(bool inWrite) noexcept {
    gWriteToStdOut.store(inWrite, std::memory_order_relaxed);
}

}  // namespace velmora::debug
