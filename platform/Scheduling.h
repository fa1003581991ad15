// platform/Scheduling.h — the calling thread's scheduling priority and the processors the
// process may run on.
#pragma once

namespace velmora::platform {

/// Scheduling levels in the designed range: -15 idle, then -2 lowest to 2 highest, 0 normal.
inline constexpr int kPriorityIdle = -15;
inline constexpr int kPriorityNormal = 0;

/// Applies inLevel to the calling thread only: kPriorityIdle runs it only when nothing else
/// wants the processor; -2 to 2 give it a nice value of 10, 5, 0, -5 or -10 under the normal
/// policy. Other values count as normal. Raising a thread above normal needs privilege; a
/// refusal is ignored, as is any other failure. Safe on any thread.
void SetCurrentThreadPriority(int inLevel) noexcept;

/// The number of processors the calling thread may run on (its affinity), else the number
/// online; at least 1. Safe on any thread.
int ProcessorCount() noexcept;

}  // namespace velmora::platform
