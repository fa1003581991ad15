// Fuzzes the UTF-8 decoder and the UTF-16 encoder with round-trip checks: the input is read
// once as UTF-8 bytes and once as UTF-16 units (two bytes each, little-endian). Every vector path
// this CPU has must give what the portable path gives, cursors and result included.
#include "fuzz/FuzzCheck.h"
#include "text/src/UTFConversionImpl.h"
#include "velmora/utility/UTFConversion.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using velmora::fuzz::Check;

namespace {

using velmora::UTF16String;
using velmora::UTF8String;
using namespace velmora::utility::impl;

constexpr UTFPath kVectorPaths[] = {UTFPath::kSSE2, UTFPath::kAVX2};

struct Decoded {
    ConversionResult mResult;
    std::size_t mConsumed;
    std::vector<unsigned short> mUnits;
    bool operator==(const Decoded&) const = default;
};

Decoded Decode(UTFPath inPath, const std::uint8_t* inData, std::size_t inSize, std::size_t inRoom) {
    std::vector<unsigned short> target(inRoom);
    const unsigned char* source = inData;
    unsigned short* out = target.data();
    const ConversionResult result = UTF8to16On(inPath, source, inData + inSize, out, out + inRoom);
    target.resize(static_cast<std::size_t>(out - target.data()));
    return {result, static_cast<std::size_t>(source - inData), target};
}

void CheckPathsAgree(const std::uint8_t* inData, std::size_t inSize, const UTF16String& inUnits) {
    // Room for everything, and room that runs out about half way.
    for (const std::size_t room : {inSize, inSize / 3}) {
        const Decoded expected = Decode(UTFPath::kPortable, inData, inSize, room);
        for (UTFPath path : kVectorPaths)
            if (IsUTFPathAvailable(path)) Check(Decode(path, inData, inSize, room) == expected);
    }
    UTF8String expected;
    UTF16to8On(UTFPath::kPortable, inUnits.c_str(), inUnits.size(), expected);
    for (UTFPath path : kVectorPaths) {
        if (!IsUTFPathAvailable(path)) continue;
        UTF8String encoded;
        UTF16to8On(path, inUnits.c_str(), inUnits.size(), encoded);
        Check(encoded == expected);
        UTF8String bounded;
        UTF16to8Bounded(path, inUnits.c_str(), inUnits.size(), bounded);
        Check(bounded == expected);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    using velmora::utility::UTF16to8;
    using velmora::utility::UTF8to16;
    if (inSize > velmora::fuzz::kMaxInput) return 0;

    // As UTF-8: what decodes never exceeds the input, and its part before the first NUL
    // survives being encoded and decoded again.
    const UTF16String decoded = inSize == 0 ? UTF16String() : UTF8to16(UTF8String(inData, inData + inSize));
    Check(decoded.size() <= inSize);
    const UTF16String beforeNul = decoded.substr(0, decoded.find(static_cast<unsigned short>(0)));
    Check(UTF8to16(UTF16to8(decoded)) == beforeNul);

    // As UTF-16 without NUL units: every such text round-trips, and both overloads agree.
    UTF16String units;
    UTF16String rawUnits;
    for (std::size_t i = 0; i + 1 < inSize; i += 2) {
        const auto unit = static_cast<unsigned short>(inData[i] | (inData[i + 1] << 8));
        rawUnits.push_back(unit);
        if (unit != 0) units.push_back(unit);
    }
    const UTF8String encoded = UTF16to8(units);
    Check(encoded == UTF16to8(units.c_str()));
    Check(encoded.size() <= units.size() * 3);
    Check(UTF8to16(encoded) == units);

    // The raw units keep their NULs, so the paths also meet a text that ends early.
    CheckPathsAgree(inData, inSize, rawUnits);
    CheckPathsAgree(encoded.data(), encoded.size(), units);
    return 0;
}
