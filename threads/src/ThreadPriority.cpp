// Pool priorities onto the platform's scheduling levels.
#include "threads/src/ThreadPriority.h"

#include "platform/Scheduling.h"

#include <iterator>

namespace velmora::threads {

void SetCurrentThreadPriority(ThreadPriority inPriority) noexcept {
    // Indexed as unsigned, so negative values fall to normal as well.
    constexpr int kLevels[] = {platform::kPriorityIdle, -2, -1, platform::kPriorityNormal, 1, 2};
    const unsigned index = static_cast<unsigned>(inPriority);
    platform::SetCurrentThreadPriority(index < std::size(kLevels) ? kLevels[index]
                                                                  : platform::kPriorityNormal);
}

}  // namespace velmora::threads
