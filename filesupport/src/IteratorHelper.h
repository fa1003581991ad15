// filesupport/src/IteratorHelper.h — the snapshot behind a folder, file or volume iterator.
#pragma once

#include "velmora/UTFString.h"
#include "velmora/filesupport/Dir.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velmora::filesupport {

/// One listing, owned by exactly one iterator. An end snapshot has mAtEnd and no entries.
struct IteratorHelper {
    bool mWantDirs = false;        ///< folders, or everything that is not a folder
    bool mResolveAliases = false;  ///< shortcut files were followed while listing
    bool mAtEnd = true;
    std::vector<UTF16String> mEntries;  ///< full paths in listing order
    std::uint32_t mIndex = 0;
};

namespace impl {

/// A snapshot of inFolder's folders (inWantDirs) or other entries, in the byte order of the
/// names, with ".lnk" shortcuts followed when inResolveAliases; empty when the folder cannot be
/// read.
std::unique_ptr<IteratorHelper> ReadFolder(bool inWantDirs, const Dir& inFolder, bool inResolveAliases);

}  // namespace impl
}  // namespace velmora::filesupport
