// velmora/filesupport/File.h — a file on disk, named by one normalised path.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"
#include "velmora/filesupport/Dir.h"

#include <string>

namespace velmora::filesupport {

/// The path of a File, normalised on construction (see Dir.h for the path rules). Plain value.
class VELMORA_API FileHelper {
public:
    /// The empty path.
    FileHelper() = default;
    /// inPath, normalised.
    explicit FileHelper(const UTF16String& inPath);
    /// Decodes OS bytes (UTF-8; each undecodable byte kept as U+DC80..U+DCFF, so the File names
    /// the very file those bytes name), then normalises.
    explicit FileHelper(const std::string& inNativePath);
    /// inFolder's path, "/", inName, then normalised; inName alone when inFolder is empty.
    FileHelper(const Dir& inFolder, const UTF16String& inName);

    const UTF16String& Path() const noexcept { return mPath; }
    /// The path as the OS takes it, which here is the normal form itself.
    UTF16String FullNativePath() const { return mPath; }

private:
    friend class File;
    UTF16String mPath;
};

/// Which size File::Size reports: the data sizes (0, 2, 3 and 5) are the file's length; the
/// resource sizes (1 and 4) are always 0.
enum FileSizeSelector : int {
    kDataLogicalSize = 0,
    kResourceLogicalSize = 1,
    kTotalLogicalSize = 2,
    kDataPhysicalSize = 3,
    kResourcePhysicalSize = 4,
    kTotalPhysicalSize = 5,
};

/// A file: a path and the operations on disk for it. Every operation asks the OS afresh; nothing
/// is cached and nothing stays open. Failures throw the file_exception family
/// (FileExceptions.h). Plain value; distinct values may be used on distinct threads.
class VELMORA_API File {
public:
    /// The empty path.
    File() = default;
    /// As FileHelper(inPath).
    explicit File(const UTF16String& inPath);
    /// As FileHelper(inFolder, inName).
    File(const Dir& inFolder, const UTF16String& inName);
    /// As File(inFolder, inName); with inResolveAlias, a shortcut of that name that leads to a
    /// file gives that file instead (see Shortcuts.h). A shortcut to a folder, a broken one and
    /// any other file give the joined path.
    File(const Dir& inFolder, const UTF16String& inName, bool inResolveAlias);
    /// Takes inHelper's path as it is, without normalising it again.
    explicit File(const FileHelper& inHelper);

    const FileHelper& Helper() const noexcept { return mHelper; }
    FileHelper& Helper() noexcept { return mHelper; }
    /// The normalised path.
    UTF16String FullPath() const { return mHelper.mPath; }
    /// The path as OS bytes (UTF-8, escaped bytes restored); empty when the path holds U+0000.
    std::string FullPathMultiByte() const;

    /// The part after the last "/" (the whole path without one).
    UTF16String GetName() const;
    /// The name without its extension.
    UTF16String GetTitle() const;
    /// From the last "." to the end, when that dot follows the last "/"; a path without any "/"
    /// has no extension. inLowerCase lowers A-Z only, whatever the process locale.
    UTF16String GetExtension(bool inLowerCase) const;
    /// The folder: the text before the last "/" with one trailing "/" removed.
    Dir Parent() const;

    /// Exact: the same code units. CompareFileNames compares names as a user reads them.
    bool operator==(const File& inOther) const noexcept { return mHelper.mPath == inOther.mHelper.mPath; }

    /// True when anything exists at the path: a file, a folder, a link (even a dangling one).
    /// Never throws.
    bool Exists() const;
    /// Creates an empty file or truncates an existing one. Throws create_fnf_exception,
    /// create_invalidpath_exception (a folder on the way is missing), create_accessdenied_exception,
    /// create_locked_exception (read-only file system) or create_exception.
    void Create();
    /// Removes the file (never a folder). Throws file_delete_exception.
    void Delete();
    /// Renames the file to inNewName inside its folder (a name holding "/" moves it elsewhere on
    /// the same file system). Never replaces an existing file: any failure throws rename_file
    /// and leaves the path as it was; on success the path becomes the folder's path, "/" and
    /// inNewName, as joined.
    void Rename(const UTF16String& inNewName);
    /// Last modification time in 100 ns units since 1601-01-01 UTC. Throws
    /// file_not_found_exception when the file is missing from an existing folder, file_exception
    /// on any other failure (a missing folder included).
    unsigned long long Modified() const;
    /// Creation time (the modification time where the file system keeps none), as Modified.
    unsigned long long Created() const;
    /// The size in bytes for a data selector, 0 for the others and for values outside 0..5;
    /// 0 when the file cannot be reached. Never throws.
    unsigned long long Size(FileSizeSelector inSelector) const;

private:
    FileHelper mHelper;
};

}  // namespace velmora::filesupport
