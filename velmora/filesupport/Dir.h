// velmora/filesupport/Dir.h — a folder on disk, named by one normalised path.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

#include <string>

/// Paths are UTF-16 in one normal form: "/" is the only separator (a backslash is an ordinary
/// name character), every run of "/" is one, "." and ".." stay as written. The root "/" is the
/// top of the tree: its parent is the empty path, and the parent of "/x" is "/". Relative paths
/// resolve against the working directory; the empty path is a valid value that names nothing.
namespace velmora::filesupport {

/// The path of a Dir: normalised on construction after one trailing "/" is removed (the root
/// keeps its "/"). Plain value.
class VELMORA_API DirHelper {
public:
    /// The empty path.
    DirHelper() = default;
    /// inPath less one trailing "/" (never the root's), normalised.
    explicit DirHelper(const UTF16String& inPath);

    const UTF16String& Path() const noexcept { return mPath; }
    /// The path as the OS takes it, which here is the normal form itself.
    UTF16String FullNativePath() const { return mPath; }

private:
    friend class Dir;
    UTF16String mPath;
};

/// A folder: a path and the operations on disk for it. Every operation asks the OS afresh;
/// nothing is cached and nothing stays open. Failures throw the dir_exception family
/// (FileExceptions.h). Plain value; distinct values may be used on distinct threads.
class VELMORA_API Dir {
public:
    /// The empty path.
    Dir() = default;
    /// As DirHelper(inPath).
    explicit Dir(const UTF16String& inPath);
    /// inParent's path, a "/" unless it ends in one, inName, then one trailing "/" removed and
    /// the whole normalised. With an empty inParent the result is inName alone; an empty inName
    /// leaves the folder as it was.
    Dir(const Dir& inParent, const UTF16String& inName);
    /// As Dir(inParent, inName); with inResolveAlias, a shortcut file of that name that leads to
    /// a folder gives that folder instead (see Shortcuts.h). A shortcut to a file, a broken one
    /// and anything else give the joined path.
    Dir(const Dir& inParent, const UTF16String& inName, bool inResolveAlias);
    /// Takes inHelper's path as it is, without normalising it again.
    explicit Dir(const DirHelper& inHelper);

    const DirHelper& Helper() const noexcept { return mHelper; }
    /// The normalised path.
    UTF16String FullPath() const { return mHelper.mPath; }
    /// The path as OS bytes (UTF-8, escaped bytes restored); empty when the path holds U+0000.
    std::string FullPathMultiByte() const;

    /// The part after the last "/" (the whole path without one; "/" for the root).
    UTF16String GetName() const;
    /// The folder above: the text before the last "/" with one trailing "/" removed.
    Dir Parent() const;
    /// True when the path has no parent: the empty path, a bare name, or "/".
    bool IsTopLevelDir() const;

    /// Exact: the same code units. CompareFileNames compares names as a user reads them.
    bool operator==(const Dir& inOther) const noexcept { return mHelper.mPath == inOther.mHelper.mPath; }

    /// True when a folder (or a link to one) exists at the path; a file does not count. Never throws.
    bool Exists() const;
    /// Creates the folder, its parent being present. An existing folder is accepted; any other
    /// failure, a file of that name included, throws dir_exception.
    void Create();
    /// Renames the folder to inNewName inside its parent folder (a name holding "/" moves it
    /// elsewhere on the same file system). Never replaces: an existing target throws
    /// rename_dir_already_exists, any other failure rename_dir; on success the path becomes the
    /// parent's path, "/" and inNewName, as joined.
    void Rename(const UTF16String& inNewName);
    /// Last modification time in 100 ns units since 1601-01-01 UTC. Throws dir_not_found_exception
    /// when the folder is missing, dir_exception on any other failure (a missing parent included).
    unsigned long long Modified() const;
    /// Creation time (the modification time where the file system keeps none), as Modified.
    unsigned long long Created() const;

private:
    DirHelper mHelper;
};

}  // namespace velmora::filesupport
