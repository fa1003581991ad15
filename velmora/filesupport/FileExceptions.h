// velmora/filesupport/FileExceptions.h — what File and Dir throw: a copy of the value concerned
// and its message key.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"
#include "velmora/filesupport/Dir.h"
#include "velmora/filesupport/File.h"

#include <exception>

/// Each exception carries the File or Dir concerned (a copy), for renames the new name, a
/// message key fixed by its class and, when the OS gave one, the OS's error number. what() is
/// that key whole, "$$$/" and default text included, with "@0" (the path) and "@1" (the new
/// name) left for whoever localises the message to fill with FullPath() and GetNewName();
/// Describe() is the default text filled in, with the OS's reason. Catch by base class:
/// file_exception or dir_exception. Plain values; copies are deep.
namespace velmora::filesupport {

/// Any failure of a file operation; the general key unless a subclass passes its own.
class VELMORA_API file_exception : public std::exception {
public:
    explicit file_exception(const File& inFile);
    /// inKey must stay valid for the life of the exception (a static text); it is not copied.
    file_exception(const File& inFile, const char* inKey);

    const File& GetFile() const noexcept { return mFile; }
    const char* what() const noexcept override;

    /// The OS's error number of the failure (errno on Linux); 0 when none is known.
    int GetErrorNumber() const noexcept { return mErrorNumber; }
    void SetErrorNumber(int inErrorNumber) noexcept { mErrorNumber = inErrorNumber; }

    /// The key's default text with "@0" the path and "@1" the new name, then the OS's text for
    /// GetErrorNumber() in parentheses when there is one: "The file '/a/b' could not be found.
    /// (No such file or directory)".
    UTF16String Describe() const;

private:
    File mFile;
    const char* mKey;
    int mErrorNumber = 0;
};

/// The file is missing from an existing folder.
class VELMORA_API file_not_found_exception : public file_exception {
public:
    explicit file_not_found_exception(const File& inFile);
};

/// The file could not be removed.
class VELMORA_API file_delete_exception : public file_exception {
public:
    explicit file_delete_exception(const File& inFile);
};

/// The file could not be created or truncated; the subclasses say why.
class VELMORA_API create_exception : public file_exception {
public:
    explicit create_exception(const File& inFile);

protected:
    create_exception(const File& inFile, const char* inKey);
};

/// Creating failed with the file itself reported missing (a link into a missing folder, say).
class VELMORA_API create_fnf_exception : public create_exception {
public:
    explicit create_fnf_exception(const File& inFile);
};

/// The file system is read-only.
class VELMORA_API create_locked_exception : public create_exception {
public:
    explicit create_locked_exception(const File& inFile);
};

/// Permissions, a folder or another entry that cannot become the file, or a file in use.
class VELMORA_API create_accessdenied_exception : public create_exception {
public:
    explicit create_accessdenied_exception(const File& inFile);
};

/// A folder on the way is missing or is not a folder.
class VELMORA_API create_invalidpath_exception : public create_exception {
public:
    explicit create_invalidpath_exception(const File& inFile);
};

/// The file could not be renamed; GetFile() has its old path.
class VELMORA_API rename_file : public file_exception {
public:
    rename_file(const File& inFile, const UTF16String& inNewName);
    rename_file(const File& inFile, const UTF16String& inNewName, const char* inKey);

    const UTF16String& GetNewName() const noexcept { return mNewName; }

private:
    UTF16String mNewName;
};

/// Any failure of a folder operation; the general key unless a subclass passes its own.
class VELMORA_API dir_exception : public std::exception {
public:
    explicit dir_exception(const Dir& inDir);
    /// inKey must stay valid for the life of the exception (a static text); it is not copied.
    dir_exception(const Dir& inDir, const char* inKey);

    const Dir& GetDir() const noexcept { return mDir; }
    const char* what() const noexcept override;

    /// As file_exception's.
    int GetErrorNumber() const noexcept { return mErrorNumber; }
    void SetErrorNumber(int inErrorNumber) noexcept { mErrorNumber = inErrorNumber; }
    UTF16String Describe() const;

private:
    Dir mDir;
    const char* mKey;
    int mErrorNumber = 0;
};

/// The folder is missing from an existing parent.
class VELMORA_API dir_not_found_exception : public dir_exception {
public:
    explicit dir_not_found_exception(const Dir& inDir);
};

/// Offered to hosts; the library raises no dir_delete_exception itself.
class VELMORA_API dir_delete_exception : public dir_exception {
public:
    explicit dir_delete_exception(const Dir& inDir);
    dir_delete_exception(const Dir& inDir, const char* inKey);
};

/// The folder could not be renamed; GetDir() has its old path.
class VELMORA_API rename_dir : public dir_exception {
public:
    rename_dir(const Dir& inDir, const UTF16String& inNewName);
    rename_dir(const Dir& inDir, const UTF16String& inNewName, const char* inKey);

    const UTF16String& GetNewName() const noexcept { return mNewName; }

private:
    UTF16String mNewName;
};

/// Something of the new name exists already; nothing was replaced.
class VELMORA_API rename_dir_already_exists : public rename_dir {
public:
    rename_dir_already_exists(const Dir& inDir, const UTF16String& inNewName);
};

}  // namespace velmora::filesupport
