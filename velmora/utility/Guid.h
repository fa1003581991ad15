// velmora/utility/Guid.h — 16-byte globally unique identifiers: creation, the 36-character
// text form, a total order and stream operators.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"
#include "velmora/utility/PlatformTypes.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace velmora::utility {

/// A GUID in the platform layout. Its text form is 36 characters, hexadecimal digits in
/// groups of 8-4-4-4-12 separated by dashes, without braces, written in lower case and read
/// in either case. Plain value; not thread-safe.
class VELMORA_API Guid {
public:
    /// All 16 bytes 0.
    Guid() noexcept : mGuid{} {}
    /// The 16 bytes of inGuid.
    Guid(const platform::GUID& inGuid) noexcept : mGuid(inGuid) {}
    /// Data1 to Data3 and Data4 = inB0..inB7. Only the low 32 bits of inData1 are kept.
    Guid(unsigned long inData1, unsigned short inData2, unsigned short inData3, unsigned char inB0,
         unsigned char inB1, unsigned char inB2, unsigned char inB3, unsigned char inB4, unsigned char inB5,
         unsigned char inB6, unsigned char inB7) noexcept;
    /// Parses NUL-terminated text. Text that is not exactly the 36-character form (null
    /// included) raises the non-fatal kMalformedGUID (105/28) through ThrowError; when the
    /// installed manager returns, the value is the zero GUID.
    explicit Guid(const char* inText);
    /// Parses the whole string as the char* form does; an embedded NUL makes it malformed.
    explicit Guid(const std::string& inText);
    /// Parses UTF-16 text as the char* form does.
    explicit Guid(const UTF16String& inText);

    /// The value in the platform layout.
    const platform::GUID& GetGUID() const noexcept { return mGuid; }

    /// The arguments of the field constructor that makes inGuid.
    static void GuidToComponents(const Guid& inGuid, unsigned long& outData1, unsigned short& outData2,
                                 unsigned short& outData3, unsigned char& outB0, unsigned char& outB1,
                                 unsigned char& outB2, unsigned char& outB3, unsigned char& outB4,
                                 unsigned char& outB5, unsigned char& outB6, unsigned char& outB7) noexcept;

    /// The 36-character text form in lower case.
    UTF16String AsString() const;

    /// A new random GUID (version 4). When the platform cannot make one, raises the non-fatal
    /// kCouldntCreateGUID (105/27) through ThrowError and, if the manager returns, returns the
    /// value made anyway. Safe on any thread.
    static Guid CreateUnique();

private:
    platform::GUID mGuid;
};

namespace impl {
// Four Data4 bytes as the signed little-endian number that orders them.
constexpr std::int32_t Data4Word(const platform::GUID& inGuid, int inFirst) noexcept {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(inGuid.Data4[inFirst]) | static_cast<std::uint32_t>(inGuid.Data4[inFirst + 1]) << 8 |
        static_cast<std::uint32_t>(inGuid.Data4[inFirst + 2]) << 16 |
        static_cast<std::uint32_t>(inGuid.Data4[inFirst + 3]) << 24);
}
}  // namespace impl

/// Byte-wise equality.
inline bool operator==(const Guid& inLeft, const Guid& inRight) noexcept {
    const platform::GUID& l = inLeft.GetGUID();
    const platform::GUID& r = inRight.GetGUID();
    return l.Data1 == r.Data1 && l.Data2 == r.Data2 && l.Data3 == r.Data3 &&
           impl::Data4Word(l, 0) == impl::Data4Word(r, 0) && impl::Data4Word(l, 4) == impl::Data4Word(r, 4);
}

inline bool operator!=(const Guid& inLeft, const Guid& inRight) noexcept { return !(inLeft == inRight); }

/// Orders by Data1, Data2 and Data3 (unsigned), then by bytes 8-11 and 12-15, each read as a
/// signed little-endian 32-bit number, so a set top bit in byte 11 (or 15) sorts first. A
/// strict total order consistent with ==.
inline bool operator<(const Guid& inLeft, const Guid& inRight) noexcept {
    const platform::GUID& l = inLeft.GetGUID();
    const platform::GUID& r = inRight.GetGUID();
    if (l.Data1 != r.Data1) return l.Data1 < r.Data1;
    if (l.Data2 != r.Data2) return l.Data2 < r.Data2;
    if (l.Data3 != r.Data3) return l.Data3 < r.Data3;
    const std::int32_t lowLeft = impl::Data4Word(l, 0);
    const std::int32_t lowRight = impl::Data4Word(r, 0);
    if (lowLeft != lowRight) return lowLeft < lowRight;
    return impl::Data4Word(l, 4) < impl::Data4Word(r, 4);
}

inline bool operator>(const Guid& inLeft, const Guid& inRight) noexcept { return inRight < inLeft; }

/// Reads one whitespace-delimited word and parses it as the text constructors do; the value
/// is left alone when no word can be read.
VELMORA_API std::istream& operator>>(std::istream& inStream, Guid& outGuid);
/// Writes the lower-case text form.
VELMORA_API std::ostream& operator<<(std::ostream& inStream, const Guid& inGuid);

/// The same on the library's UTF-16 streams (iUTF16StringStream, oUTF16StringStream and
/// UTF16OutputStream of velmora/TextStreams.h), whose text-unit facets the word extraction needs.
VELMORA_API std::basic_istream<unsigned short>& operator>>(std::basic_istream<unsigned short>& inStream,
                                                           Guid& outGuid);
VELMORA_API std::basic_ostream<unsigned short>& operator<<(std::basic_ostream<unsigned short>& inStream,
                                                           const Guid& inGuid);

}  // namespace velmora::utility
