// velmora/UTFString.h — the library's two string types and literals for them.
#pragma once

#include "velmora/utility/SmallBlockAllocator.h"

#include <cstddef>
#include <string>

namespace velmora {

/// UTF-16 text as 16-bit code units compared by unsigned value; paths, messages, display text.
/// Its buffer comes from the small-block allocator.
using UTF16String = std::basic_string<unsigned short, std::char_traits<unsigned short>,
                                      utility::SmallBlockAllocator::STLAllocator<unsigned short>>;

/// UTF-8 text as unsigned bytes; property-list keys, trace text, conversion results.
using UTF8String = std::basic_string<unsigned char, std::char_traits<unsigned char>,
                                     utility::SmallBlockAllocator::STLAllocator<unsigned char>>;

/// Literals for the library's strings: u"Grüße"_u16 is a UTF16String of the same code units,
/// u8"Grüße"_u8 and "abc"_u8 are UTF8Strings of the same bytes. char16_t and unsigned short are
/// distinct types, so a u"" literal never converts to a UTF16String by itself.
inline namespace literals {

inline UTF16String operator""_u16(const char16_t* inText, std::size_t inLength) {
    UTF16String result(inLength, 0);
    for (std::size_t i = 0; i < inLength; ++i) result[i] = static_cast<unsigned short>(inText[i]);
    return result;
}

inline UTF8String operator""_u8(const char8_t* inText, std::size_t inLength) {
    UTF8String result(inLength, 0);
    for (std::size_t i = 0; i < inLength; ++i) result[i] = static_cast<unsigned char>(inText[i]);
    return result;
}

inline UTF8String operator""_u8(const char* inText, std::size_t inLength) {
    UTF8String result(inLength, 0);
    for (std::size_t i = 0; i < inLength; ++i) result[i] = static_cast<unsigned char>(inText[i]);
    return result;
}

}  // namespace literals
}  // namespace velmora

// Both instantiations live in the library and are exported from it.
extern template class std::basic_string<unsigned short, std::char_traits<unsigned short>,
                                        velmora::utility::SmallBlockAllocator::STLAllocator<unsigned short>>;
extern template class std::basic_string<unsigned char, std::char_traits<unsigned char>,
                                        velmora::utility::SmallBlockAllocator::STLAllocator<unsigned char>>;
