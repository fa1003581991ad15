// platform/linux/AsciiText.h — the ASCII character tests that the text formats read by the
// backend (URLs, key files, MIME globs) are defined by; the process locale never enters them.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora::platform::impl {

/// A blank of the key-file and Exec syntaxes: space or tab.
inline bool IsBlank(char inByte) { return inByte == ' ' || inByte == '\t'; }

/// A-Z lowered; every other byte as it is.
inline char LowerASCII(char inByte) {
    return inByte >= 'A' && inByte <= 'Z' ? static_cast<char>(inByte | 0x20) : inByte;
}

/// Equal once A-Z are lowered on both sides.
inline bool EqualsIgnoringASCIICase(std::string_view inLeft, std::string_view inRight) {
    if (inLeft.size() != inRight.size()) return false;
    for (std::size_t i = 0; i < inLeft.size(); ++i)
        if (LowerASCII(inLeft[i]) != LowerASCII(inRight[i])) return false;
    return true;
}

}  // namespace velmora::platform::impl
