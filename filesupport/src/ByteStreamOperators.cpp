// The big-endian serialisation operators and the stream-to-stream copy.
#include "velmora/filesupport/ByteStream.h"

#include <cstddef>
#include <limits>
#include <locale>
#include <sstream>
#include <string_view>

namespace velmora::filesupport {
namespace {

using impl::ByteStreamWindow;
using impl::GetBigEndian;
using impl::PutBigEndian;

// A count that cannot be written whole is refused before any byte goes out, so a reader never
// meets a count that disagrees with what follows it.
void PutCount(OByteStream& ioOut, std::size_t inCount) {
    if (inCount > std::numeric_limits<std::uint16_t>::max())
        throw byte_stream_exception("byte stream: a string longer than 65535 units cannot be written");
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

OByteStream& operator<<(OByteStream& ioOut, const char& inValue) { return PutBigEndian(ioOut, inValue); }
OByteStream& operator<<(OByteStream& ioOut, const std::int8_t& inValue) {
    return PutBigEndian(ioOut, inValue);
}
OByteStream& operator<<(OByteStream& ioOut, const std::uint8_t& inValue) {
    return PutBigEndian(ioOut, inValue);
}
IByteStream& operator>>(IByteStream& ioIn, char& outValue) { return GetBigEndian(ioIn, outValue); }
IByteStream& operator>>(IByteStream& ioIn, std::int8_t& outValue) { return GetBigEndian(ioIn, outValue); }
IByteStream& operator>>(IByteStream& ioIn, std::uint8_t& outValue) { return GetBigEndian(ioIn, outValue); }

OByteStream& operator<<(OByteStream& ioOut, const std::string& inValue) {
    PutCount(ioOut, inValue.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(inValue.data());
    // What the window has room for goes at once; each byte beyond it is one Put, which may
    // open a new window.
    for (std::size_t i = 0; i < inValue.size();) {
        const std::size_t stored = ByteStreamWindow::GiveSome(ioOut, bytes + i, inValue.size() - i);
        i += stored;
        if (stored == 0) ioOut.Put(bytes[i++]);
    }
    return ioOut;
}

IByteStream& operator>>(IByteStream& ioIn, std::string& outValue) {
    outValue.clear();
    const std::uint16_t count = GetCount(ioIn);
    outValue.resize(count);
    auto* bytes = reinterpret_cast<unsigned char*>(outValue.data());
    std::size_t read = 0;
    try {
        while (read < count) {
            const std::size_t taken = ByteStreamWindow::TakeSome(ioIn, bytes + read, count - read);
            read += taken;
            if (taken == 0) bytes[read++] = ioIn.Get();
        }
    } catch (...) {
        // The target holds the bytes that arrived, as if each had been appended.
        outValue.resize(read);
        throw;
    }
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
