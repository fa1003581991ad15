// Fuzzes the mount-table reader: any text is read without a fault, every entry has a mount
// point and a type, and the entries written back as the kernel writes them read back the same.
#include "fuzz/FuzzCheck.h"
#include "platform/linux/MountInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

using velmora::fuzz::Check;
using velmora::platform::impl::MountEntry;
using velmora::platform::impl::ParseMountInfo;

namespace {

// Backslash is escaped along with the separators, so a name holding the literal text \040 is
// written as \134040 and does not turn into a space when read back.
std::string Escaped(const std::string& inText) {
    std::string escaped;
    for (const char byte : inText) {
        if (byte == ' ' || byte == '\t' || byte == '\n' || byte == '\\') {
            // Holds the backslash, three octal digits and the closing NUL; a tab gives \011.
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(byte));
            escaped += octal;
        } else {
            escaped += byte;
        }
    }
    return escaped;
}

// Compares the four values the rewritten line takes from an entry; the rest of that line is fixed
// text.
bool Same(const MountEntry& inLeft, const MountEntry& inRight) {
    return inLeft.mMajor == inRight.mMajor && inLeft.mMinor == inRight.mMinor &&
           inLeft.mMountPoint == inRight.mMountPoint && inLeft.mType == inRight.mType;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    if (inSize > velmora::fuzz::kMaxInput) return 0;
    const std::vector<MountEntry> entries =
        ParseMountInfo(std::string_view(reinterpret_cast<const char*>(inData), inSize));
    std::string written;
    for (const MountEntry& entry : entries) {
        Check(!entry.mMountPoint.empty() && !entry.mType.empty());
        // The optional field shared:1 is closed by the lone hyphen, and the type follows that
        // hyphen.
        written += "1 0 " + std::to_string(entry.mMajor) + ":" + std::to_string(entry.mMinor) + " / " +
                   Escaped(entry.mMountPoint) + " rw shared:1 - " + Escaped(entry.mType) + " source rw\n";
    }
    const std::vector<MountEntry> again = ParseMountInfo(written);
    // The sizes must match before the loop, which indexes both lists by the positions of the
    // first.
    Check(again.size() == entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) Check(Same(again[i], entries[i]));
    return 0;
}
