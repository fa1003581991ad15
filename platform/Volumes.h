// platform/Volumes.h — the volumes of the machine that hold the user's files.
#pragma once

#include "velmora/UTFString.h"

#include <vector>

namespace velmora::platform {

/// The mount points of the file systems that hold files on fixed local disks or on the network,
/// and always "/", in the OS's mount order, each once. RAM disks, optical and removable media,
/// and the kernel's pseudo file systems are left out. Empty when the mount table cannot be
/// read. Thread-safe; never throws except std::bad_alloc.
std::vector<UTF16String> ListVolumes();

}  // namespace velmora::platform
