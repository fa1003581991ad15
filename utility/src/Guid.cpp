// GUIDs: the strict, locale-free text form, creation through the platform and the streams.
#include "velmora/utility/Guid.h"

#include "velmora/config/Errors.h"
#include "platform/Uuid.h"

#include <cstring>
#include <istream>
#include <ostream>
#include <string_view>
#include <type_traits>

namespace velmora::utility {

namespace {

constexpr std::size_t kTextLength = 36;
constexpr char kHexDigits[] = "0123456789abcdef";

constexpr bool IsDashPosition(std::size_t inIndex) {
    return inIndex == 8 || inIndex == 13 || inIndex == 18 || inIndex == 23;
}

// The GUID's 16 bytes in text order: Data1 to Data3 most significant first, then Data4.
void ToTextOrder(const platform::GUID& inGuid, std::uint8_t (&outBytes)[16]) {
    outBytes[0] = static_cast<std::uint8_t>(inGuid.Data1 >> 24);
    outBytes[1] = static_cast<std::uint8_t>(inGuid.Data1 >> 16);
    outBytes[2] = static_cast<std::uint8_t>(inGuid.Data1 >> 8);
    outBytes[3] = static_cast<std::uint8_t>(inGuid.Data1);
    outBytes[4] = static_cast<std::uint8_t>(inGuid.Data2 >> 8);
    outBytes[5] = static_cast<std::uint8_t>(inGuid.Data2);
    outBytes[6] = static_cast<std::uint8_t>(inGuid.Data3 >> 8);
    outBytes[7] = static_cast<std::uint8_t>(inGuid.Data3);
    std::memcpy(outBytes + 8, inGuid.Data4, 8);
}

platform::GUID FromTextOrder(const std::uint8_t (&inBytes)[16]) {
    platform::GUID guid;
    guid.Data1 = static_cast<std::uint32_t>(inBytes[0]) << 24 | static_cast<std::uint32_t>(inBytes[1]) << 16 |
                 static_cast<std::uint32_t>(inBytes[2]) << 8 | inBytes[3];
    guid.Data2 = static_cast<std::uint16_t>(inBytes[4] << 8 | inBytes[5]);
    guid.Data3 = static_cast<std::uint16_t>(inBytes[6] << 8 | inBytes[7]);
    std::memcpy(guid.Data4, inBytes + 8, 8);
    return guid;
}

int HexValue(std::uint32_t inUnit) {
    if (inUnit >= '0' && inUnit <= '9') return static_cast<int>(inUnit - '0');
    if (inUnit >= 'a' && inUnit <= 'f') return static_cast<int>(inUnit - 'a' + 10);
    if (inUnit >= 'A' && inUnit <= 'F') return static_cast<int>(inUnit - 'A' + 10);
    return -1;
}

// Accepts exactly the 36-character form; units are compared by value, so no locale and no
// multi-byte sequence can make other text pass.
template <class Unit>
bool ParseText(const Unit* inText, std::size_t inLength, platform::GUID& outGuid) {
    if (inText == nullptr || inLength != kTextLength) return false;
    std::uint8_t bytes[16] = {};
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < kTextLength; ++i) {
        const auto unit = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(inText[i]));
        if (IsDashPosition(i)) {
            if (unit != '-') return false;
            continue;
        }
        const int value = HexValue(unit);
        if (value < 0) return false;
        bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] << 4 | value);
        ++nibble;
    }
    outGuid = FromTextOrder(bytes);
    return true;
}

template <class Unit>
platform::GUID ParseGuid(const Unit* inText, std::size_t inLength) {
    platform::GUID guid{};
    // A failed parse leaves the zero GUID, for when the installed manager returns.
    if (!ParseText(inText, inLength, guid))
        config::ThrowError(config::kErrorLevelNonFatal, config::keys::kMalformedGUID, config::kErrorDomainUtility,
                           config::kErrorMalformedGUID, true);
    return guid;
}

void FormatText(const platform::GUID& inGuid, char (&outText)[kTextLength]) {
    std::uint8_t bytes[16];
    ToTextOrder(inGuid, bytes);
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < kTextLength; ++i) {
        if (IsDashPosition(i)) {
            outText[i] = '-';
            continue;
        }
        const std::uint8_t byte = bytes[nibble / 2];
        outText[i] = kHexDigits[nibble % 2 == 0 ? byte >> 4 : byte & 0xF];
        ++nibble;
    }
}

}  // namespace

Guid::Guid(unsigned long inData1, unsigned short inData2, unsigned short inData3, unsigned char inB0,
           unsigned char inB1, unsigned char inB2, unsigned char inB3, unsigned char inB4, unsigned char inB5,
           unsigned char inB6, unsigned char inB7) noexcept
    : mGuid{static_cast<std::uint32_t>(inData1), inData2, inData3, {inB0, inB1, inB2, inB3, inB4, inB5, inB6, inB7}} {}

Guid::Guid(const char* inText) : mGuid(ParseGuid(inText, inText != nullptr ? std::strlen(inText) : 0)) {}

Guid::Guid(const std::string& inText) : mGuid(ParseGuid(inText.data(), inText.size())) {}

Guid::Guid(const UTF16String& inText) : mGuid(ParseGuid(inText.data(), inText.size())) {}

void Guid::GuidToComponents(const Guid& inGuid, unsigned long& outData1, unsigned short& outData2,
                            unsigned short& outData3, unsigned char& outB0, unsigned char& outB1,
                            unsigned char& outB2, unsigned char& outB3, unsigned char& outB4,
                            unsigned char& outB5, unsigned char& outB6, unsigned char& outB7) noexcept {
    const platform::GUID& guid = inGuid.mGuid;
    outData1 = guid.Data1;
    outData2 = guid.Data2;
    outData3 = guid.Data3;
    outB0 = guid.Data4[0];
    outB1 = guid.Data4[1];
    outB2 = guid.Data4[2];
    outB3 = guid.Data4[3];
    outB4 = guid.Data4[4];
    outB5 = guid.Data4[5];
    outB6 = guid.Data4[6];
    outB7 = guid.Data4[7];
}

UTF16String Guid::AsString() const {
    char text[kTextLength];
    FormatText(mGuid, text);
    return UTF16String(text, text + kTextLength);
}

Guid Guid::CreateUnique() {
    Guid result;
    if (platform::CreateUuid(result.mGuid) != platform::UuidStatus::kOk)
        config::ThrowError(config::kErrorLevelNonFatal, config::keys::kCouldntCreateGUID, config::kErrorDomainUtility,
                           config::kErrorCouldntCreateGUID, true);
    return result;
}

std::istream& operator>>(std::istream& inStream, Guid& outGuid) {
    std::string word;
    if (inStream >> word) outGuid = Guid(word);
    return inStream;
}

std::ostream& operator<<(std::ostream& inStream, const Guid& inGuid) {
    char text[kTextLength];
    FormatText(inGuid.GetGUID(), text);
    return inStream << std::string_view(text, kTextLength);
}

}  // namespace velmora::utility
