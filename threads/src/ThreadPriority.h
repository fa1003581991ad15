// threads/src/ThreadPriority.h — applying a pool's ThreadPriority to the calling thread.
#pragma once

#include "velmora/threads/AsyncExecutor.h"

namespace velmora::threads {

/// Gives the calling thread inPriority (a value outside the enumeration counts as normal).
/// A refusal by the system is ignored. Safe on any thread.
void SetCurrentThreadPriority(ThreadPriority inPriority) noexcept;

}  // namespace velmora::threads
