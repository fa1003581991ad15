// platform/NativePath.h — the conversion between the library's UTF-16 paths and the bytes the OS uses.
#pragma once

#include "velmora/UTFString.h"

#include <string>
#include <string_view>

namespace velmora::platform {

/// A path or name in the library's terms: UTF-16 code units, not necessarily NUL-terminated.
using PathView = std::basic_string_view<unsigned short>;

/// Encodes inPath as the OS names it: UTF-8, a surrogate pair as one 4-byte sequence, each of
/// U+DC80..U+DCFF as the single raw byte 0x80..0xFF (the decoder's escapes), any other lone
/// surrogate as its 3-byte form. Every name that FromNativePath produced comes back as the same
/// bytes. Returns false, with outNative cleared, when inPath holds U+0000: the OS would stop at
/// it and name another file. The empty path gives the empty text. Thread-safe; never throws
/// except std::bad_alloc.
bool ToNativePath(PathView inPath, std::string& outNative);

/// Decodes OS bytes: well-formed UTF-8 becomes UTF-16 (code points above U+FFFF as pairs); each
/// byte that does not start a well-formed sequence (overlong forms, encoded surrogates, values
/// above U+10FFFF, stray or missing continuation bytes) becomes U+DC00 + byte, so no byte is
/// lost and ASCII is never escaped. Thread-safe; never throws except std::bad_alloc.
UTF16String FromNativePath(std::string_view inNative);

}  // namespace velmora::platform
