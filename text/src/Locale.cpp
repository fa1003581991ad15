// The native and classic locales, and the two-locale reading of display text.
#include "velmora/Locale.h"

#include "text/src/TextFacetsImpl.h"
#include "velmora/TextStreams.h"

#include <ios>
#include <sstream>

namespace velmora::Locale {
namespace {

std::locale BuildNative() {
    try {
        return std::locale("");
    } catch (...) {
        return std::locale::classic();
    }
}

const std::locale& NativeLocale() {
    static const std::locale sNative = BuildNative();
    return sNative;
}

// Built while the library loads, whatever calls it first.
[[maybe_unused]] const std::locale& sNativeAtLoad = NativeLocale();

using UTF16StringStream = std::basic_stringstream<unsigned short, std::char_traits<unsigned short>,
                                                  utility::SmallBlockAllocator::STLAllocator<unsigned short>>;

// libstdc++ stores what it parsed even when the digit grouping fails: only a good stream counts.
template <class Stream>
double ReadOrZero(Stream& ioStream) {
    double value = 0;
    ioStream >> value;
    return ioStream.fail() ? 0 : value;
}

}  // namespace

const std::locale& Native() { return NativeLocale(); }

const std::locale& Default() {
    static const std::locale sDefault = std::locale::classic();
    return sDefault;
}

double GetValueFromDisplayString(const UTF16String& inText) {
    if (inText.empty()) return 0;

    UTF16StringStream nativeStream(std::ios_base::in | std::ios_base::out);
    // The 16-bit stream needs the unit facets; they follow the native wide punctuation.
    nativeStream.imbue(utility::impl::AddUnitFacets(NativeLocale()));
    nativeStream << inText;
    const double native = ReadOrZero(nativeStream);

    iUTF16StringStream globalStream(inText);
    const double global = ReadOrZero(globalStream);

    if (native > 0 && global > 0) return native > global ? native : global;
    if (native < 0 && global < 0) return native < global ? native : global;
    return global;
}

}  // namespace velmora::Locale
