// config/src/ModuleInstance.h — the library module's handle, kept by its entry point.
#pragma once

#include <cstdint>

namespace velmora::config {

inline constexpr std::uint32_t kDllProcessDetach = 0;
inline constexpr std::uint32_t kDllProcessAttach = 1;

/// The library's handle while it is loaded, null before and after. Written by DllMain only.
extern void* S_moduleInstance;

/// The library's entry point, called as the module is loaded (attach) and unloaded (detach):
/// attach stores inInstance, detach clears it, other reasons change nothing. Always true.
int DllMain(void* inInstance, std::uint32_t inReason, void* inReserved) noexcept;

/// S_moduleInstance.
void* GetModuleInstance() noexcept;

}  // namespace velmora::config
