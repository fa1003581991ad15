// Zero-filled pages over anonymous private mappings.
#include "platform/base/PageMemory.h"

#include "platform/base/linux/FailureCountdown.h"

#include <sys/mman.h>

namespace velmora::platform {
namespace {

constinit impl::FailureCountdown gFailures;

}  // namespace

void* MapZeroedPages(std::size_t inSize) noexcept {
    if (gFailures.Take()) return nullptr;
    // No swap is set aside for pages never written: callers map sparse tables.
    void* pages = mmap(nullptr, inSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return pages != MAP_FAILED ? pages : nullptr;
}

void UnmapPages(void* inPages, std::size_t inSize) noexcept {
    if (inPages != nullptr) munmap(inPages, inSize);
}

namespace testing {
void FailNextPageMappings(int inCount) noexcept { gFailures.Arm(inCount); }
}  // namespace testing

}  // namespace velmora::platform
