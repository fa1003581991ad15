// velmora/filesupport/ByteStream.h — the input and output byte-stream interfaces, their
// exceptions, and the big-endian serialisation operators over them.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmora::filesupport::impl {
struct ByteStreamWindow;
struct StreamFailure;
}  // namespace velmora::filesupport::impl

/// Byte streams read and write raw bytes at 64-bit positions. Concrete streams adapt memory,
/// other streams or files; they are not thread-safe, one thread uses a stream at a time. Streams
/// that wrap another stream hold it by reference and never own it.
///
/// The operators >> and << serialise values in one fixed format, the same on every host:
/// integers big-endian at their width (1, 2, 4 or 8 bytes, whatever the host calls them), bool
/// as one byte, strings as a 16-bit big-endian count followed by the bytes or the big-endian
/// UTF-16 units, floating-point values as text in the classic locale. They take the bytes of a
/// value straight from the window that a buffered stream exposes when they fit, and otherwise use
/// Get and Put, one virtual call per byte; so put a buffered stream in front of a file.
namespace velmora::filesupport {

/// Every failure of a byte stream; thrown by value, caught by reference. Raised by itself for an
/// operation a stream does not support, a value the format cannot carry and a stream built with
/// sizes it cannot work with. what() says in a short English text what failed; copies share
/// their text, so copying never throws.
class VELMORA_API byte_stream_exception : public std::exception {
public:
    /// what() is a general text for an operation the stream does not support.
    byte_stream_exception() noexcept;
    /// inWhat becomes what(); it must stay valid for the life of the exception (a static text)
    /// and is not copied.
    explicit byte_stream_exception(const char* inWhat) noexcept;
    ~byte_stream_exception() override;

    const char* what() const noexcept override;

protected:
    /// A failure on the file at inPath: what() is "could not <inOperation> '<path>': <the OS's
    /// text for inErrorNumber>".
    byte_stream_exception(const UTF16String& inPath, const char* inOperation, int inErrorNumber);

    const impl::StreamFailure* Failure() const noexcept { return mFailure.get(); }

private:
    const char* mWhat;
    std::shared_ptr<const impl::StreamFailure> mFailure;  // null unless built with a path
};

/// A read at or past the end of the data, or a position beyond it where a stream refuses one.
class VELMORA_API eof_error : public byte_stream_exception {
public:
    eof_error() noexcept;
    ~eof_error() override;
};

/// A failed platform read, write, seek, size query or open. Those of the platform file streams
/// name the file and carry the OS's error number.
class VELMORA_API io_error : public byte_stream_exception {
public:
    /// Without a file: what() is a general text.
    io_error() noexcept;
    /// The failure of inOperation (a verb: "open", "read", "write") on the file at inPath with
    /// the OS's error number inErrorNumber (errno on Linux).
    io_error(const UTF16String& inPath, const char* inOperation, int inErrorNumber);
    ~io_error() override;

    /// The file's path; empty when none was given.
    const UTF16String& GetPath() const noexcept;
    /// The OS's error number; 0 when none was given.
    int GetErrorNumber() const noexcept;
};

/// What every stream has: user slots addressed by index and callbacks run at destruction, as in
/// std::ios_base. Not copyable.
class VELMORA_API ByteStream_base {
public:
    /// What a callback is told; a stream raises only erase_event, from its destructor.
    enum event { erase_event = 0 };
    /// Called as (erase_event, the stream, the value it was registered with); must not throw.
    using event_callback = void (*)(event, ByteStream_base&, int);

    ByteStream_base(const ByteStream_base&) = delete;
    ByteStream_base& operator=(const ByteStream_base&) = delete;

    /// Runs every registered callback in registration order. This is the base-most destructor,
    /// so the concrete stream is gone by then; only the slots are still meaningful.
    virtual ~ByteStream_base();

    /// A new slot index, 0 at the first call, one more at each call. Thread-safe.
    static int xalloc() noexcept;

    /// The long slot inIndex, 0 when new; the slots grow to inIndex + 1 as needed, and the
    /// reference stays valid until they grow again. A negative index is a contract violation:
    /// reported as the fatal input-contract error (105/25), then std::out_of_range.
    long& iword(int inIndex);
    /// The pointer slot inIndex, null when new; otherwise as iword.
    void*& pword(int inIndex);

    /// Appends inFunction with inUserValue; the same function may be registered several times.
    void register_callback(event_callback inFunction, int inUserValue);

protected:
    ByteStream_base() = default;

private:
    std::vector<long> mLongSlots;
    std::vector<void*> mPointerSlots;
    std::vector<std::pair<event_callback, int>> mCallbacks;
};

/// An input stream. Positions and lengths are byte offsets from the start of its data.
class VELMORA_API IByteStream : public ByteStream_base {
public:
    IByteStream() = default;
    ~IByteStream() override;

    /// The next byte; the position advances by one. Throws eof_error at the end.
    virtual unsigned char Get() = 0;
    /// Fills the first inCount bytes of outBuffer. By default inCount Gets, each byte stored as it
    /// comes, so a failure leaves the bytes before it in outBuffer.
    virtual void ReadBlock(unsigned char* outBuffer, std::uint32_t inCount);
    /// Moves the position; each stream says which positions it accepts.
    virtual void CurPos(unsigned long long inPosition) = 0;
    /// The position of the next byte read.
    virtual unsigned long long CurPos() const = 0;
    /// The total length in bytes; 0 when the stream cannot tell (the default).
    virtual unsigned long long Length() const;

protected:
    /// The next bytes Get would return, which the serialisation operators may take without a
    /// call: taking a byte means moving mInlineNext past it, and the stream must count it as
    /// read. Both null unless the stream exposes such a window.
    const unsigned char* mInlineNext = nullptr;
    const unsigned char* mInlineEnd = nullptr;

private:
    friend struct impl::ByteStreamWindow;
};

/// An output stream.
class VELMORA_API OByteStream : public ByteStream_base {
public:
    OByteStream() = default;
    ~OByteStream() override;

    /// Writes one byte; the position advances by one.
    virtual void Put(unsigned char inByte) = 0;
    /// Writes the first inCount bytes of inBuffer; by default one Put per byte, in order.
    virtual void WriteBlock(const unsigned char* inBuffer, std::uint32_t inCount);
    /// Moves the position; each stream says which positions it accepts.
    virtual void CurPos(unsigned long long inPosition) = 0;
    /// The position of the next byte written.
    virtual unsigned long long CurPos() const = 0;

protected:
    /// Room where the next bytes Put would write may be stored without a call, in the same
    /// manner as IByteStream's window: storing a byte means moving mInlineNext past it.
    unsigned char* mInlineNext = nullptr;
    unsigned char* mInlineEnd = nullptr;

private:
    friend struct impl::ByteStreamWindow;
};

namespace impl {

/// What the serialisation operators use of a stream: the window it exposes, reached without a
/// virtual call. Each function moves whole bytes and the cursor past them, nothing else.
struct ByteStreamWindow {
    /// Takes all inCount bytes when the window holds them, else nothing; returns whether it did.
    static bool Take(IByteStream& ioIn, unsigned char* outBytes, std::size_t inCount) noexcept {
        const unsigned char* const next = ioIn.mInlineNext;
        if (static_cast<std::size_t>(ioIn.mInlineEnd - next) < inCount) return false;
        std::memcpy(outBytes, next, inCount);
        ioIn.mInlineNext = next + inCount;
        return true;
    }
    /// Stores all inCount bytes when the window has room for them, else nothing.
    static bool Give(OByteStream& ioOut, const unsigned char* inBytes, std::size_t inCount) noexcept {
        // The cursor is moved from the copy read before the bytes are stored, since they might
        // alias it: a loop of values then carries it from one to the next in a register.
        unsigned char* const next = ioOut.mInlineNext;
        if (static_cast<std::size_t>(ioOut.mInlineEnd - next) < inCount) return false;
        std::memcpy(next, inBytes, inCount);
        ioOut.mInlineNext = next + inCount;
        return true;
    }
    /// Takes as many of inCount bytes as the window holds and returns how many.
    static std::size_t TakeSome(IByteStream& ioIn, unsigned char* outBytes, std::size_t inCount) noexcept {
        const std::size_t count =
            std::min(static_cast<std::size_t>(ioIn.mInlineEnd - ioIn.mInlineNext), inCount);
        if (count != 0) std::memcpy(outBytes, ioIn.mInlineNext, count);
        ioIn.mInlineNext += count;
        return count;
    }
    /// Stores as many of inCount bytes as the window has room for and returns how many.
    static std::size_t GiveSome(OByteStream& ioOut, const unsigned char* inBytes,
                                std::size_t inCount) noexcept {
        const std::size_t count =
            std::min(static_cast<std::size_t>(ioOut.mInlineEnd - ioOut.mInlineNext), inCount);
        if (count != 0) std::memcpy(ioOut.mInlineNext, inBytes, count);
        ioOut.mInlineNext += count;
        return count;
    }
};

// The value's bytes, most significant first, as one word: built with shifts a byte at a time,
// they would reach memory as separate stores that a wide load cannot forward.
template <class Bits>
Bits ToBigEndian(Bits inBits) noexcept {
    if constexpr (sizeof(Bits) == 1 || std::endian::native == std::endian::big) {
        return inBits;
    } else if constexpr (sizeof(Bits) == 2) {
        return __builtin_bswap16(inBits);
    } else if constexpr (sizeof(Bits) == 4) {
        return __builtin_bswap32(inBits);
    } else {
        return __builtin_bswap64(inBits);
    }
}

// One Put per byte, so that a stream that fails part way has every byte before the failure,
// whatever it does with blocks. Out of line, so that a loop of values keeps only the window's
// few instructions.
template <class Bits>
[[gnu::noinline]] void PutEachByte(OByteStream& ioOut, Bits inWire) {
    unsigned char bytes[sizeof(Bits)];
    std::memcpy(bytes, &inWire, sizeof(Bits));
    for (const unsigned char byte : bytes) ioOut.Put(byte);
}

// Inline, so that a loop of values makes no call per value. All bytes go into the window at once
// when they fit; otherwise one Put per byte.
template <class T>
OByteStream& PutBigEndian(OByteStream& ioOut, T inValue) {
    const auto wire = ToBigEndian(static_cast<std::make_unsigned_t<T>>(inValue));
    if (!ByteStreamWindow::Give(ioOut, reinterpret_cast<const unsigned char*>(&wire), sizeof(T)))
        PutEachByte(ioOut, wire);
    return ioOut;
}

// Taken whole from the window, or one Get per byte with the target holding the bytes read so far
// after each, so a failure part way leaves them.
template <class T>
IByteStream& GetBigEndian(IByteStream& ioIn, T& outValue) {
    using Bits = std::make_unsigned_t<T>;
    Bits wire;
    if (ByteStreamWindow::Take(ioIn, reinterpret_cast<unsigned char*>(&wire), sizeof(T))) {
        outValue = static_cast<T>(ToBigEndian(wire));
        return ioIn;
    }
    Bits bits = ioIn.Get();
    outValue = static_cast<T>(bits);
    for (std::size_t i = 1; i < sizeof(T); ++i) {
        bits = static_cast<Bits>(bits << 8 | ioIn.Get());
        outValue = static_cast<T>(bits);
    }
    return ioIn;
}

}  // namespace impl

// ---- Serialisation. Each reader assembles its value in the target as the bytes arrive, so a
// read that fails part way (eof_error, io_error) leaves the target partly updated.

/// One byte, 0 or 1; any non-zero byte reads as true.
VELMORA_API OByteStream& operator<<(OByteStream& ioOut, const bool& inValue);
VELMORA_API IByteStream& operator>>(IByteStream& ioIn, bool& outValue);

/// One byte of the value's bits.
VELMORA_API OByteStream& operator<<(OByteStream& ioOut, const char& inValue);
VELMORA_API OByteStream& operator<<(OByteStream& ioOut, const std::int8_t& inValue);
VELMORA_API OByteStream& operator<<(OByteStream& ioOut, const std::uint8_t& inValue);
VELMORA_API IByteStream& operator>>(IByteStream& ioIn, char& outValue);
VELMORA_API IByteStream& operator>>(IByteStream& ioIn, std::int8_t& outValue);
VELMORA_API IByteStream& operator>>(IByteStream& ioIn, std::uint8_t& outValue);

/// Two bytes, most significant first; signed values in two's complement.
inline OByteStream& operator<<(OByteStream& ioOut, const std::int16_t& inValue) {
    return impl::PutBigEndian(ioOut, inValue);
}
inline OByteStream& operator<<(OByteStream& ioOut, const std::uint16_t& inValue) {
    return impl::PutBigEndian(ioOut, inValue);
}
inline IByteStream& operator>>(IByteStream& ioIn, std::int16_t& outValue) {
    return impl::GetBigEndian(ioIn, outValue);
}
inline IByteStream& operator>>(IByteStream& ioIn, std::uint16_t& outValue) {
    return impl::GetBigEndian(ioIn, outValue);
}

/// Four bytes, most significant first.
inline OByteStream& operator<<(OByteStream& ioOut, const std::int32_t& inValue) {
    return impl::PutBigEndian(ioOut, inValue);
}
inline OByteStream& operator<<(OByteStream& ioOut, const std::uint32_t& inValue) {
    return impl::PutBigEndian(ioOut, inValue);
}
inline IByteStream& operator>>(IByteStream& ioIn, std::int32_t& outValue) {
    return impl::GetBigEndian(ioIn, outValue);
}
inline IByteStream& operator>>(IByteStream& ioIn, std::uint32_t& outValue) {
    return impl::GetBigEndian(ioIn, outValue);
}

/// Eight bytes, most significant first; a 64-bit long takes these too.
inline OByteStream& operator<<(OByteStream& ioOut, const std::int64_t& inValue) {
    return impl::PutBigEndian(ioOut, inValue);
}
inline OByteStream& operator<<(OByteStream& ioOut, const std::uint64_t& inValue) {
    return impl::PutBigEndian(ioOut, inValue);
}
inline OByteStream& operator<<(OByteStream& ioOut, const long long& inValue) {
    return impl::PutBigEndian(ioOut, inValue);
}
inline OByteStream& operator<<(OByteStream& ioOut, const unsigned long long& inValue) {
    return impl::PutBigEndian(ioOut, inValue);
}
inline IByteStream& operator>>(IByteStream& ioIn, std::int64_t& outValue) {
    return impl::GetBigEndian(ioIn, outValue);
}
inline IByteStream& operator>>(IByteStream& ioIn, std::uint64_t& outValue) {
    return impl::GetBigEndian(ioIn, outValue);
}
inline IByteStream& operator>>(IByteStream& ioIn, long long& outValue) {
    return impl::GetBigEndian(ioIn, outValue);
}
inline IByteStream& operator>>(IByteStream& ioIn, unsigned long long& outValue) {
    return impl::GetBigEndian(ioIn, outValue);
}

/// A 16-bit count, then the bytes. A string longer than 65,535 bytes throws
/// byte_stream_exception before anything is written. Reading clears the target first and
/// appends the bytes one by one.
VELMORA_API OByteStream& operator<<(OByteStream& ioOut, const std::string& inValue);
VELMORA_API IByteStream& operator>>(IByteStream& ioIn, std::string& outValue);

/// A 16-bit count of code units, then each unit high byte first; at most 65,535 units, as for
/// std::string.
VELMORA_API OByteStream& operator<<(OByteStream& ioOut, const UTF16String& inValue);
VELMORA_API IByteStream& operator>>(IByteStream& ioIn, UTF16String& outValue);

/// The value as text in the std::string form: general notation with up to 36 significant
/// digits, in the classic locale whatever the global one ("0.5", never "0,5"). Reading parses that text
/// the same way; text that does not parse, or a value out of range, leaves the target unchanged
/// and raises nothing. Infinities and NaN are written as the standard library spells them and
/// do not read back.
VELMORA_API OByteStream& operator<<(OByteStream& ioOut, const float& inValue);
VELMORA_API OByteStream& operator<<(OByteStream& ioOut, const double& inValue);
VELMORA_API OByteStream& operator<<(OByteStream& ioOut, const long double& inValue);
VELMORA_API IByteStream& operator>>(IByteStream& ioIn, float& outValue);
VELMORA_API IByteStream& operator>>(IByteStream& ioIn, double& outValue);
VELMORA_API IByteStream& operator>>(IByteStream& ioIn, long double& outValue);

/// A pointer would otherwise be written as a bool; write a std::string instead.
template <class T>
OByteStream& operator<<(OByteStream& ioOut, const T* inPointer) = delete;

/// Copies ioIn from its current position into ioOut, one byte at a time, and returns ioOut.
/// With a known Length n it copies exactly n bytes, so an input not at its start throws eof_error
/// after the bytes that were there; with Length 0 it copies until eof_error, which ends the copy
/// quietly. Other exceptions propagate, with the bytes before them written.
VELMORA_API OByteStream& operator<<(OByteStream& ioOut, IByteStream& ioIn);

}  // namespace velmora::filesupport
