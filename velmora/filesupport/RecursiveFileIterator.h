// velmora/filesupport/RecursiveFileIterator.h — every file below a folder, depth first.
#pragma once

#include "velmora/Export.h"
#include "velmora/filesupport/Dir.h"
#include "velmora/filesupport/File.h"

#include <cstdint>
#include <deque>
#include <set>
#include <utility>

namespace velmora::filesupport {

/// Walks the files below a folder: first the folder's own files, then for each subfolder all
/// files below it, each level in the order of Dir's listings; folders themselves are never
/// yielded, and folders that are empty or cannot be read are passed over. Each folder is read
/// when the walk reaches it, and entered once only, so links and shortcuts that lead back
/// into the tree end instead of looping. Plain value; copies are deep and walk on alone.
class VELMORA_API RecursiveFileIterator {
public:
    /// The end iterator.
    RecursiveFileIterator() = default;
    /// At the first file below inRoot (resolving ".lnk" shortcuts with inResolveAliases); at the
    /// end when there is none or anything fails while reading.
    RecursiveFileIterator(const Dir& inRoot, bool inResolveAliases);

    /// Moves on to the next file or the end. Failures while reading a folder (std::bad_alloc)
    /// pass through.
    RecursiveFileIterator& operator++();
    /// A copy as it was before the step.
    RecursiveFileIterator operator++(int);
    /// The current file; at the end, an input contract violation.
    File operator*() const;
    /// The folder whose files are being walked.
    Dir CurrentDir() const { return mCurrentDir; }
    /// Equal when both are at their end, or when neither is and both stand at the same place of
    /// the same listings; the current folder plays no part.
    bool operator==(const RecursiveFileIterator& inOther) const;

private:
    using Level = std::pair<Dir::DirIterator, Dir::DirIterator>;

    void Advance();
    // False when inFolder was entered before: the walk passes it over.
    bool Enter(const Dir& inFolder);

    bool mAtEnd = true;
    bool mResolveAliases = false;
    Dir::FileIterator mFiles;
    Dir::FileIterator mFilesEnd;
    std::deque<Level> mLevels;
    Dir mCurrentDir;
    std::set<std::pair<std::uint64_t, std::uint64_t>> mEntered;  // device and inode
};

}  // namespace velmora::filesupport
