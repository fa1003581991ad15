// velmora/utility/StandardStreams.h — the UTF-16 stream buffers, the library's standard streams
// and the way to point an output stream at another buffer.
#pragma once

#include "velmora/Export.h"
#include "velmora/TextStreams.h"

#include <istream>
#include <ostream>
#include <streambuf>
#include <string>

namespace velmora::debug {

/// A stream buffer of 16-bit units that gathers up to 255 units in the object itself and hands
/// each gathered text, NUL-terminated, to Write: when a unit arrives at a full buffer, and at
/// each flush of its stream. Writing a unit allocates nothing. A surrogate pair is never split
/// between two Writes: a high surrogate that would end one waits for the next (only the final
/// Write, at destruction, may end with one). Every unit is kept, U+FFFF included. Has no get
/// area. Not thread-safe: callers serialise their writes.
template <class Unit, class Traits = std::char_traits<Unit>>
class VELMORA_API UTF16StreamBufferImpl : public std::basic_streambuf<Unit, Traits> {
public:
    using int_type = typename Traits::int_type;

    UTF16StreamBufferImpl();
    ~UTF16StreamBufferImpl() override;

    UTF16StreamBufferImpl(const UTF16StreamBufferImpl&) = delete;
    UTF16StreamBufferImpl& operator=(const UTF16StreamBufferImpl&) = delete;

    /// Hands the pending units, if any, to Write and empties the buffer; returns 0. Nothing
    /// pending, nothing written. On std::bad_alloc from Write the units stay pending.
    int Flush();

protected:
    /// Flushes, then keeps inUnit as the first pending unit unless it is end-of-file; never fails.
    int_type overflow(int_type inUnit) override;
    /// Flushes; returns 0.
    int sync() override;

    /// Receives one gathered text, NUL-terminated, valid only during the call.
    virtual void Write(const Unit* inText) = 0;

    /// Hands everything pending to Write, a trailing high surrogate too; for the destructors of
    /// the concrete buffers, which are the last to see their Write. Never throws.
    void FlushAtEnd() noexcept;

private:
    static constexpr int kCapacity = 255;

    int FlushPending(bool inKeepHighSurrogate);

    // One unit beyond the put area, so that the text can be NUL-terminated in place. Zeroed,
    // so that saving and restoring the unit behind a full area never reads an unset value.
    Unit mBuffer[kCapacity + 1] = {};
};

/// The buffer of the debug stream: each gathered text goes, as UTF-8, to DebugTrace, which drops
/// it. Destroying the buffer writes what is pending.
template <class Unit, class Traits = std::char_traits<Unit>>
class VELMORA_API DebugStreamBuffer : public UTF16StreamBufferImpl<Unit, Traits> {
public:
    DebugStreamBuffer();
    ~DebugStreamBuffer() override;

protected:
    void Write(const Unit* inText) override;
};

/// The buffer of the UTF-16 standard output: each gathered text goes, as UTF-8 and followed by
/// one line feed, to the process's standard output (C stdio, puts). Destroying the buffer writes
/// what is pending.
template <class Unit, class Traits = std::char_traits<Unit>>
class VELMORA_API UTF16StdOutStreamBuffer : public UTF16StreamBufferImpl<Unit, Traits> {
public:
    UTF16StdOutStreamBuffer();
    ~UTF16StdOutStreamBuffer() override;

protected:
    void Write(const Unit* inText) override;
};

extern template class UTF16StreamBufferImpl<unsigned short>;
extern template class DebugStreamBuffer<unsigned short>;
extern template class UTF16StdOutStreamBuffer<unsigned short>;

}  // namespace velmora::debug

/// The library's standard streams, valid from the moment the library is loaded until it is
/// unloaded. At unload pending text of UTF16Out is printed; pending text of Debug is dropped.
/// No code of the library writes to them. Like any stream, none is thread-safe.
namespace velmora::utility::streams {

/// Drops what is written to it (through DebugTrace) and stays good.
VELMORA_API extern UTF16OutputStream& Debug;
/// The process's standard output, as UTF-8: each flush, and every 255 units, ends in a line feed.
VELMORA_API extern UTF16OutputStream& UTF16Out;
/// std::cin.
VELMORA_API extern std::istream& In;
/// std::cout.
VELMORA_API extern std::ostream& Out;
/// std::clog.
VELMORA_API extern std::ostream& Log;
/// std::cerr.
VELMORA_API extern std::ostream& Err;

}  // namespace velmora::utility::streams

namespace velmora::utility {

/// Makes ioStream write to inBuffer (null leaves it bad) and returns the buffer it used before,
/// which is neither flushed nor destroyed and stays its owner's. The stream is set back to the
/// state of a new UTF16OutputStream: good (bad without a buffer), default format, the global
/// locale with the unit facets, no tied stream, no exceptions; its format, locale, callbacks and
/// word storage are lost. Must not run while another thread uses the stream.
VELMORA_API std::basic_streambuf<unsigned short>* SetStreamBuffer(UTF16OutputStream& ioStream,
                                                                  std::basic_streambuf<unsigned short>* inBuffer);

/// The same for a byte output stream, for instance std::cout (which every user of it in the
/// process then shares): it is set back to the state of a new std::ostream over inBuffer.
VELMORA_API std::streambuf* SetStreamBuffer(std::ostream& ioStream, std::streambuf* inBuffer);

}  // namespace velmora::utility
