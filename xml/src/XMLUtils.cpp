// Entity encoding and decoding of the five predefined XML entities.
#include "velmora/xml/XMLUtils.h"

#include "xml/src/ReservedEntities.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace velmora::xml::utils {
namespace {

// Both encodings work on code units directly: the five characters are ASCII, so the UTF-16
// form gives the same text as a detour through UTF-8 would, without losing what such a detour
// cannot carry (NUL, lone surrogates).
template <class String>
void AppendEncoded(const String& inText, String& ioOut) {
    ioOut.reserve(ioOut.size() + inText.size());
    for (const auto unit : inText) {
        const std::string_view entity = impl::ReservedEntity(unit);
        if (entity.empty())
            ioOut.push_back(unit);
        else
            impl::AppendASCII(ioOut, entity);
    }
}

template <class String>
String Decoded(const String& inText) {
    using Unit = typename String::value_type;
    String result;
    result.reserve(inText.size());
    for (std::size_t i = 0; i < inText.size();) {
        Unit character = inText[i];
        const std::size_t length =
            character == '&' ? impl::MatchReservedEntity(inText.data() + i, inText.size() - i, character) : 0;
        result.push_back(character);
        i += length != 0 ? length : 1;
    }
    return result;
}

}  // namespace

void EncodeReservedCharacters(const UTF8String& inText, UTF8String& ioOut) { AppendEncoded(inText, ioOut); }

void EncodeReservedCharacters(const UTF16String& inText, UTF16String& outText) {
    UTF16String encoded;
    AppendEncoded(inText, encoded);
    outText = std::move(encoded);
}

void DecodeReservedCharacters(const UTF16String& inText, UTF16String& outText) { outText = Decoded(inText); }

void DecodeReservedCharacters(const UTF8String& inText, UTF8String& outText) { outText = Decoded(inText); }

}  // namespace velmora::xml::utils
