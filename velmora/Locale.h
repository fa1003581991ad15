// velmora/Locale.h — the user's locale, the classic locale, and a number reader for display text.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

#include <locale>

/// The library never changes the process's global locale; the user's locale is reached only
/// through Native.
namespace velmora::Locale {

/// The user's locale as the environment names it (LC_ALL, LC_* and LANG), built when the library
/// is loaded; the classic locale when that locale is not installed. Never changes; the reference
/// stays valid until the library is unloaded. Safe on any thread.
VELMORA_API const std::locale& Native();

/// The classic locale, built at the first call. The reference stays valid until the library is
/// unloaded. Safe on any thread.
VELMORA_API const std::locale& Default();

/// The number at the start of inText, whether it was written with the user's separators or with
/// the classic ones: it is read once in the native locale (with its digit grouping) and once in
/// the process's global locale. When both readings are positive the greater one is returned,
/// when both are negative the lesser one, and otherwise the global reading. A reading that finds
/// no number, or one out of the range of a double, counts as 0; an empty text gives 0. Safe on any
/// number of threads.
VELMORA_API double GetValueFromDisplayString(const UTF16String& inText);

}  // namespace velmora::Locale
