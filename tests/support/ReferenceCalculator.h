// tests/support/ReferenceCalculator.h — the calculator written the plain recursive way, as an
// oracle for the library's bounded one on short inputs.
#pragma once

#include "velmora/UTFString.h"
#include "velmora/utility/NumberConversion.h"

#include <cmath>
#include <cstddef>

namespace velmora::testing {

namespace reference {

// The exponent mark counts as an operator in its own right, so "2e3" is split and computed rather
// than read as one literal.
inline bool IsOperator(unsigned short inUnit) {
    return inUnit == '+' || inUnit == '-' || inUnit == '*' || inUnit == '/' || inUnit == 'e' || inUnit == 'E' ||
           inUnit == '^';
}

// Fails only when a closing bracket comes before its opening one: "1)+(2" is false, while "((1"
// passes with depth 2 left over.
inline bool Balanced(const UTF16String& inText) {
    long depth = 0;
    for (unsigned short unit : inText) {
        depth += unit == '(' ? 1 : unit == ')' ? -1 : 0;
        if (depth < 0) return false;
    }
    return true;
}

}  // namespace reference

/// Copies both sides at every split and recurses on each: quadratic, and as deep as the text is
/// long. Only for texts of a few dozen units.
inline double ReferenceCalculate(UTF16String inText) {
    using namespace reference;
    // Full-width forms lie 0xFEE0 above their ASCII twins, so 0xFF0B becomes 0x2B, '+'. The
    // ideographic comma and full stop lie outside that block and are mapped by hand.
    for (unsigned short& unit : inText) {
        if (unit == 0x3001) unit = ',';
        else if (unit == 0x3002) unit = '.';
        else if (unit >= 0xFF01 && unit <= 0xFF1F) unit = static_cast<unsigned short>(unit - 0xFEE0);
    }
    UTF16String text;
    // Every other unit is dropped, so "1 + x2" becomes "1+2".
    for (unsigned short unit : inText)
        if ((unit >= '0' && unit <= '9') || unit == '(' || unit == ')' || unit == '.' || unit == ',' || IsOperator(unit))
            text.push_back(unit);
    if (text.size() < 2) return utility::StringToNumber(text, 1);

    std::size_t removed = 0;
    // Peels outer brackets without checking that they match each other: "((1+2))" becomes "1+2"
    // with removed at 2.
    while (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        text = text.substr(1, text.size() - 2);
        ++removed;
    }
    // In "(1)+(2)" the first and last brackets are not a pair. Peeling leaves "1)+(2", which fails
    // Balanced, so the brackets are put back.
    if (removed != 0 && !Balanced(text)) text = UTF16String(removed, '(') + text + UTF16String(removed, ')');

    // The order of these names is the order in which split points are tried, loosest binding
    // first. "1+2e3" therefore splits at the 'e' and gives (1+2)*1000 = 3000.
    enum { kExp, kAdd, kMul, kDiv, kPow, kCount };
    std::size_t at[kCount];
    for (std::size_t& position : at) position = UTF16String::npos;
    // Holds the text without the skipped operators. The positions in at index this string, not
    // text, and the two drift apart after a skip.
    UTF16String scanned;
    long depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned short unit = text[i];
        if (unit == '(' || unit == ')') {
            depth += unit == '(' ? 1 : -1;
        } else if (depth == 0) {
            // Signs come before the skip rule, so they are kept even at the start or after another
            // operator. Each one overwrites the last, so "5-2-1" splits at the second minus and
            // gives (5-2)-1 = 2.
            if (unit == '+' || unit == '-') {
                at[kAdd] = scanned.size();
            } else if (IsOperator(unit) && (i == 0 || IsOperator(text[i - 1]))) {
                continue;
            } else if (unit == '*') {
                at[kMul] = scanned.size();
            } else if (unit == '/') {
                at[kDiv] = scanned.size();
            } else if (unit == 'e' || unit == 'E') {
                at[kExp] = scanned.size();
            } else if (unit == '^') {
                at[kPow] = scanned.size();
            }
        }
        scanned.push_back(unit);
    }

    std::size_t split = UTF16String::npos;
    for (std::size_t position : at) {
        if (position != UTF16String::npos) {
            split = position;
            break;
        }
    }
    if (split == UTF16String::npos) return utility::StringToNumber(scanned, 1);
    // The operator belongs to neither side, so both are shorter than scanned and the recursion
    // ends. A leading sign leaves the left side empty, which the short-text return above handles.
    const double left = ReferenceCalculate(scanned.substr(0, split));
    const double right = ReferenceCalculate(scanned.substr(split + 1));
    switch (scanned[split]) {
        case 'e': case 'E': return left * std::pow(10.0, right);
        case '+': return left + right;
        case '-': return left - right;
        case '*': return left * right;
        // Division by zero yields the dividend, so "6/0" is 6 and not infinity.
        case '/': return right == 0 ? left : left / right;
        default: return std::pow(left, right);
    }
}

/// Equal as calculator results: the same value with the same sign (zeros too), or both NaN.
inline bool SameResult(double inA, double inB) {
    // NaN never equals itself, so it needs a test of its own before the comparison.
    if (std::isnan(inA) || std::isnan(inB)) return std::isnan(inA) && std::isnan(inB);
    // 0.0 == -0.0 is true, so only the sign bit tells the two zeros apart.
    return inA == inB && std::signbit(inA) == std::signbit(inB);
}

}  // namespace velmora::testing
