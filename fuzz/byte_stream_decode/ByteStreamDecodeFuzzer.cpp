// Decodes arbitrary bytes as a run of serialised values twice: through a buffered stream of a
// shape the input picks, and straight from memory. Both must agree value for value and meet the
// end at the same place. What decodes must encode back to the bytes it came from; bool and
// floating-point text, which have several spellings, must at least be stable after one round.
// Every floating-point value whose bits the input's first bytes give reads back as itself.
#include "velmora/filesupport/BufferedByteStream.h"
#include "velmora/filesupport/ByteStream.h"

#include "fuzz/FuzzCheck.h"
#include "tests/support/MemoryByteStreams.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace {

using namespace velmora;
using filesupport::IByteStream;
using testing::Bytes;
using testing::MemoryInput;
using testing::MemoryOutput;
using velmora::fuzz::Check;

constexpr int kKinds = 11;  // ten value types and a seek

// Reads one value from ioIn into outValue; false when the stream ended inside it.
template <class T>
bool TryRead(IByteStream& ioIn, T& outValue) {
    try {
        ioIn >> outValue;
        return true;
    } catch (const filesupport::eof_error&) {
        return false;
    }
}

// NaN equals NaN here; a written NaN keeps no payload.
template <class T>
bool Same(const T& inLeft, const T& inRight) {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(inLeft)) return std::isnan(inRight) && std::signbit(inLeft) == std::signbit(inRight);
        return inLeft == inRight && std::signbit(inLeft) == std::signbit(inRight);
    } else {
        return inLeft == inRight;
    }
}

template <class T>
Bytes Encoded(const T& inValue) {
    MemoryOutput out;
    out << inValue;
    return out.Written();
}

// Decodes one T from both streams; on success checks the bytes it came from.
template <class T>
bool Step(IByteStream& ioBuffered, IByteStream& ioPlain, const Bytes& inContent) {
    const unsigned long long before = ioPlain.CurPos();
    T fromBuffered{};
    T fromPlain{};
    const bool complete = TryRead(ioBuffered, fromBuffered);
    Check(TryRead(ioPlain, fromPlain) == complete);
    Check(Same(fromBuffered, fromPlain));
    Check(ioBuffered.CurPos() == ioPlain.CurPos());
    if (!complete) return false;

    const Bytes again = Encoded(fromPlain);
    if constexpr (std::is_floating_point_v<T>) {
        MemoryInput reread(again);
        T back{};
        reread >> back;
        Check(Same(back, fromPlain));
    } else if constexpr (std::is_same_v<T, bool>) {
        Check(again == Bytes{static_cast<unsigned char>(fromPlain ? 1 : 0)});
    } else {
        Check(again == Bytes(inContent.begin() + static_cast<std::ptrdiff_t>(before),
                             inContent.begin() + static_cast<std::ptrdiff_t>(ioPlain.CurPos())));
    }
    return true;
}

template <class T>
T FromBits(const std::uint8_t* inData, std::size_t inSize) {
    T value{};
    std::memcpy(&value, inData, std::min(inSize, sizeof(T)));
    return value;
}

template <class T>
void CheckReadsBackAsWritten(T inValue) {
    MemoryInput in(Encoded(inValue));
    T back{};
    in >> back;
    Check(Same(back, inValue));
}

static_assert(std::numeric_limits<long double>::digits == 64, "x87 extended long double");

void CheckValuesReadBack(const std::uint8_t* inData, std::size_t inSize) {
    CheckReadsBackAsWritten(FromBits<float>(inData, inSize));
    CheckReadsBackAsWritten(FromBits<double>(inData, inSize));
    // x87 extended values carry their integer bit; patterns that disagree with the exponent are
    // not numbers the hardware produces, so it is set as a real value would have it.
    unsigned char extended[sizeof(long double)] = {};
    std::memcpy(extended, inData, std::min<std::size_t>(inSize, 10));
    const bool denormal = (extended[8] | (extended[9] & 0x7F)) == 0;
    extended[7] = static_cast<unsigned char>(denormal ? extended[7] & 0x7F : extended[7] | 0x80);
    CheckReadsBackAsWritten(FromBits<long double>(extended, sizeof extended));
}

void Seek(IByteStream& ioBuffered, IByteStream& ioPlain, unsigned long long inTarget, std::size_t inLength) {
    if (inTarget > inLength) {
        try {
            ioBuffered.CurPos(inTarget);
            Check(false);
        } catch (const filesupport::eof_error&) {
        }
        return;
    }
    ioBuffered.CurPos(inTarget);
    ioPlain.CurPos(inTarget);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3 || size > velmora::fuzz::kMaxInput) return 0;
    CheckValuesReadBack(data, size);
    const std::uint32_t bufferSize = 2 + data[0] % 64;
    const std::uint32_t alignment = 1 + data[1] % (bufferSize - 1);
    const std::size_t opCount = data[2] % 32;
    if (size < 3 + opCount) return 0;
    const std::uint8_t* const ops = data + 3;
    const Bytes content(data + 3 + opCount, data + size);

    MemoryInput source(content);
    filesupport::IBufferedByteStream buffered(source, bufferSize, alignment);
    MemoryInput plain(content);
    bool going = true;
    for (std::size_t i = 0; i < opCount && going; ++i) {
        // clang-format off
        switch (ops[i] % kKinds) {
            case 0: going = Step<bool>(buffered, plain, content); break;
            case 1: going = Step<char>(buffered, plain, content); break;
            case 2: going = Step<std::int16_t>(buffered, plain, content); break;
            case 3: going = Step<std::uint32_t>(buffered, plain, content); break;
            case 4: going = Step<long long>(buffered, plain, content); break;
            case 5: going = Step<std::string>(buffered, plain, content); break;
            case 6: going = Step<UTF16String>(buffered, plain, content); break;
            case 7: going = Step<float>(buffered, plain, content); break;
            case 8: going = Step<double>(buffered, plain, content); break;
            case 9: going = Step<long double>(buffered, plain, content); break;
            default: Seek(buffered, plain, ops[i] / kKinds % (content.size() + 2), content.size()); break;
        }
        // clang-format on
    }
    return 0;
}
