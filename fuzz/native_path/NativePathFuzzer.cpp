// Fuzzes the path codec: any bytes decode to a path that encodes to the same bytes, and any
// UTF-16 path encodes to bytes that are stable under a further decode and encode.
#include "platform/NativePath.h"

#include "fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using velmora::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    if (inSize > velmora::fuzz::kMaxInput) return 0;
    using velmora::platform::FromNativePath;
    using velmora::platform::ToNativePath;
    const std::string_view bytes(reinterpret_cast<const char*>(inData), inSize);

    const velmora::UTF16String decoded = FromNativePath(bytes);
    std::string encoded;
    const bool hasNul = bytes.find('\0') != std::string_view::npos;
    Check(ToNativePath(decoded, encoded) == !hasNul);
    if (!hasNul) Check(encoded == bytes);

    velmora::UTF16String units;
    for (std::size_t i = 0; i + 1 < inSize; i += 2)
        units.push_back(static_cast<unsigned short>(inData[i] | (inData[i + 1] << 8)));
    std::string once;
    if (ToNativePath(units, once)) {
        std::string twice;
        Check(ToNativePath(FromNativePath(once), twice));
        Check(twice == once);
    }
    return 0;
}
