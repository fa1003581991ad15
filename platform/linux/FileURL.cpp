// Local file:// URLs: decoding into path bytes and percent-encoding of any path.
#include "platform/linux/FileURL.h"

#include "platform/linux/AsciiText.h"

#include <cstddef>
#include <utility>

namespace velmora::platform::impl {
namespace {

// Gives 0 to 15, or -1 for a byte that is no hexadecimal digit, so a caller can test the sign
// before using the value.
int HexValue(char inByte) {
    if (inByte >= '0' && inByte <= '9') return inByte - '0';
    if (inByte >= 'a' && inByte <= 'f') return inByte - 'a' + 10;
    if (inByte >= 'A' && inByte <= 'F') return inByte - 'A' + 10;
    return -1;
}

// Setting bit 0x20 maps upper case onto lower case and brings no other byte into the range: '@'
// (0x40) becomes 0x60, just below 'a'.
bool IsASCIILetter(char inByte) { return (inByte | 0x20) >= 'a' && (inByte | 0x20) <= 'z'; }

bool IsDigit(char inByte) { return inByte >= '0' && inByte <= '9'; }

// The length of the scheme when the text starts with "scheme://", else 0. A native path may hold
// ':' anywhere, so only a well-formed scheme followed by the full "://" makes a URL.
std::size_t SchemeLength(std::string_view inText) {
    std::size_t i = 0;
    while (i < inText.size()) {
        const char byte = inText[i];
        const bool schemeByte =
            IsASCIILetter(byte) || (i > 0 && (IsDigit(byte) || byte == '+' || byte == '-' || byte == '.'));
        if (!schemeByte) break;
        ++i;
    }
    return i >= 2 && inText.substr(i, 3) == "://" ? i : 0;
}

// Bytes above 0x7F fail these tests whether char is signed or not, so UTF-8 text is escaped byte
// by byte.
bool IsUnreserved(char inByte) {
    return IsASCIILetter(inByte) || IsDigit(inByte) || inByte == '-' || inByte == '.' || inByte == '_' ||
           inByte == '~';
}

}  // namespace

FileURLKind DecodeFileURL(std::string_view inText, std::string& outPath) {
    const std::size_t schemeLength = SchemeLength(inText);
    if (schemeLength == 0) return FileURLKind::kNotAURL;
    if (!EqualsIgnoringASCIICase(inText.substr(0, schemeLength), "file")) return FileURLKind::kNotLocal;

    const std::string_view rest = inText.substr(schemeLength + 3);
    const std::size_t pathStart = rest.find('/');
    if (pathStart == std::string_view::npos) return FileURLKind::kNotLocal;
    const std::string_view host = rest.substr(0, pathStart);
    if (!host.empty() && !EqualsIgnoringASCIICase(host, "localhost")) return FileURLKind::kNotLocal;
    // Without "?" or "#" the search gives npos, and npos - pathStart still exceeds what is left,
    // so substr stops at the end. Cutting before decoding lets %3F and %23 stay in the path as '?'
    // and '#'.
    const std::string_view path = rest.substr(pathStart, rest.find_first_of("?#", pathStart) - pathStart);

    std::string decoded;
    decoded.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\0') return FileURLKind::kNulByte;
        if (path[i] != '%') {
            decoded += path[i];
            continue;
        }
        // Both digits must lie inside the path: in "/a%4" i is 2 and i + 2 equals the size, 4, so
        // high is -1, which also keeps low from reading path[i + 2].
        const int high = i + 2 < path.size() ? HexValue(path[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(path[i + 2]) : -1;
        if (low < 0) return FileURLKind::kBadEscape;
        if (high == 0 && low == 0) return FileURLKind::kNulByte;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    outPath = std::move(decoded);
    return FileURLKind::kLocalFile;
}

std::string EncodeFileURL(std::string_view inAbsolutePath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    url.reserve(url.size() + inAbsolutePath.size());
    for (const char byte : inAbsolutePath) {
        if (IsUnreserved(byte) || byte == '/') {
            url += byte;
        } else {
            // A negative char would give a negative index into kHex; as unsigned, 0xE9 splits into
            // 14 and 9, written %E9.
            const auto value = static_cast<unsigned char>(byte);
            url += '%';
            url += kHex[value >> 4];
            url += kHex[value & 0x0F];
        }
    }
    return url;
}

}  // namespace velmora::platform::impl
