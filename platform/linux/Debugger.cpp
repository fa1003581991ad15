// The debugger services over /proc/self/status, SIGTRAP and stderr.
#include "platform/Debugger.h"

#include "platform/linux/Syscalls.h"
#include "text/src/UTFConversionImpl.h"

#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string_view>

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

namespace {

constinit std::atomic<testing::DebuggerOutputSink> gOutputSink{nullptr};

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// "0" and the empty value read as off, as a shell user who writes VAR=0 or VAR= means them.
bool OutputAskedFor() noexcept {
    const char* const value = std::getenv("VELMORA_DEBUG_OUTPUT");
    return value != nullptr && value[0] != '\0' && std::string_view(value) != "0";
}

void WriteToStderr(const char* inBytes, std::size_t inCount) {
    std::size_t done = 0;
    impl::TransferAll(inCount, done, [&](std::size_t inDone, std::size_t inLeft) {
        return ::write(STDERR_FILENO, inBytes + inDone, inLeft);
    });
}

}  // namespace

void DebuggerOutput(const unsigned short* inText) noexcept {
    using utility::impl::IsHighSurrogate;
    using utility::impl::IsLowSurrogate;
    if (inText == nullptr) return;
    if (const testing::DebuggerOutputSink sink = gOutputSink.load(std::memory_order_acquire)) {
        sink(inText);
        return;
    }
    // The environment is the cheap test; the status file costs an open and a read.
    if (!OutputAskedFor() && !IsDebuggerAttached()) return;

    // Room for 1024 units at three bytes each; a longer text goes out in several writes.
    char bytes[3 * 1024];
    std::size_t used = 0;
    for (const unsigned short* unit = inText; *unit != 0; ++unit) {
        std::uint32_t codePoint = *unit;
        if (IsHighSurrogate(*unit) && IsLowSurrogate(unit[1])) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (unit[1] - 0xDC00u);
            ++unit;
        } else if (IsHighSurrogate(*unit) || IsLowSurrogate(*unit)) {
            codePoint = kReplacementCharacter;
        }
        unsigned char encoded[4];
        const std::size_t length = utility::impl::EncodeUTF8(codePoint, encoded);
        if (used + length > sizeof(bytes)) {
            WriteToStderr(bytes, used);
            used = 0;
        }
        for (std::size_t i = 0; i < length; ++i) bytes[used++] = static_cast<char>(encoded[i]);
    }
    if (used > 0) WriteToStderr(bytes, used);
}

namespace testing {
long BreakIntoDebuggerCalls() noexcept { return gBreakCalls.load(std::memory_order_relaxed); }

void SetDebuggerOutputSink(DebuggerOutputSink inSink) noexcept {
    gOutputSink.store(inSink, std::memory_order_release);
}
}  // namespace testing

}  // namespace velmora::platform
