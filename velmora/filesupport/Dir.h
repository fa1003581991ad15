// velmora/filesupport/Dir.h — a folder on disk, named by one normalised path.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

#include <memory>
#include <string>

/// Paths are UTF-16 in one normal form: "/" is the only separator (a backslash is an ordinary
/// name character), every run of "/" is one, "." and ".." stay as written. The root "/" is the
/// top of the tree: its parent is the empty path, and the parent of "/x" is "/". Relative paths
/// resolve against the working directory; the empty path is a valid value that names nothing.
namespace velmora::filesupport {

class File;
/// One listing held by an iterator; private to the library.
struct IteratorHelper;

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
    /// A walk over a snapshot of a listing taken when the iterator was made (changes on disk
    /// after that are not seen); each step is constant work. Copies hold copies of the
    /// snapshot. Every exhausted iterator equals every end iterator. Dereferencing or stepping
    /// an iterator that has no snapshot, or dereferencing one at its end, is an input contract
    /// violation. Plain value; distinct iterators may be used on distinct threads.
    template <class Value>
    class VELMORA_API Iterator {
    public:
        /// No snapshot: equal only to iterators without one.
        Iterator() noexcept;
        Iterator(const Iterator& inOther);
        Iterator& operator=(const Iterator& inOther);
        ~Iterator();

        Iterator& operator++();
        /// A copy as it was before the step (which copies the whole snapshot).
        Iterator operator++(int);
        /// The current entry.
        Value operator*() const;
        /// Equal without snapshots, or when both are at their end, or when both list the same
        /// entries in the same kind of listing and stand at the same place.
        bool operator==(const Iterator& inOther) const noexcept;

    private:
        friend class Dir;
        explicit Iterator(std::unique_ptr<IteratorHelper> inSnapshot) noexcept;
        std::unique_ptr<IteratorHelper> mSnapshot;
    };

    /// Over folders.
    using DirIterator = Iterator<Dir>;
    /// Over the entries of a folder that are not folders; dereferencing needs File.h.
    using FileIterator = Iterator<File>;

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
    /// Removes the folder with everything in it: in each folder the entries that are not
    /// folders, then the subfolders, each in the byte order of their names, then the folder
    /// itself. Never leaves the tree: a symbolic link inside is removed as a link, and what it
    /// leads to stays; a shortcut file is removed as a file. The first failure stops it, and
    /// what was removed stays removed: file_delete_exception for an entry that could not be
    /// removed, dir_exception for a folder that could not be read or removed. Refuses the empty
    /// path, the root and a link to a folder with dir_exception, removing nothing.
    void Delete() const;

    /// The folder's subfolders in the byte order of their names (a link to a folder counts as a
    /// folder), hidden ones included. With inResolveAliases, shortcut files ending in ".lnk"
    /// (this spelling only) that lead to a folder are listed here as that folder. A folder that
    /// cannot be read lists as empty. Never throws except std::bad_alloc.
    DirIterator BeginSubdirs(bool inResolveAliases) const;
    DirIterator EndSubdirs() const;
    /// The folder's other entries (files, FIFOs, devices, dangling links) as BeginSubdirs lists
    /// folders. With inResolveAliases, a ".lnk" shortcut to a file is listed as that file, one
    /// to a folder goes to the subfolders, and one that cannot be followed is left out.
    FileIterator BeginFiles(bool inResolveAliases) const;
    FileIterator EndFiles() const;
    /// The volumes of the machine: "/" and the mount points of local disks and network file
    /// systems, without RAM disks, optical or removable media and pseudo file systems.
    static DirIterator BeginVolumes();
    static DirIterator EndVolumes();

    /// The folder of the running program (not of this library), or the override set with
    /// commondirs::SetAppDirOverride (CommonDirs.h). The first call without an override asks the
    /// OS and keeps the answer.
    static Dir AppDir();
    /// The same as AppDir.
    static Dir PackageDir();
    /// TMPDIR when it is an absolute path, else /tmp.
    static Dir TempDir();
    /// The per-user settings folder: XDG_CONFIG_HOME when it is an absolute path, else
    /// ~/.config, created (0700) when missing; AppDir when neither can be had.
    static Dir GlobalPrefDir();
    /// Shared data of installed programs: /usr/local/share, or AppDir when it is missing.
    static Dir CommonFilesDir();
    /// The user's documents: XDG_DOCUMENTS_DIR of user-dirs.dirs, else the home folder, created
    /// when missing; AppDir when neither can be had.
    static Dir UserDocsDir();
    /// The client's preferences folder: GlobalPrefDir, then the company name, the client name
    /// and the client internal version (config/ClientIdentity.h) as folder levels, an empty one
    /// adding none. Creates missing levels at every call, each one for the user alone (0700);
    /// levels that exist keep their own access. Throws dir_exception for the level it could not
    /// create.
    static Dir PrefDir();

private:
    DirHelper mHelper;
};

// Both iterators are instantiated in the library and exported from it.
extern template class Dir::Iterator<Dir>;
extern template class Dir::Iterator<File>;

}  // namespace velmora::filesupport
