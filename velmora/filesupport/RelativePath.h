// velmora/filesupport/RelativePath.h — paths of one file relative to the folder of another.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"
#include "velmora/filesupport/File.h"

/// A relative path leads from a folder to a file in segments separated by "/" alone, with "."
/// for the folder itself and ".." for the one above. Folders compare exactly, code unit by code
/// unit, as File and Dir equality does. Thread-safe; nothing throws except std::bad_alloc.
namespace velmora::filesupport {

/// True unless inPath is empty or starts with "/".
VELMORA_API bool IsNormalizedRelativePath(const UTF16String& inPath);

/// The file inPath names from the folder of inBase: each segment but the last walks from that
/// folder (".": stays; "..": to the parent, the root staying the root; any other, the empty one
/// included, into that folder), and the last one is the file's name, taken as written even
/// when it is "." or "..". A path ending in "/" gives the empty File; a path that is not
/// relative gives File(inPath).
VELMORA_API File MakeFileFromPath(const UTF16String& inPath, const File& inBase);

/// The relative path that leads from the folder of inBase to inTarget: the name alone in the
/// same folder, else "../" for each step up to the nearest folder above both and then the
/// folders down to inTarget. Empty when the two share no folder (an absolute and a relative
/// path).
VELMORA_API UTF16String MakeNormalizedRelativePath(const File& inTarget, const File& inBase);

}  // namespace velmora::filesupport
