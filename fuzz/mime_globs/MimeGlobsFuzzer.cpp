// Fuzzes the globs2 reader: any text is scanned without a fault, a match has a type and a weight
// in range, and scanning the same text twice finds the same match.
#include "fuzz/FuzzCheck.h"
#include "platform/linux/XdgAssociations.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using velmora::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    if (inSize > velmora::fuzz::kMaxInput) return 0;
    using velmora::platform::impl::GlobMatch;
    using velmora::platform::impl::ScanGlobs2;
    const std::string_view text(reinterpret_cast<const char*>(inData), inSize);
    for (const std::string_view extension : {".txt", ".TXT", ".tar.gz", ""}) {
        GlobMatch best;
        ScanGlobs2(text, extension, best);
        Check(best.mWeight >= -1 && best.mWeight <= 999);
        Check((best.mWeight < 0) == best.mMimeType.empty());
        GlobMatch again = best;
        ScanGlobs2(text, extension, again);
        Check(again.mWeight == best.mWeight && again.mMimeType == best.mMimeType);
    }
    return 0;
}
