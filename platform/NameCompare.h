// platform/NameCompare.h — the comparison of file names under which the file system's users
// see two names as the same.
#pragma once

#include "platform/NativePath.h"

namespace velmora::platform {

/// Orders two names as a user reads them: each is cut at its first U+0000, then folded for width
/// (full-width ASCII and signs, the ideographic space, half-width katakana with a following voiced
/// or semi-voiced mark merged into its kana, half-width Hangul), for kana (hiragana as katakana)
/// and for case (utility::FoldCase), and the results are compared by code point. Returns -1, 0
/// or 1 and never fails. Equal names are those that differ only in width, kana type and case;
/// unequal names other than ASCII sort by code point, not by any locale. Thread-safe.
int CompareFoldedNames(PathView inLeft, PathView inRight);

}  // namespace velmora::platform
