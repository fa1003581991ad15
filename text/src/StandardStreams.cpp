// The UTF-16 stream buffers, the library's standard streams and SetStreamBuffer.
#include "velmora/utility/StandardStreams.h"

#include "velmora/debug/DebugTrace.h"
#include "velmora/utility/StringUtils.h"
#include "velmora/utility/UTFConversion.h"

#include <cstddef>
#include <cstdio>
#include <ios>
#include <iostream>
#include <new>

namespace velmora::debug {

template <class Unit, class Traits>
UTF16StreamBufferImpl<Unit, Traits>::UTF16StreamBufferImpl() {
    this->setp(mBuffer, mBuffer + kCapacity);
}

template <class Unit, class Traits>
UTF16StreamBufferImpl<Unit, Traits>::~UTF16StreamBufferImpl() = default;

template <class Unit, class Traits>
int UTF16StreamBufferImpl<Unit, Traits>::Flush() {
    return FlushPending(true);
}

template <class Unit, class Traits>
int UTF16StreamBufferImpl<Unit, Traits>::FlushPending(bool inKeepHighSurrogate) {
    const std::ptrdiff_t pending = this->pptr() - mBuffer;
    std::ptrdiff_t count = pending;
    // Written alone, each half of a pair would become a lone surrogate in the UTF-8 output.
    if (inKeepHighSurrogate && count != 0 &&
        utility::UnicodeSurrogate(mBuffer[count - 1]) == utility::kUnicodeSurrogateHigh)
        --count;
    if (count == 0) return 0;
    // The unit after the text (kept back, or the spare one past the put area) lends its place
    // to the NUL while Write runs.
    const Unit next = mBuffer[count];
    mBuffer[count] = 0;
    try {
        Write(mBuffer);
    } catch (...) {
        mBuffer[count] = next;
        throw;
    }
    mBuffer[count] = next;
    this->setp(mBuffer, mBuffer + kCapacity);
    if (count != pending) {
        mBuffer[0] = next;
        this->pbump(1);
    }
    return 0;
}

template <class Unit, class Traits>
void UTF16StreamBufferImpl<Unit, Traits>::FlushAtEnd() noexcept {
    try {
        FlushPending(false);
    } catch (...) {
        // Out of memory while the buffer goes away: its text can only be lost.
    }
}

template <class Unit, class Traits>
typename UTF16StreamBufferImpl<Unit, Traits>::int_type UTF16StreamBufferImpl<Unit, Traits>::overflow(int_type inUnit) {
    Flush();
    if (Traits::eq_int_type(inUnit, Traits::eof())) return int_type(0);
    *this->pptr() = Traits::to_char_type(inUnit);
    this->pbump(1);
    return inUnit;
}

template <class Unit, class Traits>
int UTF16StreamBufferImpl<Unit, Traits>::sync() {
    Flush();
    return 0;
}

template <class Unit, class Traits>
DebugStreamBuffer<Unit, Traits>::DebugStreamBuffer() = default;

template <class Unit, class Traits>
DebugStreamBuffer<Unit, Traits>::~DebugStreamBuffer() {
    this->FlushAtEnd();
}

template <class Unit, class Traits>
void DebugStreamBuffer<Unit, Traits>::Write(const Unit* inText) {
    DebugTrace(reinterpret_cast<const char*>(utility::UTF16to8(inText).c_str()));
}

template <class Unit, class Traits>
UTF16StdOutStreamBuffer<Unit, Traits>::UTF16StdOutStreamBuffer() = default;

template <class Unit, class Traits>
UTF16StdOutStreamBuffer<Unit, Traits>::~UTF16StdOutStreamBuffer() {
    this->FlushAtEnd();
}

template <class Unit, class Traits>
void UTF16StdOutStreamBuffer<Unit, Traits>::Write(const Unit* inText) {
    std::puts(reinterpret_cast<const char*>(utility::UTF16to8(inText).c_str()));
}

template class UTF16StreamBufferImpl<unsigned short>;
template class DebugStreamBuffer<unsigned short>;
template class UTF16StdOutStreamBuffer<unsigned short>;

}  // namespace velmora::debug

namespace velmora::utility {
namespace streams {
namespace {

// Storage that needs no initializer of its own, so the exported references are bound before any
// code runs; the objects are built into it while the library loads.
template <class Object>
union Slot {
    constexpr Slot() noexcept : mNothing() {}
    ~Slot() {}
    char mNothing;
    Object mObject;
};

using DebugBuffer = debug::DebugStreamBuffer<unsigned short>;
using StdOutBuffer = debug::UTF16StdOutStreamBuffer<unsigned short>;

constinit Slot<DebugBuffer> sDebugBuffer;
constinit Slot<UTF16OutputStream> sDebugStream;
constinit Slot<StdOutBuffer> sStdOutBuffer;
constinit Slot<UTF16OutputStream> sStdOutStream;

// Builds the four objects in order and destroys them in reverse; each buffer writes what is
// pending as it goes, and a stream is never flushed on the way.
class StandardStreamObjects {
public:
    StandardStreamObjects() {
        new (&sDebugBuffer.mObject) DebugBuffer();
        new (&sDebugStream.mObject) UTF16OutputStream(&sDebugBuffer.mObject);
        new (&sStdOutBuffer.mObject) StdOutBuffer();
        new (&sStdOutStream.mObject) UTF16OutputStream(&sStdOutBuffer.mObject);
    }
    ~StandardStreamObjects() {
        sStdOutStream.mObject.~UTF16OutputStream();
        sStdOutBuffer.mObject.~StdOutBuffer();
        sDebugStream.mObject.~UTF16OutputStream();
        sDebugBuffer.mObject.~DebugBuffer();
    }
    StandardStreamObjects(const StandardStreamObjects&) = delete;
    StandardStreamObjects& operator=(const StandardStreamObjects&) = delete;
};

const StandardStreamObjects sObjects;

}  // namespace

constinit UTF16OutputStream& Debug = sDebugStream.mObject;
constinit UTF16OutputStream& UTF16Out = sStdOutStream.mObject;
constinit std::istream& In = std::cin;
constinit std::ostream& Out = std::cout;
constinit std::ostream& Log = std::clog;
constinit std::ostream& Err = std::cerr;

}  // namespace streams

namespace {

// Gives ioStream the state of inFresh, a new stream of its kind without a buffer, over
// inBuffer. The stream object itself stays: it may be the run time's own (std::cout) or a
// host's class derived from the stream type, and neither may be destroyed and rebuilt under
// its owner.
template <class Stream, class Buffer>
Buffer* Reset(Stream& ioStream, const Stream& inFresh, Buffer* inBuffer) {
    Buffer* const previous = ioStream.rdbuf();
    ioStream.copyfmt(inFresh);  // format, locale, tie, callbacks, word storage and exception mask
    ioStream.rdbuf(inBuffer);
    ioStream.clear(inBuffer != nullptr ? std::ios_base::goodbit : std::ios_base::badbit);
    return previous;
}

}  // namespace

std::basic_streambuf<unsigned short>* SetStreamBuffer(UTF16OutputStream& ioStream,
                                                      std::basic_streambuf<unsigned short>* inBuffer) {
    const UTF16OutputStream fresh(nullptr);
    return Reset(ioStream, fresh, inBuffer);
}

std::streambuf* SetStreamBuffer(std::ostream& ioStream, std::streambuf* inBuffer) {
    const std::ostream fresh(nullptr);
    return Reset(ioStream, fresh, inBuffer);
}

}  // namespace velmora::utility
