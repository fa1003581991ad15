// velmora/utility/CaseMapping.h — lower-casing, upper-casing and case folding of UTF-16 text.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

/// Case mapping by one built-in table of the Unicode 3.0 repertoire, unit by unit: no locale, no
/// context (no final-sigma rule), no normalisation. A unit that the table lists becomes the
/// table's string for it, which may be longer (U+00DF upper-cases to "SS"); every other unit,
/// surrogates included, is copied unchanged. Folding gives the form under which texts that
/// differ only in case compare equal; all four sigmas fold to U+03C2.
///
/// The table is filled at the first conversion of a non-empty text. Every function is safe on
/// any number of threads at once on different strings; only std::bad_alloc leaves them, and then
/// an in-place function leaves its argument as it was.
namespace velmora::utility {

/// A lower-cased copy of inText.
VELMORA_API UTF16String LowerCase(const UTF16String& inText);

/// An upper-cased copy of inText.
VELMORA_API UTF16String UpperCase(const UTF16String& inText);

/// A case-folded copy of inText.
VELMORA_API UTF16String FoldCase(const UTF16String& inText);

/// Replaces ioText with its lower-cased form.
VELMORA_API void ToLowerCase(UTF16String& ioText);

/// Replaces ioText with its upper-cased form.
VELMORA_API void ToUpperCase(UTF16String& ioText);

/// Replaces ioText with its case-folded form.
VELMORA_API void ToFoldCase(UTF16String& ioText);

}  // namespace velmora::utility
