// tests/support/UnitStrings.h — building and printing the library's strings unit by unit.
#pragma once

#include "velmora/UTFString.h"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace velmora::testing {

// An empty list has a null begin(), which the generic character traits would hand to memcpy.
inline UTF16String Units(std::initializer_list<unsigned short> inUnits) {
    return inUnits.size() == 0 ? UTF16String() : UTF16String(inUnits);
}

inline UTF8String Bytes(std::initializer_list<unsigned char> inBytes) {
    return inBytes.size() == 0 ? UTF8String() : UTF8String(inBytes);
}

/// A readable form for failure messages: hexadecimal units or bytes separated by blanks.
template <class Unit, class Alloc>
std::string Hex(const std::basic_string<Unit, std::char_traits<Unit>, Alloc>& inText) {
    std::string out;
    char piece[8];
    for (Unit unit : inText) {
        std::snprintf(piece, sizeof piece, sizeof(Unit) == 1 ? "%02X" : "%04X", static_cast<unsigned>(unit));
        if (!out.empty()) out += ' ';
        out += piece;
    }
    return "[" + out + "]";
}

/// ASCII text as a narrow string, for comparisons with literals.
template <class Unit, class Alloc>
std::string Narrow(const std::basic_string<Unit, std::char_traits<Unit>, Alloc>& inText) {
    return std::string(inText.begin(), inText.end());
}

}  // namespace velmora::testing
