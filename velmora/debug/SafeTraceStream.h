// velmora/debug/SafeTraceStream.h — diagnostic text straight to the debugger's output, with no
// heap and no lock.
#pragma once

#include "velmora/Export.h"

#include <cstddef>

namespace velmora::debug {

/// Collects text in a buffer inside the object and writes it to the debugger's output (stderr
/// when a debugger is attached or VELMORA_DEBUG_OUTPUT is neither unset, "" nor "0", nowhere
/// otherwise), bypassing the trace manager and the log file. Text goes out in pieces of 511
/// UTF-16 units while it comes (510 where the 511th would be the first half of a surrogate
/// pair), and the rest when the stream is destroyed; no line end is added. Neither the operators nor the output use the heap
/// or take a lock, so a stream on the stack is safe where allocating is not. A stream belongs to
/// one thread; streams on separate threads need no lock.
class VELMORA_API SafeTraceStream {
public:
    SafeTraceStream() noexcept = default;
    /// Writes what is pending.
    ~SafeTraceStream();

    // A copy would write the pending text twice.
    SafeTraceStream(const SafeTraceStream&) = delete;
    SafeTraceStream& operator=(const SafeTraceStream&) = delete;

private:
    friend SafeTraceStream& operator<<(SafeTraceStream&, const char*) noexcept;
    friend SafeTraceStream& operator<<(SafeTraceStream&, const unsigned short*) noexcept;
    friend SafeTraceStream& operator<<(SafeTraceStream&, int) noexcept;
    friend SafeTraceStream& operator<<(SafeTraceStream&, unsigned long) noexcept;
    friend SafeTraceStream& operator<<(SafeTraceStream&, long long) noexcept;
    friend SafeTraceStream& operator<<(SafeTraceStream&, unsigned long long) noexcept;

    void Append(const unsigned short* inUnits, std::size_t inCount) noexcept;
    void Emit(unsigned int inCount) noexcept;
    template <class Number>
    SafeTraceStream& AppendDecimal(Number inValue) noexcept;

    unsigned short mBuffer[512];
    unsigned int mCount = 0;
};

/// Appends the NUL-terminated UTF-8 inText (null: nothing); a byte that begins no valid sequence
/// becomes U+FFFD.
VELMORA_API SafeTraceStream& operator<<(SafeTraceStream& ioStream, const char* inText) noexcept;

/// Appends the NUL-terminated UTF-16 inText (null: nothing).
VELMORA_API SafeTraceStream& operator<<(SafeTraceStream& ioStream, const unsigned short* inText) noexcept;

/// Append the number in decimal, with a leading "-" when negative and no grouping.
VELMORA_API SafeTraceStream& operator<<(SafeTraceStream& ioStream, int inValue) noexcept;
VELMORA_API SafeTraceStream& operator<<(SafeTraceStream& ioStream, unsigned long inValue) noexcept;
VELMORA_API SafeTraceStream& operator<<(SafeTraceStream& ioStream, long long inValue) noexcept;
VELMORA_API SafeTraceStream& operator<<(SafeTraceStream& ioStream, unsigned long long inValue) noexcept;

}  // namespace velmora::debug
