// GUIDs: the strict, locale-free text form, creation through the platform and the streams.
#include "velmora/utility/Guid.h"

#include "velmora/TextStreams.h"
#include "velmora/config/Errors.h"
#include "platform/Uuid.h"

#include <array>
#include <cstring>
#include <istream>
#include <ostream>
#include <string_view>
#include <type_traits>

namespace velmora::utility {

namespace {

// Thirty-two hexadecimal digits and four dashes. Braces, surrounding blanks and a terminating NUL
// are not part of the form, so the buffers below hold exactly this many units.
constexpr std::size_t kTextLength = 36;
constexpr char kHexDigits[] = "0123456789abcdef";

// Where each of the 16 bytes, in text order, starts in the text: the dashes sit at 8, 13, 18, 23.
constexpr std::size_t kBytePositions[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
constexpr std::size_t kDashPositions[4] = {8, 13, 18, 23};

// Digit values by unit; 0xFF for every unit that is not an ASCII hexadecimal digit.
constexpr auto kHexValues = [] {
    std::array<std::uint8_t, 128> values{};
    // Zero is the value of the digit '0', so non-digits need a marker that no digit value, 0 to
    // 15, can equal.
    values.fill(0xFF);
    for (int i = 0; i < 10; ++i) values['0' + i] = static_cast<std::uint8_t>(i);
    for (int i = 0; i < 6; ++i) {
        values['a' + i] = static_cast<std::uint8_t>(10 + i);
        values['A' + i] = static_cast<std::uint8_t>(10 + i);
    }
    return values;
}();

// The GUID's 16 bytes in text order: Data1 to Data3 most significant first, then Data4.
void ToTextOrder(const platform::GUID& inGuid, std::uint8_t (&outBytes)[16]) {
    // Shifts rather than a memory copy, so the text is the same on hosts of either byte order:
    // Data1 0x12345678 gives 0x12, 0x34, 0x56, 0x78.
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

// Exact inverse of ToTextOrder; the two must change together or a GUID no longer survives a trip
// through its text.
platform::GUID FromTextOrder(const std::uint8_t (&inBytes)[16]) {
    platform::GUID guid;
    // The casts come before the shifts because a byte would otherwise promote to a signed int, and
    // a first byte of 0x80 or more shifted by 24 would not fit in it.
    guid.Data1 = static_cast<std::uint32_t>(inBytes[0]) << 24 | static_cast<std::uint32_t>(inBytes[1]) << 16 |
                 static_cast<std::uint32_t>(inBytes[2]) << 8 | inBytes[3];
    guid.Data2 = static_cast<std::uint16_t>(inBytes[4] << 8 | inBytes[5]);
    guid.Data3 = static_cast<std::uint16_t>(inBytes[6] << 8 | inBytes[7]);
    std::memcpy(guid.Data4, inBytes + 8, 8);
    return guid;
}

template <class Unit>
std::uint8_t HexValue(Unit inUnit) {
    // Plain char may be signed: a byte 0xE9 would be -23 and index before the table. As unsigned
    // it is 233, past the 128 entries, and is rejected.
    const auto unit = static_cast<std::make_unsigned_t<Unit>>(inUnit);
    return unit < kHexValues.size() ? kHexValues[unit] : 0xFF;
}

// Accepts exactly the 36-character form; units are compared by value, so no locale and no
// multi-byte sequence can make other text pass.
template <class Unit>
bool ParseText(const Unit* inText, std::size_t inLength, platform::GUID& outGuid) {
    if (inText == nullptr || inLength != kTextLength) return false;
    // The length test above keeps these fixed positions, and the digit positions below, inside the
    // text.
    for (std::size_t position : kDashPositions)
        if (inText[position] != static_cast<Unit>('-')) return false;
    std::uint8_t bytes[16];
    for (std::size_t i = 0; i < 16; ++i) {
        const std::uint8_t high = HexValue(inText[kBytePositions[i]]);
        const std::uint8_t low = HexValue(inText[kBytePositions[i] + 1]);
        // One test covers both digits: valid values are at most 0x0F, so their OR is too, while a
        // single 0xFF makes the whole OR 0xFF.
        if ((high | low) == 0xFF) return false;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    // Written only after all 16 bytes have parsed, so a rejected text leaves the caller's GUID as
    // it was.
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

// The caller provides room for kTextLength units; the 4 dashes and 32 digits fill every one, and
// no terminator is added. Digits come out in lower case, while ParseText takes both cases, so
// upper-case input reads back in lower case.
template <class Unit>
void FormatText(const platform::GUID& inGuid, Unit* outText) {
    std::uint8_t bytes[16];
    ToTextOrder(inGuid, bytes);
    for (std::size_t position : kDashPositions) outText[position] = static_cast<Unit>('-');
    for (std::size_t i = 0; i < 16; ++i) {
        // High half first: byte 0xAF becomes 'a', then 'f'.
        outText[kBytePositions[i]] = static_cast<Unit>(kHexDigits[bytes[i] >> 4]);
        outText[kBytePositions[i] + 1] = static_cast<Unit>(kHexDigits[bytes[i] & 0xF]);
    }
}

}  // namespace

// unsigned long has 64 bits on some platforms; only the low 32 bits of inData1 are kept.
Guid::Guid(unsigned long inData1, unsigned short inData2, unsigned short inData3, unsigned char inB0,
           unsigned char inB1, unsigned char inB2, unsigned char inB3, unsigned char inB4, unsigned char inB5,
           unsigned char inB6, unsigned char inB7) noexcept
    : mGuid{static_cast<std::uint32_t>(inData1), inData2, inData3, {inB0, inB1, inB2, inB3, inB4, inB5, inB6, inB7}} {}

// strlen must not see a null pointer. Null goes on with length 0 and ParseText rejects it, so it
// is reported like any malformed text.
Guid::Guid(const char* inText) : mGuid(ParseGuid(inText, inText != nullptr ? std::strlen(inText) : 0)) {}

// The length is the string's own, so an embedded or trailing NUL counts as a unit and makes the
// text malformed.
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
    // Sized up front because FormatText writes by position and cannot grow the string.
    UTF16String text(kTextLength, 0);
    FormatText(mGuid, text.data());
    return text;
}

Guid Guid::CreateUnique() {
    Guid result;
    // The platform writes directly into the result's own GUID; every status but kOk is raised as a
    // non-fatal error.
    if (platform::CreateUuid(result.mGuid) != platform::UuidStatus::kOk)
        config::ThrowError(config::kErrorLevelNonFatal, config::keys::kCouldntCreateGUID, config::kErrorDomainUtility,
                           config::kErrorCouldntCreateGUID, true);
    return result;
}

std::istream& operator>>(std::istream& inStream, Guid& outGuid) {
    std::string word;
    // Extraction skips leading whitespace and takes everything up to the next, so a GUID followed
    // directly by a comma is a 37-character word and malformed. If no word can be read, outGuid
    // keeps its value. A malformed word is reported by the constructor through ThrowError, not
    // through the stream's fail state.
    if (inStream >> word) outGuid = Guid(word);
    return inStream;
}

std::ostream& operator<<(std::ostream& inStream, const Guid& inGuid) {
    char text[kTextLength];
    FormatText(inGuid.GetGUID(), text);
    // The view carries the length, since text has no terminator. Written as one string, the GUID
    // takes a field width as a whole.
    return inStream << std::string_view(text, kTextLength);
}

std::basic_istream<unsigned short>& operator>>(std::basic_istream<unsigned short>& inStream, Guid& outGuid) {
    UTF16String word;
    if (inStream >> word) outGuid = Guid(word);
    return inStream;
}

std::basic_ostream<unsigned short>& operator<<(std::basic_ostream<unsigned short>& inStream, const Guid& inGuid) {
    unsigned short text[kTextLength];
    FormatText(inGuid.GetGUID(), text);
    // FormatText has already produced 16-bit units, so nothing has to be widened on the way out.
    return inStream << std::basic_string_view<unsigned short>(text, kTextLength);
}

}  // namespace velmora::utility
