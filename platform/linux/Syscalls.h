// platform/linux/Syscalls.h — what the file calls of the Linux backend share: the fault seam and
// the loops that retry EINTR and carry on after short transfers.
#pragma once

#include "platform/FileSystem.h"
#include "platform/NativePath.h"

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>

namespace velmora::platform::impl {

/// The errno of the first armed fault that matches inCall on inPath, if any.
std::optional<int> ArmedFaultFor(fs::Call inCall, PathView inPath);

/// Runs inOsCall, or, with a fault armed for inCall on inPath, sets errno to it and returns -1
/// instead; either way the caller handles the failure as it would a real one.
template <class OsCall>
auto Attempt(fs::Call inCall, PathView inPath, OsCall&& inOsCall) -> decltype(inOsCall()) {
    if (const std::optional<int> fault = ArmedFaultFor(inCall, inPath)) {
        errno = *fault;
        return -1;
    }
    return inOsCall();
}

/// Runs inOsCall, a call that returns -1 and sets errno on failure, again for as long as a
/// signal interrupts it (EINTR); returns its last result.
template <class OsCall>
auto RetryOnInterrupt(OsCall&& inOsCall) -> decltype(inOsCall()) {
    decltype(inOsCall()) result;
    do {
        result = inOsCall();
    } while (result == -1 && errno == EINTR);
    return result;
}

/// open(2), retried while a signal interrupts it.
int OpenRetrying(const char* inPath, int inFlags, mode_t inMode);

/// Reads the whole regular file at inNative (files of /proc, which report no size, included)
/// into outBytes, written only on success. False when it cannot be opened or read, is no
/// regular file (a FIFO is never waited on), or holds more than inMaxBytes.
bool ReadSmallFile(const std::string& inNative, std::size_t inMaxBytes, std::string& outBytes);

/// Moves inCount bytes with inStep(done, remaining), which returns what read(2) or write(2)
/// returns for the bytes [done, done + remaining). A short transfer continues with the rest and
/// EINTR repeats the step. Stops early on a step that moves nothing (the end of a file) and on
/// any other failure. outDone is the number of bytes moved; the result is 0, or the errno of
/// the failure.
template <class Step>
int TransferAll(std::size_t inCount, std::size_t& outDone, Step&& inStep) {
    outDone = 0;
    while (outDone < inCount) {
        const ssize_t moved = inStep(outDone, inCount - outDone);
        if (moved > 0) {
            outDone += static_cast<std::size_t>(moved);
        } else if (moved == 0) {
            return 0;
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

}  // namespace velmora::platform::impl
