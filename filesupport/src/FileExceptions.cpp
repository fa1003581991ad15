// The file and folder exceptions: each class fixes its message key.
#include "velmora/filesupport/FileExceptions.h"

#include "velmora/config/ErrorKeys.h"
#include "velmora/utility/StringUtils.h"
#include "velmora/utility/UTFConversion.h"

#include "platform/FileSystem.h"

#include <string>
#include <string_view>

namespace velmora::filesupport {
namespace {

namespace keys = config::keys;

// Builds the readable text for both exception families from the key, the path, the new name (empty
// unless renaming) and the platform's error number.
UTF16String Described(const char* inKey, const UTF16String& inPath, const UTF16String& inNewName,
                      int inErrorNumber) {
    const std::string_view key = inKey;
    const std::string_view::size_type equals = key.find('=');
    // The default text is what follows the first '=', so a key "a=b=c" yields "b=c"; a key without
    // '=' serves as the text itself.
    const std::string defaultText(equals == std::string_view::npos ? key : key.substr(equals + 1));
    UTF16String text =
        utility::ReplaceInString(utility::AsciiToUTF16(defaultText.c_str()), inPath, inNewName);
    // Zero stands for no platform error, and then no bracketed system text is added.
    if (inErrorNumber != 0)
        text += utility::AsciiToUTF16((" (" + platform::fs::NativeErrorText(inErrorNumber) + ")").c_str());
    return text;
}

}  // namespace

file_exception::file_exception(const File& inFile) : file_exception(inFile, keys::kFileError) {}
// Only the pointer is kept, so the key must live at least as long as the exception and its copies;
// the constants in config::keys do.
file_exception::file_exception(const File& inFile, const char* inKey) : mFile(inFile), mKey(inKey) {}
// Gives the raw key, including an '=' part if it has one; the text with the path filled in comes
// from Describe.
const char* file_exception::what() const noexcept { return mKey; }

UTF16String file_exception::Describe() const {
    // The base looks for its own derived class, so Describe works through a plain file_exception
    // reference. A new exception that carries a new name must derive from rename_file, or that
    // name stays out of the text.
    const auto* const rename = dynamic_cast<const rename_file*>(this);
    return Described(mKey, mFile.FullPath(), rename != nullptr ? rename->GetNewName() : UTF16String(),
                     mErrorNumber);
}

file_not_found_exception::file_not_found_exception(const File& inFile)
    : file_exception(inFile, keys::kFileNotFound) {}
file_delete_exception::file_delete_exception(const File& inFile)
    : file_exception(inFile, keys::kFileDelete) {}

create_exception::create_exception(const File& inFile) : file_exception(inFile, keys::kFileCreate) {}
// Lets the narrower create exceptions pass their own key while staying create_exceptions, so one
// handler can catch the whole family.
create_exception::create_exception(const File& inFile, const char* inKey) : file_exception(inFile, inKey) {}
create_fnf_exception::create_fnf_exception(const File& inFile)
    : create_exception(inFile, keys::kFileCreateNotFound) {}
create_locked_exception::create_locked_exception(const File& inFile)
    : create_exception(inFile, keys::kFileCreateLocked) {}
create_accessdenied_exception::create_accessdenied_exception(const File& inFile)
    : create_exception(inFile, keys::kFileCreateAccessDenied) {}
create_invalidpath_exception::create_invalidpath_exception(const File& inFile)
    : create_exception(inFile, keys::kFileCreateInvalidPath) {}

rename_file::rename_file(const File& inFile, const UTF16String& inNewName)
    : rename_file(inFile, inNewName, keys::kFileRename) {}
// The public form above delegates here, so the new name is stored in one place whichever key is
// used.
rename_file::rename_file(const File& inFile, const UTF16String& inNewName, const char* inKey)
    : file_exception(inFile, inKey), mNewName(inNewName) {}

dir_exception::dir_exception(const Dir& inDir) : dir_exception(inDir, keys::kDirError) {}
// As with files, the key is held by pointer and must outlive the exception.
dir_exception::dir_exception(const Dir& inDir, const char* inKey) : mDir(inDir), mKey(inKey) {}
const char* dir_exception::what() const noexcept { return mKey; }

UTF16String dir_exception::Describe() const {
    // Mirrors file_exception::Describe, with rename_dir and its subclasses as the types that
    // supply a new name.
    const auto* const rename = dynamic_cast<const rename_dir*>(this);
    return Described(mKey, mDir.FullPath(), rename != nullptr ? rename->GetNewName() : UTF16String(),
                     mErrorNumber);
}

dir_not_found_exception::dir_not_found_exception(const Dir& inDir)
    : dir_exception(inDir, keys::kDirNotFound) {}
dir_delete_exception::dir_delete_exception(const Dir& inDir) : dir_exception(inDir, keys::kDirDelete) {}
// For subclasses that need another key but should still be caught as dir_delete_exception.
dir_delete_exception::dir_delete_exception(const Dir& inDir, const char* inKey)
    : dir_exception(inDir, inKey) {}

rename_dir::rename_dir(const Dir& inDir, const UTF16String& inNewName)
    : rename_dir(inDir, inNewName, keys::kDirRename) {}
rename_dir::rename_dir(const Dir& inDir, const UTF16String& inNewName, const char* inKey)
    : dir_exception(inDir, inKey), mNewName(inNewName) {}
// It is a rename_dir with another key: handlers for rename_dir catch it as well, and the cast in
// dir_exception::Describe finds its new name. Code that treats a taken name differently must catch
// this type first.
rename_dir_already_exists::rename_dir_already_exists(const Dir& inDir, const UTF16String& inNewName)
    : rename_dir(inDir, inNewName, keys::kDirRenameExists) {}

}  // namespace velmora::filesupport
