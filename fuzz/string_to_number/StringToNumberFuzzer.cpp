// Reads arbitrary text as a number. The classic reading must agree with strtod on the same
// characters, the user-form reading with DeInternationalizeNum followed by the classic one, and
// a finite value must come back from its own display text.
#include "fuzz/FuzzCheck.h"
#include "velmora/utility/NumberConversion.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace velmora;
using namespace velmora::utility;
using velmora::fuzz::Check;

// The first byte chooses the encoding: even, one unit per byte (ASCII is where the reader has
// its cases); odd, little-endian pairs.
UTF16String Decode(const std::uint8_t* inData, std::size_t inSize) {
    UTF16String text;
    if (inSize == 0) return text;
    if ((inData[0] & 1) == 0) {
        for (std::size_t i = 1; i < inSize; ++i) text.push_back(inData[i]);
    } else {
        for (std::size_t i = 1; i + 1 < inSize; i += 2)
            text.push_back(static_cast<unsigned short>(inData[i] | (inData[i + 1] << 8)));
    }
    return text;
}

// The classic reading by strtod (the process never leaves the C locale): commas removed, the
// text cut at NUL or at the first non-ASCII unit, the number read from what can belong to one.
double ClassicByStrtod(const UTF16String& inText) {
    std::string ascii;
    for (unsigned short unit : inText) {
        if (unit == 0 || unit >= 0x80) break;
        if (unit != ',') ascii.push_back(static_cast<char>(unit));
    }
    std::size_t start = ascii.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string::npos) return 0;
    const std::size_t end = ascii.find_first_not_of("0123456789+-.eE", start);
    const std::string candidate = ascii.substr(start, end == std::string::npos ? std::string::npos : end - start);
    errno = 0;
    const double value = std::strtod(candidate.c_str(), nullptr);
    return errno == ERANGE && std::isinf(value) ? 0 : value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > velmora::fuzz::kMaxInput) return 0;
    const UTF16String text = Decode(data, size);

    const double classic = StringToNumber(text, kNumberParse_NoLocale);
    Check(classic == ClassicByStrtod(text));

    UTF16String classicForm = text;
    DeInternationalizeNum(classicForm);
    const double user = StringToNumber(text, 0);
    Check(user == StringToNumber(classicForm, kNumberParse_NoLocale));

    for (double value : {classic, user}) {
        Check(std::isfinite(value));
        const UTF16String shown = NumberToString(value, 1, 6, kNumberFormat_NoLocale | kNumberFormat_GroupThousands);
        Check(!shown.empty() && (shown[0] == '-') == (value < 0));
        const double back = StringToNumber(shown, kNumberParse_NoLocale);
        Check(std::abs(back - value) <= std::abs(value) * 1e-6 + 5e-7);
    }
    return 0;
}
