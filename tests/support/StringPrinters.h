// tests/support/StringPrinters.h — readable GoogleTest output for the library's strings.
#pragma once

#include "velmora/UTFString.h"

#include <cstdio>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, and the strings' allocator brings this
// namespace into it.
namespace velmora::utility::SmallBlockAllocator {

/// ASCII as itself, every other unit as \uXXXX, in double quotes.
inline void PrintTo(const UTF16String& inText, std::ostream* ioOut) {
    *ioOut << '"';
    for (const unsigned short unit : inText) {
        if (unit >= 0x20 && unit < 0x7F) {
            *ioOut << static_cast<char>(unit);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", unit);
            *ioOut << escaped;
        }
    }
    *ioOut << '"';
}

}  // namespace velmora::utility::SmallBlockAllocator
