// velmora/filesupport/Shortcuts.h — writing shortcut files for a File or Dir, and following them.
#pragma once

#include "velmora/Export.h"
#include "velmora/filesupport/Dir.h"
#include "velmora/filesupport/File.h"

/// A shortcut is a plain file whose name ends in ".lnk" and that leads to another file or folder
/// (see utility::FileUtils::CreateLink and ResolveIT for its results). Symbolic links are not
/// shortcuts; the OS follows them by itself. Nothing here throws except std::bad_alloc; failures
/// leave the values as they were.
namespace velmora::filesupport {

/// Writes the shortcut file inShortcut leading to the folder inTarget (a relative path is made
/// absolute against the working directory). Reports nothing: a shortcut that cannot be written
/// is not there afterwards, or is the old one.
VELMORA_API void CreateShortCut(const File& inShortcut, const Dir& inTarget);

/// The same for a file as the target.
VELMORA_API void CreateShortCut(const File& inShortcut, const File& inTarget);

/// Follows inFile when it is a shortcut: its extension is ".lnk" in any case, it exists, and it
/// leads to an existing file or folder of this machine. Then outTargetDir (for a folder) or
/// outTargetFile (for a file) names the target, outIsDir tells which, and the result is true.
/// Otherwise the result is false and the outputs are untouched.
VELMORA_API bool ResolveIfAlias(const File& inFile, File& outTargetFile, Dir& outTargetDir, bool& outIsDir);

/// Replaces ioFile by the file it leads to when it is a shortcut to a file; leaves it as it is
/// otherwise (a shortcut to a folder included).
VELMORA_API void ResolveIfAliasFileOnly(File& ioFile);

}  // namespace velmora::filesupport
