// velmora/utility/StringUtils.h — line endings, text replacement, placeholders, hexadecimal
// digits, surrogates and full-width digits on UTF-16 text.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

/// None of these functions reports an error or keeps state; any number of threads may call them
/// on different strings. Only std::bad_alloc leaves them.
namespace velmora::utility {

/// The three kinds of line ending.
enum LineEndingType : int {
    kLineEndingCRLF = 0,  ///< carriage return, line feed
    kLineEndingCR = 1,    ///< carriage return
    kLineEndingLF = 2,    ///< line feed
};

/// Whether a code unit is half of a surrogate pair, and which half.
enum UnicodeSurrogateT : int {
    kUnicodeSurrogateNone = 0,  ///< outside 0xD800-0xDFFF
    kUnicodeSurrogateHigh = 1,  ///< 0xD800-0xDBFF
    kUnicodeSurrogateLow = 2,   ///< 0xDC00-0xDFFF
};

/// "\r\n", "\r" or "\n" for inType; empty for any other value.
VELMORA_API UTF16String GetLineEnding(LineEndingType inType);

/// Rewrites every line break of ioText (CR LF, a CR on its own, an LF on its own) as the ending
/// of inType. A text without breaks, one whose breaks all have that form already, and any text
/// when inType is none of the three, are left as they are. On failure ioText is unchanged.
VELMORA_API void ConvertLineEndings(LineEndingType inType, UTF16String& ioText);

/// Replaces every occurrence of inFind in ioText by inReplace, left to right; the search goes
/// on behind each inserted text, which is never searched itself. An empty inFind changes
/// nothing. On failure ioText is unchanged.
VELMORA_API void ReplaceAllStringInString(UTF16String& ioText, const UTF16String& inFind, const UTF16String& inReplace);

/// inPattern with each "@0" to "@9" replaced by the matching replacement and each "@@" by "@";
/// any other "@", also a last one, is kept. Replacements are not searched for placeholders.
VELMORA_API UTF16String ReplaceInString(const UTF16String& inPattern,
                                        const UTF16String& inReplace0 = UTF16String(),
                                        const UTF16String& inReplace1 = UTF16String(),
                                        const UTF16String& inReplace2 = UTF16String(),
                                        const UTF16String& inReplace3 = UTF16String(),
                                        const UTF16String& inReplace4 = UTF16String(),
                                        const UTF16String& inReplace5 = UTF16String(),
                                        const UTF16String& inReplace6 = UTF16String(),
                                        const UTF16String& inReplace7 = UTF16String(),
                                        const UTF16String& inReplace8 = UTF16String(),
                                        const UTF16String& inReplace9 = UTF16String());

/// Upper-cases ioText (UpperCase) and keeps only the units "0"-"9" and "A"-"F", in their order.
/// On failure ioText is unchanged.
VELMORA_API void ValidateForHex(UTF16String& ioText);

/// Which half of a surrogate pair inUnit is, if any.
VELMORA_API UnicodeSurrogateT UnicodeSurrogate(unsigned short inUnit);

/// Folds a full-width ASCII sign or digit (0xFF01-0xFF1F) in ioUnit to its ASCII form
/// (0x0021-0x003F); true if it did.
VELMORA_API bool ToNumericCase(unsigned short& ioUnit);

/// Folds every unit of ioText as the one-unit form does; true if any unit changed.
VELMORA_API bool ToNumericCase(UTF16String& ioText);

}  // namespace velmora::utility
