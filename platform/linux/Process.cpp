// The process's command line from /proc/self/cmdline, and _exit.
#include "platform/Process.h"

#include "platform/NativePath.h"
#include "platform/linux/Syscalls.h"

#include <unistd.h>

namespace velmora::platform {
namespace {

// The kernel allows arguments up to a quarter of the stack limit; beyond this the line is
// left empty rather than held in memory.
constexpr std::size_t kMaxCommandLineBytes = 16u << 20;

}  // namespace

namespace impl {
UTF16String CommandLineFromArguments(std::string_view inArguments) {
    if (!inArguments.empty() && inArguments.back() == '\0') inArguments.remove_suffix(1);
    UTF16String line;
    for (;;) {
        const std::size_t end = inArguments.find('\0');
        line += FromNativePath(inArguments.substr(0, end));
        if (end == std::string_view::npos) break;
        line.push_back(' ');
        inArguments.remove_prefix(end + 1);
    }
    return line;
}
}  // namespace impl

UTF16String ProcessCommandLine() {
    std::string arguments;
    if (!impl::ReadSmallFile("/proc/self/cmdline", kMaxCommandLineBytes, arguments)) return UTF16String();
    return impl::CommandLineFromArguments(arguments);
}

void TerminateCurrentProcess(int inStatus) noexcept { ::_exit(inStatus); }

}  // namespace velmora::platform
