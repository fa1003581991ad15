// The buffered streams: the input window with its aligned refills, the output's pending run.
#include "velmora/filesupport/BufferedByteStream.h"

#include <algorithm>
#include <cstring>

namespace velmora::filesupport {

IBufferedByteStream::IBufferedByteStream(IByteStream& ioSource, std::uint32_t inBufferSize,
                                         std::uint32_t inAlignment)
    : mSource(ioSource), mBufferSize(inBufferSize), mAlignment(inAlignment) {
    // The refill divides by the alignment and needs room for a unit beyond it.
    if (inAlignment == 0 || inAlignment >= inBufferSize) throw byte_stream_exception();
    mBuffer = std::make_unique<unsigned char[]>(inBufferSize);
    mSourceLength = ioSource.Length();
}

IBufferedByteStream::~IBufferedByteStream() = default;

// Kept out of line so that Get's path for a byte in the window stays a few instructions.
[[gnu::noinline]] unsigned char IBufferedByteStream::GetOutsideWindow() {
    if (mPosition >= mSourceLength) throw eof_error();
    FillBuffer(mPosition, 1);
    const unsigned char byte = mBuffer[mPosition - mWindowStart];
    ++mPosition;
    return byte;
}

unsigned char IBufferedByteStream::Get() {
    // Unsigned: a position before the window start is far outside it. A byte in the window lies
    // before the length, so the end needs no test here.
    const unsigned long long offset = mPosition - mWindowStart;
    if (offset >= mWindowLength) return GetOutsideWindow();
    ++mPosition;
    return mBuffer[offset];
}

void IBufferedByteStream::ReadBlock(unsigned char* outBuffer, std::uint32_t inCount) {
    if (inCount > mBufferSize - mAlignment) {
        mSource.CurPos(mPosition);
        mSource.ReadBlock(outBuffer, inCount);
        mPosition += inCount;
        return;
    }
    if (mPosition > mSourceLength || inCount > mSourceLength - mPosition) throw eof_error();
    if (inCount == 0) return;
    if (mPosition < mWindowStart || mPosition - mWindowStart + inCount > mWindowLength)
        FillBuffer(mPosition, inCount);
    std::memcpy(outBuffer, mBuffer.get() + (mPosition - mWindowStart), inCount);
    mPosition += inCount;
}

void IBufferedByteStream::CurPos(unsigned long long inPosition) {
    if (inPosition > mSourceLength) throw eof_error();
    mPosition = inPosition;
}

unsigned long long IBufferedByteStream::CurPos() const { return mPosition; }

unsigned long long IBufferedByteStream::Length() const { return mSource.Length(); }

void IBufferedByteStream::FillBuffer(unsigned long long inPosition, std::uint32_t inCount) {
    const unsigned long long oldStart = mWindowStart;
    const std::uint32_t oldLength = mWindowLength;
    if (inPosition >= oldStart && inPosition - oldStart + inCount <= oldLength) return;

    unsigned long long start = inPosition - inPosition % mAlignment;
    // One unit earlier when the range still fits, so a reader stepping back finds its bytes.
    if (inPosition + inCount - start < mBufferSize - mAlignment && start > mAlignment) start -= mAlignment;
    const auto length =
        static_cast<std::uint32_t>(std::min<unsigned long long>(mSourceLength - start, mBufferSize));
    unsigned char* const buffer = mBuffer.get();

    // Empty until the refill is complete: a source that throws part way must not leave moved
    // bytes under the old description.
    mWindowLength = 0;
    if (oldLength != 0 && oldStart <= start && start < oldStart + oldLength) {
        // The new window starts inside the old one: keep its tail, read what follows it.
        const auto kept = static_cast<std::uint32_t>(oldStart + oldLength - start);
        std::memmove(buffer, buffer + (start - oldStart), kept);
        mSource.CurPos(start + kept);
        mSource.ReadBlock(buffer + kept, length - kept);
    } else if (oldLength != 0 && start < oldStart && oldStart <= start + length) {
        // The new window ends inside the old one. Every window ends at the smaller of its start
        // plus the buffer size and the fixed source length, so the old window reaches at least
        // as far as the new one: its head is kept, the front is read.
        const auto kept = static_cast<std::uint32_t>(start + length - oldStart);
        const auto front = static_cast<std::uint32_t>(oldStart - start);
        std::memmove(buffer + front, buffer, kept);
        mSource.CurPos(start);
        mSource.ReadBlock(buffer, front);
    } else {
        mSource.CurPos(start);
        mSource.ReadBlock(buffer, length);
    }
    mWindowStart = start;
    mWindowLength = length;
}

OBufferedByteStream::OBufferedByteStream(OByteStream& ioDestination, std::uint32_t inBufferSize,
                                         std::uint32_t /*inAlignment*/)
    : mDestination(ioDestination), mBufferSize(inBufferSize) {
    if (inBufferSize == 0) throw byte_stream_exception();
    mBuffer = std::make_unique<unsigned char[]>(inBufferSize);
}

OBufferedByteStream::~OBufferedByteStream() {
    try {
        Flush();
    } catch (...) {
        // A destructor cannot report; callers that must know call Flush themselves.
    }
}

// Kept out of line so that Put's path into a pending run stays a few instructions.
[[gnu::noinline]] void OBufferedByteStream::PutOutsideRun(unsigned char inByte) {
    if (mWindowLength != 0) Flush();
    mWindowStart = mPosition;
    mBuffer[0] = inByte;
    ++mPosition;
    mWindowLength = 1;
}

void OBufferedByteStream::Put(unsigned char inByte) {
    // Unsigned: a position before the run start is far outside it. Inside the buffer the byte
    // overwrites the run or extends it by one. The members are read before the byte is stored,
    // which could alias them as far as the compiler knows.
    const unsigned long long position = mPosition;
    const std::uint32_t length = mWindowLength;
    const unsigned long long offset = position - mWindowStart;
    if (length == 0 || offset >= mBufferSize) return PutOutsideRun(inByte);
    mBuffer[offset] = inByte;
    mPosition = position + 1;
    if (offset >= length) mWindowLength = static_cast<std::uint32_t>(offset + 1);
}

void OBufferedByteStream::WriteBlock(const unsigned char* inBuffer, std::uint32_t inCount) {
    // Nothing to do, and inBuffer may be null.
    if (inCount == 0) return;
    if (mWindowLength != 0 && mPosition - mWindowStart + inCount > mBufferSize) Flush();
    if (inCount > mBufferSize) {
        mDestination.CurPos(mPosition);
        mDestination.WriteBlock(inBuffer, inCount);
        mPosition += inCount;
        return;
    }
    if (mWindowLength == 0) mWindowStart = mPosition;
    std::memcpy(mBuffer.get() + (mPosition - mWindowStart), inBuffer, inCount);
    mPosition += inCount;
    mWindowLength = std::max(mWindowLength, static_cast<std::uint32_t>(mPosition - mWindowStart));
}

void OBufferedByteStream::CurPos(unsigned long long inPosition) {
    if (mWindowLength != 0 && (inPosition < mWindowStart || inPosition - mWindowStart > mWindowLength))
        Flush();
    mPosition = inPosition;
}

unsigned long long OBufferedByteStream::CurPos() const { return mPosition; }

void OBufferedByteStream::Flush() {
    if (mWindowLength == 0) return;
    mDestination.CurPos(mWindowStart);
    mDestination.WriteBlock(mBuffer.get(), mWindowLength);
    mWindowLength = 0;
}

}  // namespace velmora::filesupport
