// velmora/utility/UTFConversion.h — lenient conversion between UTF-8 and UTF-16 text.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

/// The conversions never report an error. Decoding stops at the first illegal or cut-short
/// UTF-8 sequence and keeps what came before it; encoding stops at the first NUL unit. A
/// surrogate without its partner is written as a three-byte sequence and such sequences are read
/// back, so every UTF-16 text without NUL units survives UTF16to8 followed by UTF8to16. All
/// functions are safe on any number of threads at once; only std::bad_alloc leaves them.
namespace velmora::utility {

/// The UTF-16 text of inText up to its first illegal or cut-short sequence. NUL bytes are
/// decoded like any other character.
VELMORA_API UTF16String UTF8to16(const UTF8String& inText);

/// The UTF-8 text of inText up to its first NUL unit, whatever the string's length.
VELMORA_API UTF8String UTF16to8(const UTF16String& inText);

/// The UTF-8 text of the NUL-terminated units at inText, which must not be null.
VELMORA_API UTF8String UTF16to8(const unsigned short* inText);

/// The bytes of the NUL-terminated inText, which must not be null, read as UTF-8 (of which ASCII
/// is a part) and decoded as UTF8to16 does.
VELMORA_API UTF16String AsciiToUTF16(const char* inText);

/// inText seen as unsigned bytes; nothing is copied or checked.
VELMORA_API const unsigned char* AsciiToUTF8Impl(const char* inText);

}  // namespace velmora::utility
