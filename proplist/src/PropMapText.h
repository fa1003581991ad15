// proplist/src/PropMapText.h — the texts of the prop.map format: escaped character data and
// numbers written and read in the classic locale.
#pragma once

#include <span>
#include <string_view>

#include "velmora/UTFString.h"

namespace velmora::proplist::impl {

/// Appends inText as XML character data: " & ' < > as the five entities, CR as "&#13;" (XML
/// would read a raw one as LF), and every character that XML 1.0 cannot carry (C0 controls but
/// TAB and LF, surrogates, U+FFFE, U+FFFF, and any byte that is not part of well-formed UTF-8)
/// as U+FFFD, one per character. Every other byte is copied as it is.
void AppendEscapedText(std::span<const unsigned char> inText, UTF8String& ioOut);

/// The same for UTF-16 text, which is written as UTF-8; a surrogate pair is one character.
void AppendEscapedText(const UTF16String& inText, UTF8String& ioOut);

/// Appends the decimal text of an integer.
void AppendNumber(unsigned long long inValue, UTF8String& ioOut);
void AppendNumber(long long inValue, UTF8String& ioOut);

/// Appends a floating-point number in the general format of printf's "%g": 6 significant
/// digits when that text reads back to the same value, otherwise the fewest more that do (at
/// most 9 for a float, 17 for a double). "inf", "-inf" and "nan" for the values without digits.
void AppendNumber(float inValue, UTF8String& ioOut);
void AppendNumber(double inValue, UTF8String& ioOut);

/// Reads a number as a classic-locale input stream would into a variable preset to 0: leading
/// white space is skipped, an optional sign is taken, and the longest number there is read; the
/// rest of the text is ignored. No number gives 0. Integers are decimal; beyond the type's
/// range they clamp to its limit of that sign, while a minus sign before an unsigned number
/// wraps it as strtoul does. Floating-point numbers beyond the range clamp to the largest
/// finite value of their sign, an exponent without digits ("1e", "2.5e+") gives 0 as a stream
/// gives, and "inf" and "nan" read as themselves.
template <class T>
T ReadNumber(std::string_view inText) noexcept;

/// The same over UTF-16 text; a unit beyond ASCII ends the number. A number text too long for
/// the stack is copied to the heap, whose failure raises std::bad_alloc.
template <class T>
T ReadNumber(const UTF16String& inText);

}  // namespace velmora::proplist::impl
