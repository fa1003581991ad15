// velmora/utility/Calculator.h — a small arithmetic calculator over display text.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

namespace velmora::utility {

/// The value of the arithmetic expression in inText, such as 2*(3+4). It knows "+", "-", "*",
/// "/", "^" (power), "E" or "e" (times ten to the power of) and parentheses; full-width forms
/// count as their ASCII ones, every other unit (blanks, letters) is removed first, and the numbers
/// are read in the user's form (StringToNumber).
///
/// The precedence is this calculator's own. The expression splits at the rightmost operator
/// outside parentheses of the first kind present in the order E/e, then + and - (whichever stands
/// rightmost), then *, then /, then ^; both sides are evaluated the same way. So chains of one
/// operator group from the left (8/2/2 is 2, 2^3^2 is 64), 2e3+1 is 2·10^4, and -2^2 is -4. A
/// "*", "/", "^" or "e" that stands first or directly after another operator is dropped (2**3 is
/// 6); a missing operand is 0 (5+ is 5, 2*-3 is -3); dividing by 0 gives the left value (5/0 is
/// 5); text that does not start with a number reads as 0.
///
/// Never reports an error: every text gives a number. Work and memory grow with the length of the
/// text, never the stack. Keeps no state; safe on any number of threads.
VELMORA_API double Calculate(UTF16String inText);

}  // namespace velmora::utility
