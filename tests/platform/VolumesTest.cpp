// The volumes: the mount-table reader, the choice of the mounts that count, and the live list.
#include "platform/Volumes.h"

#include "platform/linux/MountInfo.h"
#include "tests/support/StringPrinters.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velmora::platform {
namespace {

// One line of each kind a machine has, as the kernel writes them.
constexpr const char kMountInfo[] =
    "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw,errors=remount-ro\n"
    "23 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
    "24 22 0:22 / /sys rw,nosuid shared:2 - sysfs sysfs rw\n"
    "25 22 0:5 / /dev rw,nosuid shared:3 - devtmpfs udev rw,size=8G\n"
    "26 24 0:27 / /sys/fs/cgroup rw shared:9 - cgroup2 cgroup2 rw\n"
    "27 22 0:25 / /run rw,nosuid - tmpfs tmpfs rw,size=1G\n"
    "28 22 259:3 / /home/with\\040blank rw,relatime shared:30 - ext4 /dev/nvme0n1p3 rw\n"
    "29 22 0:45 / /mnt/nfs rw,relatime shared:40 - nfs4 server:/export rw,vers=4.2\n"
    "30 22 8:17 / /media/stick rw,nosuid shared:50 - vfat /dev/sdb1 rw\n"
    "31 22 11:0 / /media/cdrom ro shared:51 - iso9660 /dev/sr0 ro\n"
    "32 22 7:1 / /snap/core/1 ro shared:52 - squashfs /dev/loop1 ro\n"
    "33 22 0:50 / /mnt/share rw - cifs //host/share rw\n"
    "34 22 0:51 / /proc/fs/nfsd rw - nfsd nfsd rw\n"
    "35 22 259:3 /sub /home/with\\040blank rw - ext4 /dev/nvme0n1p3 rw\n"  // mounted twice
    "36 22 0:60 / /mnt/ssh rw,nosuid shared:60 master:1 - fuse.sshfs host: rw\n"
    "malformed line\n"
    "37 22 x:1 / /bad rw - ext4 /dev/bad rw\n"
    "38 22 8:1 / /no/separator rw ext4 /dev/sda1 rw\n";

TEST(MountInfoTest, ReadsEachWellFormedLineWithEscapesUndone) {
    const std::vector<impl::MountEntry> entries = impl::ParseMountInfo(kMountInfo);
    // The table has 18 lines and three are dropped: one is plain text, one has a major number that
    // is not a number, and one lacks the lone dash before the type.
    ASSERT_EQ(entries.size(), 15u);
    EXPECT_EQ(entries[0].mMountPoint, "/");
    EXPECT_EQ(entries[0].mType, "ext4");
    EXPECT_EQ(entries[0].mMajor, 259u);
    EXPECT_EQ(entries[0].mMinor, 2u);
    // The kernel writes a blank in a path as the octal escape \040, since blanks separate the
    // fields.
    EXPECT_EQ(entries[6].mMountPoint, "/home/with blank");
    EXPECT_EQ(entries[14].mType, "fuse.sshfs");  // optional fields before the separator skipped
    // Octal 134 is a backslash and 011 a tab. "\12" has only two digits, so it is no escape and
    // stays as written. The line also ends without a line break.
    EXPECT_EQ(impl::ParseMountInfo("1 1 0:1 / /a\\134b\\011c\\12 rw - ext4 x rw")[0].mMountPoint,
              "/a\\b\tc\\12");
}

TEST(MountInfoTest, VolumesAreRootLocalDisksAndNetworkMountsEachOnce) {
    // Keeps the device numbers that the selection asked about, so the test can see the question as
    // well as the result.
    std::vector<std::pair<unsigned, unsigned>> asked;
    const auto removable = [&](unsigned inMajor, unsigned inMinor) {
        asked.emplace_back(inMajor, inMinor);
        return inMajor == 8;  // the stick
    };
    // The order is that of the table. Kernel file systems, tmpfs, the CD and the loop-mounted
    // image are left out, and so is the stick, because it is removable. The device 259:3 is
    // mounted twice but counts once.
    const std::vector<std::string> expected{"/", "/home/with blank", "/mnt/nfs", "/mnt/share", "/mnt/ssh"};
    EXPECT_EQ(impl::SelectVolumes(impl::ParseMountInfo(kMountInfo), removable), expected);
    // The stick must be missing because the callback said so: had 8:17 never been asked about, its
    // file system type alone would have ruled it out.
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::pair{8u, 17u}), asked.end());

    // The root counts whatever it is, and comes first.
    const std::vector<std::string> rootOnly{"/"};
    EXPECT_EQ(impl::SelectVolumes(impl::ParseMountInfo("1 0 0:30 / / rw - overlay overlay rw\n"), removable),
              rootOnly);
    // Even an empty or unreadable table gives the root, so callers never get an empty list.
    EXPECT_EQ(impl::SelectVolumes({}, removable), rootOnly);
}

TEST(VolumesTest, TheLiveListHoldsTheRootOnce) {
    // What is mounted depends on the machine running the test, so only what holds anywhere is
    // checked: one root, no duplicates, and absolute paths.
    const std::vector<UTF16String> volumes = ListVolumes();
    EXPECT_EQ(std::count(volumes.begin(), volumes.end(), u"/"_u16), 1);
    for (const UTF16String& volume : volumes) {
        EXPECT_EQ(std::count(volumes.begin(), volumes.end(), volume), 1) << velmora::testing::Narrow(volume);
        EXPECT_EQ(volume.front(), '/');
    }
}

}  // namespace
}  // namespace velmora::platform
