// Relative paths between files, both ways.
#include "velmora/filesupport/RelativePath.h"

#include "velmora/filesupport/Dir.h"

#include "filesupport/src/PathParts.h"

#include <algorithm>
#include <vector>

namespace velmora::filesupport {
namespace {

// Turns a relative path and a base file into a File, and a pair of files into such a path. Both
// directions count from the folder that holds the base file, not from the base file itself. When
// the two files share no folder up to a top-level one, the second direction gives an empty path,
// which IsNormalizedRelativePath does not accept as relative.
constexpr unsigned short kDot = '.';

}  // namespace

bool IsNormalizedRelativePath(const UTF16String& inPath) {
    return !inPath.empty() && inPath.front() != impl::kSeparator;
}

File MakeFileFromPath(const UTF16String& inPath, const File& inBase) {
    if (!IsNormalizedRelativePath(inPath)) return File(inPath);
    const UTF16String here{kDot};
    const UTF16String up{kDot, kDot};
    Dir folder = inBase.Parent();
    std::size_t start = 0;
    for (;;) {
        // Reached when the path ends in a separator: no name is left for the file.
        if (start == inPath.size()) return File();
        const std::size_t slash = inPath.find(impl::kSeparator, start);
        if (slash == UTF16String::npos) return File(folder, inPath.substr(start));
        const UTF16String segment = inPath.substr(start, slash - start);
        start = slash + 1;
        if (segment == here) continue;
        if (segment == up) {
            // Above the root there is only the root.
            if (!impl::IsRoot(folder.FullPath())) folder = folder.Parent();
        } else {
            folder = Dir(folder, segment);
        }
    }
}

UTF16String MakeNormalizedRelativePath(const File& inTarget, const File& inBase) {
    const Dir targetFolder = inTarget.Parent();
    Dir folder = inBase.Parent();
    if (targetFolder == folder) return inTarget.GetName();

    // The folders above the target, nearest first, up to the first top-level one.
    std::vector<Dir> above{targetFolder};
    while (!above.back().IsTopLevelDir()) above.push_back(above.back().Parent());

    UTF16String path;
    const UTF16String up{kDot, kDot, impl::kSeparator};
    auto shared = std::find(above.begin(), above.end(), folder);
    // With the target in /r/a/b and the base in /r/a/c/d, two steps up reach /r/a, and the loop
    // below adds b, for ../../b/ and the name.
    while (shared == above.end()) {
        path += up;
        if (folder.IsTopLevelDir()) return UTF16String();
        folder = folder.Parent();
        shared = std::find(above.begin(), above.end(), folder);
    }
    // The list runs outwards from the target, so this walks it backwards, starting just inside the
    // shared folder.
    for (auto below = std::make_reverse_iterator(shared); below != above.rend(); ++below) {
        path += below->GetName();
        path.push_back(impl::kSeparator);
    }
    return path + inTarget.GetName();
}

}  // namespace velmora::filesupport
