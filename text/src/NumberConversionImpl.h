// text/src/NumberConversionImpl.h — the separator cache and the number reader under the
// number conversions and the calculator.
#pragma once

#include "velmora/UTFString.h"

#include <cstddef>

namespace velmora::utility::impl {

/// Fills the separator cache from the user's settings unless it is filled. The first caller
/// fills it; a thread that arrives meanwhile waits until both separators are in. A setting that
/// cannot be read, or an empty separator, keeps the default ("." and ","). Safe on any thread.
void LoadLocaleSeparators();

/// The user's decimal separator (one unit), filling the cache when needed. Safe on any thread.
unsigned short GetDecimalSeparator();

/// The user's thousands separator (one unit), filling the cache when needed. Safe on any thread.
unsigned short GetThousandsSeparator();

/// Empties the cache, so that the next use asks the settings again. For tests only: no other
/// thread may use the cache meanwhile.
void ResetLocaleSeparatorsForTesting();

/// Folds ideographic comma and full stop (U+3001, U+3002) and the full-width forms U+FF01 to
/// U+FF1F to ASCII in place.
void FoldWidePunctuation(UTF16String& ioText);

/// The number at the start of the units [inBegin, inEnd), read as StringToNumber reads it: with
/// inUserForm the units are first brought out of the user's form. Units equal to inSkipped are
/// passed over as if absent (the calculator marks removed operators so); a NUL unit ends the text.
double ReadNumber(const unsigned short* inBegin, const unsigned short* inEnd, bool inUserForm,
                  unsigned short inSkipped = 0);

}  // namespace velmora::utility::impl
