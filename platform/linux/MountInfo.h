// platform/linux/MountInfo.h — the reader of /proc/self/mountinfo and the choice of the mounts
// that count as volumes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform::impl {

/// One line of the mount table.
struct MountEntry {
    unsigned mMajor = 0;  ///< the device of the file system
    unsigned mMinor = 0;
    std::string mMountPoint;  ///< octal escapes (\040 for a blank) undone
    std::string mType;        ///< "ext4", "fuse.sshfs", ...
};

/// The entries of a mountinfo text in line order: "id parent major:minor root mountpoint
/// options [optional fields] - type source superoptions". A line without the "-" separator, a
/// bad device number or an empty mount point or type is passed over.
std::vector<MountEntry> ParseMountInfo(std::string_view inText);

/// Whether the block device major:minor is removable media.
using RemovableProbe = std::function<bool(unsigned inMajor, unsigned inMinor)>;

/// The mount points of inEntries that are volumes, each once, in entry order: "/" always, local
/// disk file systems unless inIsRemovable says so, and network file systems.
std::vector<std::string> SelectVolumes(const std::vector<MountEntry>& inEntries,
                                       const RemovableProbe& inIsRemovable);

}  // namespace velmora::platform::impl
