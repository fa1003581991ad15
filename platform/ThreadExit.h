// platform/ThreadExit.h — a routine that a thread runs as it ends, after its thread_local
// objects are destroyed.
#pragma once

#include <cstdint>

namespace velmora::platform {

/// Called with the value a thread armed, on that thread, as it ends.
using ThreadExitRoutine = void (*)(void* inValue);

/// One routine that any thread may ask to have run when it ends. The routine runs after the
/// destructors of the thread's thread_local objects; the routines of several slots run in no
/// fixed order. It does not run for the thread that ends the process (by returning from main or
/// calling exit).
class ThreadExitSlot {
public:
    constexpr ThreadExitSlot() noexcept = default;
    ThreadExitSlot(const ThreadExitSlot&) = delete;
    ThreadExitSlot& operator=(const ThreadExitSlot&) = delete;

    /// Registers inRoutine; false when the system has no slot left. Call once, before any Arm,
    /// while no other thread uses the slot. A slot is never given back.
    bool Create(ThreadExitRoutine inRoutine) noexcept;

    /// Asks that the routine run with inValue (not null) when the calling thread ends; a later
    /// Arm on the same thread replaces the value. A routine that arms its slot again runs once
    /// more, after every routine due in the same round. False when the system refuses; then
    /// nothing runs. Thread-safe after Create.
    bool Arm(void* inValue) noexcept;

private:
    std::uint32_t mKey = 0;
};

}  // namespace velmora::platform
