// platform/CpuRelax.h — the pause a spinning thread makes between two looks at a word.
#pragma once

namespace velmora::platform {

/// A pause of some cycles without a system call, which leaves the core to its sibling thread
/// while the caller spins. Any thread.
inline void CpuRelax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace velmora::platform
