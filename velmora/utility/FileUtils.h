// velmora/utility/FileUtils.h — file utilities on plain path strings: creating, removing and
// testing files, joining and cutting paths, whole text files in one call, free names, the files
// of a folder, valid file names, shortcut files and the program registered for an extension.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::filesupport {
class File;
}  // namespace velmora::filesupport

/// Paths here are taken as given, not normalised (File and Dir normalise theirs): "/" is the
/// separator, a backslash an ordinary character. None of these functions throws except
/// std::bad_alloc; they report through their results. They keep no state and take no lock, so
/// any thread may call them, with the races against other processes that files have.
namespace velmora::utility::FileUtils {

/// The characters no file name may hold where names must stay portable, in this order:
/// \ / : * ? " < > |
VELMORA_API extern const UTF16String kIllegalFileNameCharacters;

/// The 22 device names no file may take, with or without an extension, whatever the case:
/// CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9.
VELMORA_API extern const std::string kReservedFileNames[22];

/// The path to hand to the platform's file calls; on this platform the path itself.
VELMORA_API UTF16String AddLongPathPrefix(const UTF16String& inPath);

/// Creates an empty file, or empties an existing one. Reports nothing.
VELMORA_API void CreateNewFile(const UTF16String& inPath);

/// Removes a file (or a symbolic link, never a folder); true when it is gone.
VELMORA_API bool RemoveFile(const UTF16String& inPath);

/// True when anything exists at the path: a file, a folder, a link (even a dangling one).
VELMORA_API bool FileExists(const UTF16String& inPath);

/// Sets outParent to the text before the last "/", less one trailing "/", and returns true; a
/// path directly below the root has the parent "/". False, outParent untouched, for a path
/// without a "/" and for the root itself.
VELMORA_API bool GetParentPath(const UTF16String& inPath, UTF16String& outParent);

/// Sets outResult to inFolder, a "/" unless inFolder ends in one, and inName; to inName alone
/// when inFolder is empty.
VELMORA_API void BuildPathSpec(const UTF16String& inFolder, const UTF16String& inName,
                               UTF16String& outResult);

/// Replaces the file at inPath by inText's bytes, each LF written as CR LF (after a CR too, as a
/// text-mode write does): the trace and debug stores and saved property lists are text files
/// with CR LF line ends. The new content is written to a hidden file beside the old one, synced
/// to the storage device and renamed over it, so the file holds either the old content or all
/// of the new one, even when the disk fills or the machine stops part way. A symbolic link at
/// inPath keeps leading to the file, whose content is replaced; the file keeps its permission
/// bits; a folder, device or FIFO at inPath is left alone. Returns true when the new content is
/// in place; false leaves the old file as it was.
VELMORA_API bool SimpleWriteStringToFile(const UTF16String& inPath, const UTF8String& inText);

/// Appends inText's bytes, LF written as CR LF as above, to the file at inPath, creating it when
/// missing (never emptying one that another writer has just made). Reports nothing: a file that
/// cannot be written is left as it is.
VELMORA_API void SimpleAppendStringToFile(const UTF16String& inPath, const UTF8String& inText);

/// The first of inFolder/inBase1inExtension, inFolder/inBase2inExtension, ... (joined as
/// BuildPathSpec joins) at which nothing exists (a folder or a link counts as taken). inExtension carries its
/// own dot; the counter is written in plain decimal digits and is not bounded.
VELMORA_API UTF16String UniqueFileName(const UTF16String& inFolder, const UTF16String& inBase,
                                       const UTF16String& inExtension);

/// Appends the path of every plain file in the folder to ioFiles (joined as BuildPathSpec joins),
/// in the order the platform lists them; hidden entries (names starting with "."), folders (and links to
/// folders) and system entries (FIFOs, sockets, devices) are left out. ioFiles is never cleared; a folder
/// that cannot be read appends nothing.
VELMORA_API void ContainedFiles(const UTF16String& inFolder, std::vector<UTF16String>& ioFiles);

/// Makes ioName a file name valid on every platform, in place: inReplacement (or "-" when it is
/// itself illegal, a dot or a blank) takes the place of every illegal character and of the
/// control units 1 to 31; a reserved device name gets inReplacement appended ("aux" becomes
/// "aux_"), and one followed by an extension has its last letter replaced ("LPT3.doc" becomes
/// "LPT_.doc"); a trailing dot or blank and a leading dot are replaced. So no name made here is
/// ".", ".." or hidden. True when ioName changed.
VELMORA_API bool ReplaceIllegalFileNameCharacters(UTF16String& ioName, unsigned short inReplacement);

/// Writes the shortcut file inShortcut, replacing a file of that name whole, to lead to
/// inTarget (a relative target is made absolute against the working directory; an empty one
/// leads nowhere), with inDescription as its comment. The target is not checked. Returns 0, or a
/// failure code, negative as a signed 32-bit value: 0x80070000 plus the platform's error number
/// (0x80070003 for a missing folder, 0x80070005 when access is denied, 0x8007007B for a path
/// holding U+0000).
VELMORA_API std::int32_t CreateLink(const UTF16String& inTarget, const UTF16String& inShortcut,
                                    const UTF16String& inDescription);

/// Follows the shortcut file at ioPath. Returns 0 with ioPath set to the target's absolute path
/// and outIsDir telling whether it is a folder; 1, with ioPath empty and outIsDir false, for a
/// shortcut that leads to no path of this machine; otherwise a negative code and both left as
/// they were: 0x80004005 for a file that is no shortcut, 0x80070002 when the target is gone, and
/// 0x80070000 plus the platform's error number when the shortcut cannot be read.
VELMORA_API std::int32_t ResolveIT(UTF16String& ioPath, bool& outIsDir);

}  // namespace velmora::utility::FileUtils

namespace velmora::utility {

/// Sets ioApplication to the program registered to open files of inExtension (".txt", the dot
/// included), or leaves it as it is when there is none. The program is the text between the
/// first two double quotes of the registered command line (all of it without quotes, all after
/// the only one). On Linux the freedesktop MIME database decides: the default application of
/// the extension's MIME type, and the program of its Exec line, found on PATH.
VELMORA_API void FindAppFromExtension(const UTF16String& inExtension, filesupport::File& ioApplication);

}  // namespace velmora::utility
