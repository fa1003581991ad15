// platform/base/ThreadExit.h — a routine that a thread runs as it ends, after its thread_local
// objects are destroyed.
#pragma once

#include <cstdint>

namespace velmora::platform {

/// Called with the value a thread armed, on that thread, as it ends.
using ThreadExitRoutine = void (*)(void* inValue);

/// One routine that any thread may ask to have run when it ends. The routine runs after the
/// destructors of the thread's thread_local objects; the routines of several slots run in no
/// fixed order. It does not run for the thread that ends the process (by returning from main or
/// calling exit), nor for a thread that ends after the library has begun to unload (or the
/// process to end), so that no routine of unloaded code ever runs. At most eight slots exist.
class ThreadExitSlot {
public:
    constexpr ThreadExitSlot() noexcept = default;
    ThreadExitSlot(const ThreadExitSlot&) = delete;
    ThreadExitSlot& operator=(const ThreadExitSlot&) = delete;

    /// Registers inRoutine; false when no slot is left. Call once, before any Arm, while no
    /// other thread uses the slot.
    bool Create(ThreadExitRoutine inRoutine) noexcept;

    /// Asks that the routine run with inValue (not null) when the calling thread ends; a later
    /// Arm on the same thread replaces the value. A routine that arms its slot again runs once
    /// more, after every routine due in the same round. False when the system refuses or the
    /// slots are gone; then nothing runs. Thread-safe after Create.
    bool Arm(void* inValue) noexcept;

private:
    std::uint32_t mKey = 0;
};

namespace impl {
/// Gives every slot back, as the library's unloading does: no routine runs after it and no Arm
/// succeeds.
void GiveBackThreadExitSlots() noexcept;
}  // namespace impl

}  // namespace velmora::platform
