// velmora/filesupport/PathRules.h — the normal form of paths and the comparison of file names.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

namespace velmora::filesupport {

/// Rewrites ioPath in place into the normal form (see Dir.h): every run of "/" becomes one.
/// Nothing else changes; the empty path stays empty. Idempotent.
VELMORA_API void NormalizePath(UTF16String& ioPath);

/// Compares two file names as a user reads them: -1 when inLeft sorts first, 0 when they name
/// the same file for a user, 1 otherwise. Each is cut at its first U+0000; width (full-width
/// ASCII, half-width katakana and Hangul), kana type (hiragana against katakana) and case are
/// ignored; what then differs is ordered by code point, not by locale. Never fails (never -2).
/// File and Dir equality stays exact. Thread-safe.
VELMORA_API int CompareFileNames(const UTF16String& inLeft, const UTF16String& inRight);

}  // namespace velmora::filesupport
