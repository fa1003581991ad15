// Evaluates arbitrary expressions. Short ones must give exactly what the plain recursive
// evaluation gives; long and deeply nested ones (repeated from a small input) must finish
// without exhausting the stack, which a recursive evaluation would.
#include "fuzz/FuzzCheck.h"
#include "tests/support/ReferenceCalculator.h"
#include "velmora/utility/Calculator.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace velmora;

constexpr std::size_t kLongest = 256 * 1024;
constexpr std::size_t kReferenceLimit = 64;

// The first byte chooses the form of the rest. Bit 0: the rest after a count byte is repeated
// (count + 1) * 64 times. Bit 1: "!" to "?" become their full-width forms.
UTF16String Decode(const std::uint8_t* inData, std::size_t inSize) {
    UTF16String text;
    if (inSize == 0) return text;
    const std::uint8_t mode = inData[0];
    std::size_t begin = 1;
    std::size_t repeats = 1;
    if ((mode & 1) != 0 && inSize > 1) {
        repeats = (inData[1] + 1u) * 64u;
        begin = 2;
    }
    for (std::size_t r = 0; r < repeats && text.size() < kLongest; ++r) {
        for (std::size_t i = begin; i < inSize; ++i) {
            unsigned short unit = inData[i];
            if ((mode & 2) != 0 && unit >= 0x21 && unit <= 0x3F) unit = static_cast<unsigned short>(unit + 0xFEE0);
            text.push_back(unit);
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > velmora::fuzz::kMaxInput) return 0;
    const UTF16String text = Decode(data, size);
    const double value = utility::Calculate(text);
    if (text.size() <= kReferenceLimit)
        fuzz::Check(testing::SameResult(value, testing::ReferenceCalculate(text)));
    return 0;
}
