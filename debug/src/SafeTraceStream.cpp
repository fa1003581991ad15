// The debugger-output stream: a fixed buffer, decoding and number formatting on the stack.
#include "velmora/debug/SafeTraceStream.h"

#include "platform/Debugger.h"
#include "text/src/UTFConversionImpl.h"

#include <charconv>
#include <cstring>

namespace velmora::debug {
namespace {

// Gathers UTF-16 units in the stream's buffer and hands them to the debugger in zero-terminated
// pieces of at most 511 units. The operators turn text or numbers into units and pass them to
// Append, which sends a piece only when another unit meets a full buffer. The destructor sends the
// remainder, so short output appears when the stream is destroyed.
constexpr unsigned int kPieceUnits = 511;
constexpr unsigned short kReplacementCharacter = 0xFFFD;

}  // namespace

SafeTraceStream::~SafeTraceStream() {
    if (mCount > 0) Emit(mCount);
}

// The terminator goes to mBuffer[inCount], so the buffer must hold one unit more than the longest
// piece. mCount is not touched; a caller that goes on using the stream sets it again.
void SafeTraceStream::Emit(unsigned int inCount) noexcept {
    mBuffer[inCount] = 0;
    platform::DebuggerOutput(mBuffer);
}

void SafeTraceStream::Append(const unsigned short* inUnits, std::size_t inCount) noexcept {
    for (std::size_t i = 0; i < inCount; ++i) {
        // Tested before the unit is stored: 600 plain letters into an empty stream send 511 and
        // leave 89 waiting.
        if (mCount == kPieceUnits) {
            const unsigned short last = mBuffer[kPieceUnits - 1];
            if (utility::impl::IsHighSurrogate(last) && utility::impl::IsLowSurrogate(inUnits[i])) {
                // The pair's first half starts the next piece, so no piece ends inside a character.
                Emit(kPieceUnits - 1);
                // Emit has just written its terminator over this very unit, at index 510, so it
                // comes back from the copy taken beforehand.
                mBuffer[0] = last;
                mCount = 1;
            } else {
                Emit(kPieceUnits);
                mCount = 0;
            }
        }
        mBuffer[mCount++] = inUnits[i];
    }
}

template <class Number>
SafeTraceStream& SafeTraceStream::AppendDecimal(Number inValue) noexcept {
    // Room for the 20 digits of the widest value and a sign.
    char digits[24];
    const char* const end = std::to_chars(digits, digits + sizeof(digits), inValue).ptr;
    unsigned short units[sizeof(digits)];
    std::size_t count = 0;
    for (const char* digit = digits; digit != end; ++digit)
        units[count++] = static_cast<unsigned char>(*digit);
    Append(units, count);
    return *this;
}

SafeTraceStream& operator<<(SafeTraceStream& ioStream, const char* inText) noexcept {
    if (inText == nullptr) return ioStream;
    const auto* source = reinterpret_cast<const unsigned char*>(inText);
    const unsigned char* const end = source + std::strlen(inText);
    unsigned short piece[255];
    // Each round decodes at most 255 units; longer text takes several rounds, with source marking
    // how far decoding has come.
    while (source < end) {
        unsigned short* target = piece;
        const utility::impl::ConversionResult result =
            utility::impl::UTF8to16Impl(source, end, target, piece + 255);
        if (result == utility::impl::kSourceIllegal || result == utility::impl::kSourceExhausted) {
            // A full piece has no room for the replacement character, so it is sent first.
            if (target == piece + 255) {
                ioStream.Append(piece, 255);
                target = piece;
            }
            // Decoding goes on behind the first byte of the sequence it could not read.
            *target++ = kReplacementCharacter;
            // One byte per failure keeps the loop moving even on a sequence cut off by the end of
            // the text.
            ++source;
        }
        ioStream.Append(piece, static_cast<std::size_t>(target - piece));
    }
    return ioStream;
}

SafeTraceStream& operator<<(SafeTraceStream& ioStream, const unsigned short* inText) noexcept {
    if (inText == nullptr) return ioStream;
    std::size_t count = 0;
    while (inText[count] != 0) ++count;
    ioStream.Append(inText, count);
    return ioStream;
}

SafeTraceStream& operator<<(SafeTraceStream& ioStream, int inValue) noexcept {
    return ioStream.AppendDecimal(inValue);
}

SafeTraceStream& operator<<(SafeTraceStream& ioStream, unsigned long inValue) noexcept {
    return ioStream.AppendDecimal(inValue);
}

SafeTraceStream& operator<<(SafeTraceStream& ioStream, long long inValue) noexcept {
    return ioStream.AppendDecimal(inValue);
}

SafeTraceStream& operator<<(SafeTraceStream& ioStream, unsigned long long inValue) noexcept {
    return ioStream.AppendDecimal(inValue);
}

}  // namespace velmora::debug
