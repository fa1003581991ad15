// The volumes on Linux: the mount table of the process, less what holds no user files.
#include "platform/Volumes.h"

#include "platform/NativePath.h"
#include "platform/linux/MountInfo.h"
#include "platform/linux/Syscalls.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <utility>

namespace velmora::platform {
namespace impl {
namespace {

// Each line of mountinfo is a few hundred bytes; a machine with many containers has thousands.
constexpr std::size_t kMaxMountTable = 16 * 1024 * 1024;

// Disk file systems: a fixed disk unless the device is removable.
constexpr std::array<std::string_view, 11> kDiskTypes{"ext2", "ext3", "ext4",  "xfs",  "btrfs", "f2fs",
                                                      "zfs",  "vfat", "exfat", "ntfs", "ntfs3"};
constexpr std::array<std::string_view, 10> kNetworkTypes{
    "nfs", "nfs4", "cifs", "smb3", "ceph", "afs", "fuse.glusterfs", "fuse.sshfs", "9p", "glusterfs"};

bool IsOctal(char inByte) { return inByte >= '0' && inByte <= '7'; }

// The kernel writes blank, tab, newline and backslash as three octal digits after a backslash.
std::string Unescaped(std::string_view inField) {
    std::string text;
    text.reserve(inField.size());
    for (std::size_t i = 0; i < inField.size(); ++i) {
        if (inField[i] == '\\' && i + 3 < inField.size() && IsOctal(inField[i + 1]) &&
            IsOctal(inField[i + 2]) && IsOctal(inField[i + 3])) {
            text += static_cast<char>(((inField[i + 1] - '0') << 6) | ((inField[i + 2] - '0') << 3) |
                                      (inField[i + 3] - '0'));
            i += 3;
        } else {
            text += inField[i];
        }
    }
    return text;
}

bool ParseNumber(std::string_view inText, unsigned& outValue) {
    const auto [end, error] = std::from_chars(inText.data(), inText.data() + inText.size(), outValue);
    return error == std::errc() && end == inText.data() + inText.size() && !inText.empty();
}

bool IsOneOf(std::string_view inType, const auto& inTypes) {
    return std::find(inTypes.begin(), inTypes.end(), inType) != inTypes.end();
}

bool ReadsOne(const std::string& inPath) {
    std::string text;
    return ReadSmallFile(inPath, 64, text) && !text.empty() && text.front() == '1';
}

// A partition has no "removable" of its own; its disk, the folder above it in sysfs, has.
bool IsRemovableDevice(unsigned inMajor, unsigned inMinor) {
    if (inMajor == 0) return false;  // no block device: btrfs subvolumes, zfs, network
    const std::string device = "/sys/dev/block/" + std::to_string(inMajor) + ":" + std::to_string(inMinor);
    return ReadsOne(device + "/removable") || ReadsOne(device + "/../removable");
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view inText) {
    std::vector<MountEntry> entries;
    while (!inText.empty()) {
        const std::size_t end = inText.find('\n');
        std::string_view line = inText.substr(0, end);
        inText.remove_prefix(end == std::string_view::npos ? inText.size() : end + 1);

        std::vector<std::string_view> fields;
        while (!line.empty()) {
            const std::size_t blank = line.find(' ');
            fields.push_back(line.substr(0, blank));
            line.remove_prefix(blank == std::string_view::npos ? line.size() : blank + 1);
        }
        const auto separator = std::find(fields.begin() + std::min<std::size_t>(fields.size(), 6),
                                         fields.end(), std::string_view("-"));
        if (fields.size() < 6 || separator == fields.end() || separator + 1 == fields.end()) continue;
        const std::string_view device = fields[2];
        const std::size_t colon = device.find(':');
        MountEntry entry;
        if (colon == std::string_view::npos || !ParseNumber(device.substr(0, colon), entry.mMajor) ||
            !ParseNumber(device.substr(colon + 1), entry.mMinor))
            continue;
        entry.mMountPoint = Unescaped(fields[4]);
        entry.mType = Unescaped(*(separator + 1));
        if (entry.mMountPoint.empty() || entry.mType.empty()) continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<std::string> SelectVolumes(const std::vector<MountEntry>& inEntries,
                                       const RemovableProbe& inIsRemovable) {
    // The root holds the system even where it is an overlay (containers) or a RAM disk.
    std::vector<std::string> volumes{"/"};
    for (const MountEntry& entry : inEntries) {
        const bool keep = IsOneOf(entry.mType, kNetworkTypes) ||
                          (IsOneOf(entry.mType, kDiskTypes) && !inIsRemovable(entry.mMajor, entry.mMinor));
        if (keep && std::find(volumes.begin(), volumes.end(), entry.mMountPoint) == volumes.end())
            volumes.push_back(entry.mMountPoint);
    }
    return volumes;
}

}  // namespace impl

std::vector<UTF16String> ListVolumes() {
    std::string table;
    if (!impl::ReadSmallFile("/proc/self/mountinfo", impl::kMaxMountTable, table)) return {};
    std::vector<UTF16String> volumes;
    for (const std::string& mountPoint :
         impl::SelectVolumes(impl::ParseMountInfo(table), impl::IsRemovableDevice))
        volumes.push_back(FromNativePath(mountPoint));
    return volumes;
}

}  // namespace velmora::platform
