// The big-endian serialisation operators and the stream-to-stream copy.
#include "velmora/filesupport/ByteStream.h"

#include <cstddef>
#include <limits>
#include <locale>
#include <sstream>
#include <string_view>
#include <type_traits>

namespace velmora::filesupport {
namespace {

template <class T>
void PutBigEndian(OByteStream& ioOut, T inValue) {
    const auto bits = static_cast<std::make_unsigned_t<T>>(inValue);
    for (int shift = 8 * (static_cast<int>(sizeof(T)) - 1); shift >= 0; shift -= 8)
        ioOut.Put(static_cast<unsigned char>(bits >> shift));
}

// The target holds the bytes read so far after each Get, so a failure part way leaves them.
template <class T>
void GetBigEndian(IByteStream& ioIn, T& outValue) {
    using Bits = std::make_unsigned_t<T>;
    Bits bits = ioIn.Get();
    outValue = static_cast<T>(bits);
    for (std::size_t i = 1; i < sizeof(T); ++i) {
        bits = static_cast<Bits>(bits << 8 | ioIn.Get());
        outValue = static_cast<T>(bits);
    }
}

template <class T>
OByteStream& Write(OByteStream& ioOut, T inValue) {
    PutBigEndian(ioOut, inValue);
    return ioOut;
}

template <class T>
IByteStream& Read(IByteStream& ioIn, T& outValue) {
    GetBigEndian(ioIn, outValue);
    return ioIn;
}

// A count that cannot be written whole is refused before any byte goes out, so a reader never
// meets a count that disagrees with what follows it.
void PutCount(OByteStream& ioOut, std::size_t inCount) {
    if (inCount > std::numeric_limits<std::uint16_t>::max()) throw byte_stream_exception();
    PutBigEndian(ioOut, static_cast<std::uint16_t>(inCount));
}

std::uint16_t GetCount(IByteStream& ioIn) {
    std::uint16_t count = 0;
    GetBigEndian(ioIn, count);
    return count;
}

template <class Float>
OByteStream& WriteFloat(OByteStream& ioOut, Float inValue) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(36);
    text << inValue;
    return ioOut << text.str();
}

// The writer spells non-finite values as the run time does ("inf", "-inf", "nan", "-nan"; other
// run times use capitals), and the stream extractor takes none of them back.
template <class Float>
bool ReadNonFinite(std::string_view inText, Float& outValue) {
    const bool negative = !inText.empty() && inText.front() == '-';
    if (negative) inText.remove_prefix(1);
    Float magnitude;
    if (inText == "inf" || inText == "INF")
        magnitude = std::numeric_limits<Float>::infinity();
    else if (inText == "nan" || inText == "NAN")
        magnitude = std::numeric_limits<Float>::quiet_NaN();
    else
        return false;
    outValue = negative ? -magnitude : magnitude;
    return true;
}

template <class Float>
IByteStream& ReadFloat(IByteStream& ioIn, Float& outValue) {
    std::string text;
    ioIn >> text;
    if (ReadNonFinite(text, outValue)) return ioIn;
    std::istringstream parser(text);
    parser.imbue(std::locale::classic());
    // Extraction stores 0 or a limit when it fails; the target keeps its value instead.
    Float value{};
    if (parser >> value) outValue = value;
    return ioIn;
}

}  // namespace

OByteStream& operator<<(OByteStream& ioOut, const bool& inValue) {
    ioOut.Put(inValue ? 1 : 0);
    return ioOut;
}

IByteStream& operator>>(IByteStream& ioIn, bool& outValue) {
    outValue = ioIn.Get() != 0;
    return ioIn;
}

OByteStream& operator<<(OByteStream& ioOut, const char& inValue) { return Write(ioOut, inValue); }
OByteStream& operator<<(OByteStream& ioOut, const std::int8_t& inValue) { return Write(ioOut, inValue); }
OByteStream& operator<<(OByteStream& ioOut, const std::uint8_t& inValue) { return Write(ioOut, inValue); }
IByteStream& operator>>(IByteStream& ioIn, char& outValue) { return Read(ioIn, outValue); }
IByteStream& operator>>(IByteStream& ioIn, std::int8_t& outValue) { return Read(ioIn, outValue); }
IByteStream& operator>>(IByteStream& ioIn, std::uint8_t& outValue) { return Read(ioIn, outValue); }

OByteStream& operator<<(OByteStream& ioOut, const std::int16_t& inValue) { return Write(ioOut, inValue); }
OByteStream& operator<<(OByteStream& ioOut, const std::uint16_t& inValue) { return Write(ioOut, inValue); }
IByteStream& operator>>(IByteStream& ioIn, std::int16_t& outValue) { return Read(ioIn, outValue); }
IByteStream& operator>>(IByteStream& ioIn, std::uint16_t& outValue) { return Read(ioIn, outValue); }

OByteStream& operator<<(OByteStream& ioOut, const std::int32_t& inValue) { return Write(ioOut, inValue); }
OByteStream& operator<<(OByteStream& ioOut, const std::uint32_t& inValue) { return Write(ioOut, inValue); }
IByteStream& operator>>(IByteStream& ioIn, std::int32_t& outValue) { return Read(ioIn, outValue); }
IByteStream& operator>>(IByteStream& ioIn, std::uint32_t& outValue) { return Read(ioIn, outValue); }

OByteStream& operator<<(OByteStream& ioOut, const std::int64_t& inValue) { return Write(ioOut, inValue); }
OByteStream& operator<<(OByteStream& ioOut, const std::uint64_t& inValue) { return Write(ioOut, inValue); }
OByteStream& operator<<(OByteStream& ioOut, const long long& inValue) { return Write(ioOut, inValue); }
OByteStream& operator<<(OByteStream& ioOut, const unsigned long long& inValue) {
    return Write(ioOut, inValue);
}
IByteStream& operator>>(IByteStream& ioIn, std::int64_t& outValue) { return Read(ioIn, outValue); }
IByteStream& operator>>(IByteStream& ioIn, std::uint64_t& outValue) { return Read(ioIn, outValue); }
IByteStream& operator>>(IByteStream& ioIn, long long& outValue) { return Read(ioIn, outValue); }
IByteStream& operator>>(IByteStream& ioIn, unsigned long long& outValue) { return Read(ioIn, outValue); }

OByteStream& operator<<(OByteStream& ioOut, const std::string& inValue) {
    PutCount(ioOut, inValue.size());
    for (const char byte : inValue) ioOut.Put(static_cast<unsigned char>(byte));
    return ioOut;
}

IByteStream& operator>>(IByteStream& ioIn, std::string& outValue) {
    outValue.clear();
    const std::uint16_t count = GetCount(ioIn);
    outValue.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) outValue.push_back(static_cast<char>(ioIn.Get()));
    return ioIn;
}

OByteStream& operator<<(OByteStream& ioOut, const UTF16String& inValue) {
    PutCount(ioOut, inValue.size());
    for (const unsigned short unit : inValue) PutBigEndian(ioOut, unit);
    return ioOut;
}

IByteStream& operator>>(IByteStream& ioIn, UTF16String& outValue) {
    outValue.clear();
    const std::uint16_t count = GetCount(ioIn);
    outValue.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint16_t unit = 0;
        GetBigEndian(ioIn, unit);
        outValue.push_back(unit);
    }
    return ioIn;
}

OByteStream& operator<<(OByteStream& ioOut, const float& inValue) { return WriteFloat(ioOut, inValue); }
OByteStream& operator<<(OByteStream& ioOut, const double& inValue) { return WriteFloat(ioOut, inValue); }
OByteStream& operator<<(OByteStream& ioOut, const long double& inValue) { return WriteFloat(ioOut, inValue); }
IByteStream& operator>>(IByteStream& ioIn, float& outValue) { return ReadFloat(ioIn, outValue); }
IByteStream& operator>>(IByteStream& ioIn, double& outValue) { return ReadFloat(ioIn, outValue); }
IByteStream& operator>>(IByteStream& ioIn, long double& outValue) { return ReadFloat(ioIn, outValue); }

OByteStream& operator<<(OByteStream& ioOut, IByteStream& ioIn) {
    const unsigned long long length = ioIn.Length();
    if (length != 0) {
        for (unsigned long long i = 0; i < length; ++i) ioOut.Put(ioIn.Get());
        return ioOut;
    }
    for (;;) {
        unsigned char byte;
        try {
            byte = ioIn.Get();
        } catch (const eof_error&) {
            return ioOut;
        }
        ioOut.Put(byte);
    }
}

}  // namespace velmora::filesupport
