// The debugger services over /proc/self/status and SIGTRAP.
#include "platform/Debugger.h"

#include <atomic>
#include <charconv>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace velmora::platform {

namespace impl {
long ParseTracerPid(std::string_view inStatus) noexcept {
    constexpr std::string_view kField = "TracerPid:";
    std::size_t at = 0;
    for (;;) {
        at = inStatus.find(kField, at);
        if (at == std::string_view::npos) return 0;
        if (at == 0 || inStatus[at - 1] == '\n') break;
        at += kField.size();
    }
    std::size_t digits = at + kField.size();
    while (digits < inStatus.size() && (inStatus[digits] == ' ' || inStatus[digits] == '\t')) ++digits;
    long pid = 0;
    std::from_chars(inStatus.data() + digits, inStatus.data() + inStatus.size(), pid);
    return pid;
}
}  // namespace impl

bool IsDebuggerAttached() noexcept {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // The status file is a few KiB; TracerPid sits in its first lines.
    char buffer[4096];
    std::size_t length = 0;
    while (length < sizeof(buffer)) {
        const ssize_t got = ::read(fd, buffer + length, sizeof(buffer) - length);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return impl::ParseTracerPid(std::string_view(buffer, length)) != 0;
}

namespace {
constinit std::atomic<long> gBreakCalls{0};
}  // namespace

void BreakIntoDebugger() noexcept {
    gBreakCalls.fetch_add(1, std::memory_order_relaxed);
    if (IsDebuggerAttached()) ::raise(SIGTRAP);
}

namespace testing {
long BreakIntoDebuggerCalls() noexcept { return gBreakCalls.load(std::memory_order_relaxed); }
}  // namespace testing

}  // namespace velmora::platform
