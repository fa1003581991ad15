// platform/Module.h — the library's module handle and the resources compiled into it.
#pragma once

#include "velmora/utility/DialogService.h"

namespace velmora::platform {

/// The handle (load address) of the module that holds inAddress, or null when no loaded module
/// does. Thread-safe.
void* ModuleHandleContaining(const void* inAddress) noexcept;

/// Icon resource inId of inModule (the layer's LoadIcon), or null when inModule is null, is not this library's module,
/// or has no such icon. The icon lives as long as the process. Thread-safe.
const utility::DialogIcon* LoadIconResource(const void* inModule, int inId) noexcept;

}  // namespace velmora::platform
