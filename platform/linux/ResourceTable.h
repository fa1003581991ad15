// platform/linux/ResourceTable.h — the icon resources compiled into the library, generated at
// build time from platform/resources by cmake/EmbedIcons.cmake.
#pragma once

#include "velmora/utility/DialogService.h"

#include <cstddef>

namespace velmora::platform::impl {

extern const utility::DialogIcon kIconResources[];
extern const std::size_t kIconResourceCount;

}  // namespace velmora::platform::impl
