// platform/base/ThreadId.h — the operating system's number for the calling thread.
#pragma once

#include <cstdint>

namespace velmora::platform {

/// The kernel's id of the calling thread: unique among the live threads of the system, the
/// number debuggers and the process's task list show. Also right for threads the library did
/// not start, and in a child made by fork. Asks the kernel once per thread. Safe on any thread;
/// never fails.
std::uint32_t CurrentThreadId() noexcept;

}  // namespace velmora::platform
