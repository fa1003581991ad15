// console/src/CommandOutput.h — how the built-in commands write their lines, and their factory.
#pragma once

#include "velmora/TextStreams.h"
#include "velmora/UTFString.h"
#include "velmora/console/Command.h"
#include "velmora/debug/TraceManager.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmora::console::impl {

// Texts of the built-ins are constexpr char16_t views, so no string object has to be built at
// load; char16_t and the strings' unsigned short are distinct types, converted as the literal does.
inline UTF16String ToUTF16String(std::u16string_view inText) {
    return literals::operator""_u16(inText.data(), inText.size());
}

inline void Put(UTF16OutputStream& ioOut, std::u16string_view inText) {
    for (const char16_t unit : inText) ioOut.put(static_cast<unsigned short>(unit));
}

// Literals and pointers come here: a pointer would rather convert to bool than to a view.
inline void Put(UTF16OutputStream& ioOut, const char16_t* inText) { Put(ioOut, std::u16string_view(inText)); }

inline void Put(UTF16OutputStream& ioOut, const UTF16String& inText) {
    ioOut.write(inText.data(), inText.size());
}

// Numbers go through the stream's own insertion. No overload for bool or a unit type: on a
// 16-bit stream those would print as numbers.
inline void Put(UTF16OutputStream& ioOut, std::int32_t inNumber) { ioOut << inNumber; }
inline void Put(UTF16OutputStream& ioOut, unsigned long long inNumber) { ioOut << inNumber; }
void Put(UTF16OutputStream&, bool) = delete;
void Put(UTF16OutputStream&, char16_t) = delete;

inline void EndLine(UTF16OutputStream& ioOut) { ioOut << EndlCRLF; }

/// Writes the parts one after the other, then CR LF.
template <class... Parts>
void Line(UTF16OutputStream& ioOut, const Parts&... inParts) {
    (Put(ioOut, inParts), ...);
    EndLine(ioOut);
}

/// The factory of every built-in class.
template <class CommandClass>
Command* NewCommand(const UTF16String& inName, const UTF16String& inHelp) {
    return new CommandClass(inName, inHelp);
}

}  // namespace velmora::console::impl
