// The calling thread's kernel id.
#include "platform/ThreadId.h"

#include <unistd.h>

namespace velmora::platform {

// Not cached per thread: a forked child's thread would keep its parent's number.
std::uint32_t CurrentThreadId() noexcept { return static_cast<std::uint32_t>(gettid()); }

}  // namespace velmora::platform
