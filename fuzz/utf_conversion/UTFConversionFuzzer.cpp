// Fuzzes the UTF-8 decoder and the UTF-16 encoder with round-trip checks: the input is read
// once as UTF-8 bytes and once as UTF-16 units (two bytes each, little-endian).
#include "fuzz/FuzzCheck.h"
#include "velmora/utility/UTFConversion.h"

#include <cstddef>
#include <cstdint>

using velmora::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    using velmora::UTF16String;
    using velmora::UTF8String;
    using velmora::utility::UTF16to8;
    using velmora::utility::UTF8to16;
    if (inSize > 1 << 16) return 0;

    // As UTF-8: what decodes never exceeds the input, and its part before the first NUL
    // survives being encoded and decoded again.
    const UTF16String decoded = inSize == 0 ? UTF16String() : UTF8to16(UTF8String(inData, inData + inSize));
    Check(decoded.size() <= inSize);
    const UTF16String beforeNul = decoded.substr(0, decoded.find(static_cast<unsigned short>(0)));
    Check(UTF8to16(UTF16to8(decoded)) == beforeNul);

    // As UTF-16 without NUL units: every such text round-trips, and both overloads agree.
    UTF16String units;
    for (std::size_t i = 0; i + 1 < inSize; i += 2) {
        const auto unit = static_cast<unsigned short>(inData[i] | (inData[i + 1] << 8));
        if (unit != 0) units.push_back(unit);
    }
    const UTF8String encoded = UTF16to8(units);
    Check(encoded == UTF16to8(units.c_str()));
    Check(encoded.size() <= units.size() * 3);
    Check(UTF8to16(encoded) == units);
    return 0;
}
