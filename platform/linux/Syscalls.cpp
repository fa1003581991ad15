// The fault seam of the file calls and the retrying open.
#include "platform/linux/Syscalls.h"

#include "velmora/UTFString.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace velmora::platform {
namespace {

struct ArmedFault {
    fs::Call mCall;
    int mNativeError;
    UTF16String mOnlyPath;
};

struct FaultTable {
    std::mutex mMutex;
    std::vector<ArmedFault> mFaults;
    std::atomic<bool> mAnyArmed{false};
};

// Never destroyed, so a call from a static destructor still finds it.
FaultTable& Faults() {
    static FaultTable* const table = new FaultTable;
    return *table;
}

}  // namespace

namespace impl {

std::optional<int> ArmedFaultFor(fs::Call inCall, PathView inPath) {
    FaultTable& table = Faults();
    // Production code never arms a fault; this load is all it pays.
    if (!table.mAnyArmed.load(std::memory_order_acquire)) return std::nullopt;
    std::lock_guard<std::mutex> lock(table.mMutex);
    for (const ArmedFault& fault : table.mFaults) {
        if (fault.mCall == inCall && (fault.mOnlyPath.empty() || PathView(fault.mOnlyPath) == inPath))
            return fault.mNativeError;
    }
    return std::nullopt;
}

int OpenRetrying(const char* inPath, int inFlags, mode_t inMode) {
    return RetryOnInterrupt([&] { return ::open(inPath, inFlags, inMode); });
}

bool ReadSmallFile(const std::string& inNative, std::size_t inMaxBytes, std::string& outBytes) {
    const int fd = OpenRetrying(inNative.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::string bytes;
    std::size_t size = 0;
    // One byte beyond the limit tells a file that is too long from one that just fits.
    while (ok && size <= inMaxBytes) {
        bytes.resize(std::min(inMaxBytes + 1, std::max<std::size_t>(4096, size * 2)));
        std::size_t read = 0;
        ok = TransferAll(bytes.size() - size, read, [&](std::size_t inDone, std::size_t inRest) {
                 return ::read(fd, bytes.data() + size + inDone, inRest);
             }) == 0;
        const bool atEnd = size + read < bytes.size();
        size += read;
        if (atEnd) break;
    }
    ::close(fd);
    if (!ok || size > inMaxBytes) return false;
    bytes.resize(size);
    outBytes = std::move(bytes);
    return true;
}

}  // namespace impl

namespace fs {

void InjectFault(Call inCall, int inNativeError, PathView inOnlyPath) {
    FaultTable& table = Faults();
    std::lock_guard<std::mutex> lock(table.mMutex);
    table.mFaults.push_back({inCall, inNativeError, UTF16String(inOnlyPath)});
    table.mAnyArmed.store(true, std::memory_order_release);
}

void ClearFaults() noexcept {
    FaultTable& table = Faults();
    std::lock_guard<std::mutex> lock(table.mMutex);
    table.mFaults.clear();
    table.mAnyArmed.store(false, std::memory_order_release);
}

}  // namespace fs
}  // namespace velmora::platform
