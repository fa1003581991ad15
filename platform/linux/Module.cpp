// The module handle from the dynamic loader, and the icons of the resource table.
#include "platform/Module.h"

#include "platform/linux/ResourceTable.h"

#include <dlfcn.h>

namespace velmora::platform {

void* ModuleHandleContaining(const void* inAddress) noexcept {
    Dl_info info{};
    if (inAddress == nullptr || ::dladdr(inAddress, &info) == 0) return nullptr;
    return info.dli_fbase;
}

const utility::DialogIcon* LoadIconResource(const void* inModule, int inId) noexcept {
    // The table belongs to this library alone, as a module's resources do.
    if (inModule == nullptr || inModule != ModuleHandleContaining(impl::kIconResources)) return nullptr;
    for (std::size_t i = 0; i < impl::kIconResourceCount; ++i) {
        if (impl::kIconResources[i].mResourceId == inId) return &impl::kIconResources[i];
    }
    return nullptr;
}

}  // namespace velmora::platform
