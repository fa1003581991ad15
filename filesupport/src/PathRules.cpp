// The normal form of paths and the splitting rules shared by File and Dir.
#include "velmora/filesupport/PathRules.h"

#include "filesupport/src/PathParts.h"
#include "platform/NameCompare.h"
#include "platform/NativePath.h"

#include <algorithm>

namespace velmora::filesupport {

void NormalizePath(UTF16String& ioPath) {
    // One pass: keep a "/" only when the unit kept before it is not one.
    const auto kept =
        std::unique(ioPath.begin(), ioPath.end(), [](unsigned short inLeft, unsigned short inRight) {
            return inLeft == impl::kSeparator && inRight == impl::kSeparator;
        });
    ioPath.erase(kept, ioPath.end());
}

int CompareFileNames(const UTF16String& inLeft, const UTF16String& inRight) {
    return platform::CompareFoldedNames(inLeft, inRight);
}

namespace impl {

bool IsRoot(const UTF16String& inPath) noexcept { return inPath.size() == 1 && inPath[0] == kSeparator; }

std::size_t LastSeparator(const UTF16String& inPath) noexcept { return inPath.rfind(kSeparator); }

UTF16String ParentText(const UTF16String& inPath) {
    const std::size_t separator = LastSeparator(inPath);
    if (separator == UTF16String::npos || IsRoot(inPath)) return UTF16String();
    if (separator == 0) return UTF16String(1, kSeparator);
    return inPath.substr(0, separator);
}

UTF16String ParentFolderText(const UTF16String& inPath) {
    UTF16String parent = ParentText(inPath);
    RemoveTrailingSeparator(parent);
    return parent;
}

UTF16String NamePart(const UTF16String& inPath) {
    const std::size_t separator = LastSeparator(inPath);
    if (separator == UTF16String::npos || IsRoot(inPath)) return inPath;
    return inPath.substr(separator + 1);
}

std::size_t ExtensionDot(const UTF16String& inPath) noexcept {
    const std::size_t dot = inPath.rfind(static_cast<unsigned short>('.'));
    const std::size_t separator = LastSeparator(inPath);
    // Unsigned on purpose: without a separator, npos is larger than any dot.
    if (dot == UTF16String::npos || dot < separator) return UTF16String::npos;
    return dot;
}

void RemoveTrailingSeparator(UTF16String& ioPath) noexcept {
    if (!ioPath.empty() && ioPath.back() == kSeparator && !IsRoot(ioPath)) ioPath.pop_back();
}

UTF16String JoinAlways(const UTF16String& inFolder, const UTF16String& inName) {
    if (inFolder.empty()) return inName;
    UTF16String joined;
    joined.reserve(inFolder.size() + 1 + inName.size());
    joined += inFolder;
    if (!IsRoot(inFolder)) joined.push_back(kSeparator);
    joined += inName;
    return joined;
}

std::string MultiByteText(const UTF16String& inPath) {
    std::string native;
    platform::ToNativePath(inPath, native);  // leaves it empty when refused
    return native;
}

}  // namespace impl
}  // namespace velmora::filesupport
