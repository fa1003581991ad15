// Byte streams over standard streams.
#include "velmora/filesupport/StdByteStream.h"

#include <ios>

namespace velmora::filesupport {
namespace {

// Adapts a caller's standard input and output streams to byte streams. Both classes keep a
// reference, so the standard stream must outlive them and shares its position with them. Positions
// pass between signed and unsigned by plain casts, so the -1 of a failed tell leaves CurPos as the
// largest unsigned long long.
constexpr std::streamoff kUnknown = -1;

unsigned long long Widened(std::streamoff inOffset) { return static_cast<unsigned long long>(inOffset); }

std::streamoff Narrowed(unsigned long long inPosition) { return static_cast<std::streamoff>(inPosition); }

}  // namespace

IStdByteStream::IStdByteStream(std::istream& ioStream) : mStream(ioStream) {}

IStdByteStream::~IStdByteStream() = default;

unsigned char IStdByteStream::Get() {
    const std::istream::int_type next = mStream.get();
    // Without this a copy of a stream whose length is unknown would never end.
    if (std::istream::traits_type::eq_int_type(next, std::istream::traits_type::eof())) throw eof_error();
    // The cast to unsigned char keeps byte 0xE9 at 233 even where char is signed.
    return static_cast<unsigned char>(std::istream::traits_type::to_char_type(next));
}

void IStdByteStream::CurPos(unsigned long long inPosition) { mStream.seekg(Narrowed(inPosition)); }

unsigned long long IStdByteStream::CurPos() const { return Widened(mStream.tellg()); }

unsigned long long IStdByteStream::Length() const {
    // Length is measured by seeking to the end, so the position is noted first and restored
    // afterwards. A stream that cannot tell its position is not moved and counts as length 0.
    const std::streamoff here = mStream.tellg();
    if (here == kUnknown) return 0;
    mStream.seekg(0, std::ios_base::end);
    const std::streamoff end = mStream.tellg();
    mStream.seekg(here);
    return end == kUnknown ? 0 : Widened(end);
}

OStdByteStream::OStdByteStream(std::ostream& ioStream) : mStream(ioStream) {}

OStdByteStream::~OStdByteStream() = default;

void OStdByteStream::Put(unsigned char inByte) {
    mStream.put(std::ostream::traits_type::to_char_type(inByte));
}

void OStdByteStream::CurPos(unsigned long long inPosition) { mStream.seekp(Narrowed(inPosition)); }

unsigned long long OStdByteStream::CurPos() const { return Widened(mStream.tellp()); }

}  // namespace velmora::filesupport
