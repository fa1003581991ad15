// text/src/TextFacetsImpl.h — adding the text-unit facets to a locale.
#pragma once

#include <locale>

namespace velmora::utility::impl {

/// inBase with the classification, punctuation, number parsing and number formatting facets
/// for unsigned short and unsigned char units; those inBase already has for a unit type are
/// kept (punctuation this function made earlier is made again). The unsigned short punctuation
/// follows inBase's numpunct<wchar_t>, the unsigned char one its numpunct<char>; a separator
/// that one unit cannot hold, or a narrow one standing in for a wide separator that one byte
/// cannot hold, falls back to "." (decimal point) or to no grouping (thousands separator).
/// Safe on any thread; on one thread, a call with one of the last two bases returns the same
/// locale as before without building it again.
std::locale AddUnitFacets(const std::locale& inBase);

}  // namespace velmora::utility::impl
