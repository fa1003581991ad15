// velmora/utility/NumberConversion.h — numbers as display text with the user's separators, and
// display text back to numbers.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"
#include "velmora/utility/Flags.h"

/// Number texts are built and read in the classic form ("." before the decimals, "," between
/// groups of thousands) and turned into or out of the user's form only at the edge, with the
/// decimal and thousands separators of the user's regional settings. On Linux those come from
/// the locale that the environment names (LC_ALL, LC_NUMERIC, LANG); they are read once, at the
/// first conversion that needs them, and never again for the life of the process. The global
/// locale of the process never changes what these functions write or read.
///
/// None of these functions reports an error; only std::bad_alloc leaves them, and then the
/// caller's text is as it was. Any number of threads may call them at once on different strings.
namespace velmora::utility {

/// Options of NumberToString for floating-point values; join them with |.
inline constexpr unsigned short kNumberFormat_NoLocale = 1;        ///< keep the classic form
inline constexpr unsigned short kNumberFormat_PadWithSpaces = 2;   ///< pad the integer part with blanks, not "0"
inline constexpr unsigned short kNumberFormat_TrimZeros = 4;       ///< drop trailing zero decimals (fixed form)
inline constexpr unsigned short kNumberFormat_GroupThousands = 8;  ///< group the integer part by threes (fixed form)
inline constexpr unsigned short kNumberFormat_PlusSign = 16;       ///< "+" before a value that is not negative
inline constexpr unsigned short kNumberFormat_SpaceSign = 32;      ///< a blank there instead, unless PlusSign is given
inline constexpr unsigned short kNumberFormat_NoSignForZero = 64;  ///< with PlusSign: no "+" before an exact zero

/// Option of StringToNumber: read the classic form, without the user's separators. Writing and
/// reading number their locale options differently (1 and 2).
inline constexpr unsigned short kNumberParse_NoLocale = 2;

/// Turns the classic number text in ioText into the user's form in place: each "." directly
/// followed by an ASCII digit becomes the user's decimal separator, each "," directly followed by
/// one the user's thousands separator. Every other unit stays.
VELMORA_API void InternationalizeNum(UTF16String& ioText);

/// Turns a number text in the user's form into the classic form in place: full-width and
/// ideographic punctuation and digits are folded to ASCII first, then every unit equal to the
/// user's decimal separator becomes "." and otherwise every unit equal to the thousands separator
/// becomes ",". No digit test is made.
VELMORA_API void DeInternationalizeNum(UTF16String& ioText);

/// The decimal text of inValue, plain: no separators, no locale.
VELMORA_API UTF16String NumberToString(long inValue);

/// The decimal text of inValue, plain: no separators, no locale.
VELMORA_API UTF16String NumberToString(long long inValue);

/// The upper-case hexadecimal digits of the low 32 bits of inValue, without prefix or leading
/// zeros: 255 gives "FF", -1 gives "FFFFFFFF", 0 gives "0".
VELMORA_API UTF16String NumberToHexString(long inValue);

/// The number at the start of inText, after leading white space: an optional sign, digits with an
/// optional "." and decimals, and an exponent when a digit follows its "e". What follows the
/// number is ignored. Unless inFlags has kNumberParse_NoLocale the text is first brought into the
/// classic form (DeInternationalizeNum); every "," is then removed in both cases, and the text
/// ends at its first NUL unit. A text without a number, or whose number is out of the range of a
/// double, gives 0.
VELMORA_API double StringToNumber(const UTF16String& inText, Flags<unsigned short> inFlags);

/// inValue as display text: at least inIntegerDigits digits before the decimal point and exactly
/// inDecimals after it (six when negative, none and no point when 0), shaped by the
/// kNumberFormat_ options. A text longer than 22 characters, or a whole number of 2^31 or more
/// with 0 decimals, takes the exponent form (six decimals, then "e" and the exponent), which keeps
/// the sign options and the user's form but neither pads, groups nor trims. A negative value
/// whose text reads as zero keeps its "-"; negative zero counts as zero. The text of infinities
/// and NaN is "inf" and "nan".
VELMORA_API UTF16String NumberToString(double inValue, int inIntegerDigits, int inDecimals,
                                       Flags<unsigned short> inFlags);

/// inValue with at least one integer digit, two decimals and no options, in the user's form.
VELMORA_API UTF16String NumberToString(double inValue);

}  // namespace velmora::utility
