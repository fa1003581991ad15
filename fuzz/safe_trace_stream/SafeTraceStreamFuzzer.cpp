// Fuzzes the debugger-output stream's UTF-8 decoding and its cutting into pieces: the input's
// first byte splits the text over two insertions.
#include "fuzz/FuzzCheck.h"
#include "velmora/debug/SafeTraceStream.h"
#include "velmora/utility/UTFConversion.h"
#include "platform/Debugger.h"
#include "text/src/UTFConversionImpl.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using velmora::fuzz::Check;
using velmora::utility::impl::IsHighSurrogate;
using velmora::utility::impl::IsLowSurrogate;

namespace {

std::vector<velmora::UTF16String> gPieces;

void Record(const unsigned short* inText) { gPieces.emplace_back(inText); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    if (inSize == 0 || inSize > velmora::fuzz::kMaxInput) return 0;
    const std::string text(reinterpret_cast<const char*>(inData) + 1, inSize - 1);
    const std::string bytes = text.substr(0, text.find('\0'));
    const std::size_t split = inData[0] % (bytes.size() + 1);
    const std::string first = bytes.substr(0, split);
    const std::string second = bytes.substr(split);

    gPieces.clear();
    velmora::platform::testing::SetDebuggerOutputSink(&Record);
    {
        velmora::debug::SafeTraceStream stream;
        stream << first.c_str() << second.c_str();
    }
    velmora::platform::testing::SetDebuggerOutputSink(nullptr);

    velmora::UTF16String joined;
    for (std::size_t i = 0; i < gPieces.size(); ++i) {
        const velmora::UTF16String& piece = gPieces[i];
        Check(!piece.empty() && piece.size() <= 511);
        if (i + 1 < gPieces.size()) {
            // Full pieces, one unit short only where a pair would have been cut.
            const bool pairMoved = IsHighSurrogate(gPieces[i + 1][0]) && gPieces[i + 1].size() > 1 &&
                                   IsLowSurrogate(gPieces[i + 1][1]);
            Check(piece.size() == 511 || (piece.size() == 510 && pairMoved));
            Check(!(IsHighSurrogate(piece.back()) && IsLowSurrogate(gPieces[i + 1][0])));
        }
        joined += piece;
    }
    // Each byte gives at most one unit, and text that is all valid decodes as the codec does.
    Check(joined.size() <= bytes.size());
    if (joined.find(0xFFFD) == velmora::UTF16String::npos && !bytes.empty()) {
        const velmora::UTF16String decoded =
            velmora::utility::UTF8to16(velmora::UTF8String(bytes.begin(), bytes.end()));
        Check(decoded == joined);
    }
    return 0;
}
