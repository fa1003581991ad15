// text/src/CalculatorImpl.h — the input filter of the calculator.
#pragma once

#include "velmora/UTFString.h"

namespace velmora::utility::impl {

/// Removes from ioText, in place, every unit other than "0"-"9", "(", ")", "+", "-", "*", "/",
/// ".", ",", "^", "e" and "E"; the units kept stay in their order.
void ValidateForCalculate(UTF16String& ioText);

}  // namespace velmora::utility::impl
