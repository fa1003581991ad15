// The module handle, stored from the loader's constructor and cleared from its destructor.
#include "config/src/ModuleInstance.h"

#include "platform/Module.h"

namespace velmora::config {

void* S_moduleInstance = nullptr;

int DllMain(void* inInstance, std::uint32_t inReason, void* /*inReserved*/) noexcept {
    if (inReason == kDllProcessAttach) S_moduleInstance = inInstance;
    if (inReason == kDllProcessDetach) S_moduleInstance = nullptr;
    return 1;
}

void* GetModuleInstance() noexcept { return S_moduleInstance; }

namespace {

__attribute__((constructor)) void AttachModule() {
    DllMain(platform::ModuleHandleContaining(&S_moduleInstance), kDllProcessAttach, nullptr);
}

__attribute__((destructor)) void DetachModule() { DllMain(nullptr, kDllProcessDetach, nullptr); }

}  // namespace

}  // namespace velmora::config
