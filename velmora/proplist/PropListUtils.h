// velmora/proplist/PropListUtils.h — loading a PropList from a prop.map document, writing and
// saving one, and keeping rectangles and points in a list.
#pragma once

#include <cstdint>

#include "velmora/Export.h"
#include "velmora/UTFString.h"
#include "velmora/filesupport/File.h"
#include "velmora/geom/PointT.h"
#include "velmora/geom/RectT.h"
#include "velmora/proplist/PropList.h"

/// Loads go through the installed XML parser factory (xml::SetParserFactory) and report through
/// the error funnel (config::ThrowError, domain 104): no factory installed gives
/// kErrorMissingParserFactory (21), a document that cannot be read kErrorParsingPropertiesList
/// (22), and a newer version kErrorVersionGreaterThan (20) from the reader; what the caller then
/// sees is the host's ErrorManager's choice. With 21 and 22 the first value is the path or URL
/// that LoadPropList was given (none for ReadPropList), and with 22 the second says why the
/// parse failed ("No such file or directory", "not well-formed (syntax error) at line 1,
/// column 0") when the library's own parser tells it; the keys hold no placeholder for them.
/// A load merges into the list: keys the document names are set, all others kept, and what was
/// read before a failure stays. Saves replace the file whole: either the old file stays or the
/// complete new one is there. Each call runs on the caller's thread; the list must not be used
/// by another thread meanwhile.
namespace velmora::proplist::utils {

/// Reads the document at a file path or a file:// URL into ioList. Without a factory it raises
/// 21 and, when the error manager returns, returns with ioList unchanged; a parse that fails
/// (a missing or unreadable file, a document that is not well-formed) raises 22. An exception
/// the error manager throws for 20 ends the load at once, so no 22 follows it.
VELMORA_API void LoadPropList(const UTF16String& inPathOrURL, PropList& ioList);

/// The same for a document held in memory (its UTF-8 bytes).
VELMORA_API void ReadPropList(const UTF8String& inDocument, PropList& ioList);

/// Replaces outDocument by the whole prop.map document of inList: the XML declaration, the
/// "prop.map" root with the list's version, and the list.
VELMORA_API void WritePropList(UTF8String& outDocument, const PropList& inList);

/// Saves the document of inList as a text file at inPath, each line ending in CR LF, through
/// utility::FileUtils::SimpleWriteStringToFile. Returns true when the new file is in place;
/// false leaves the old one as it was.
VELMORA_API bool SavePropList(const UTF16String& inPath, const PropList& inList);

/// Saves the document of inList as the file ioFile, bytes unchanged (lines end in LF). A
/// failure to make the new file or to put it in place throws the create_exception subclass that
/// File::Create would throw for ioFile; a failed write or sync throws io_error. The old file
/// stays as it was on every failure, and no temporary file is left behind.
VELMORA_API void SavePropList(filesupport::File& ioFile, const PropList& inList);

/// Sets inKey in *ioList to the list of floats x, y, width, height. ioList must not be null:
/// a null list raises the input-contract error (105/25) and changes nothing.
VELMORA_API void WriteRectF32(const UTF8String& inKey, const geom::RectT<float>& inRect, PropList* ioList);

/// Sets inKey to the list of 32-bit integers x, y, width, height.
VELMORA_API void WriteRect32(const UTF8String& inKey, const geom::RectT<std::int32_t>& inRect,
                             PropList& ioList);

/// The rectangle of the first four floats under inKey; numbers the list lacks are 0, and so is
/// every member when the key is missing or holds another type. A null list raises the
/// input-contract error (105/25) and gives zeros.
VELMORA_API geom::RectT<float> ReadRectF32(const UTF8String& inKey, const PropList* inList);

/// The same for the 32-bit integers that WriteRect32 stores.
VELMORA_API geom::RectT<std::int32_t> ReadRect32(const UTF8String& inKey, const PropList& inList);

/// Sets inKey in *ioList to the list of floats x, y; a null list as for WriteRectF32.
VELMORA_API void WritePointF32(const UTF8String& inKey, const geom::PointT<float>& inPoint, PropList* ioList);

/// The point of the first two floats under inKey, with zeros as for ReadRectF32.
VELMORA_API geom::PointT<float> ReadPointF32(const UTF8String& inKey, const PropList* inList);

}  // namespace velmora::proplist::utils
