// velmora/xml/XMLUtils.h — the XML declaration of the library's documents and the encoding and
// decoding of the five predefined entities.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

namespace velmora::xml {

/// The first line of every document the library writes.
inline constexpr char kXMLDeclaration[] = "<?xml version='1.0'?>\n";

}  // namespace velmora::xml

/// Encoding replaces each of " & ' < > by &quot; &amp; &apos; &lt; &gt; and keeps every other
/// character; decoding undoes it in one left-to-right pass, never rescanning its own output, so
/// decoding an encoded text gives the text back. Numeric character references stay as written.
namespace velmora::xml::utils {

/// Appends the encoded form of inText to ioOut, which is not cleared first; the two must be
/// different strings.
VELMORA_API void EncodeReservedCharacters(const UTF8String& inText, UTF8String& ioOut);

/// Replaces outText by the encoded form of inText.
VELMORA_API void EncodeReservedCharacters(const UTF16String& inText, UTF16String& outText);

/// Replaces outText by inText with every &lt; &gt; &amp; &apos; &quot; replaced by its character.
VELMORA_API void DecodeReservedCharacters(const UTF16String& inText, UTF16String& outText);

/// The same over UTF-8 bytes.
VELMORA_API void DecodeReservedCharacters(const UTF8String& inText, UTF8String& outText);

}  // namespace velmora::xml::utils
