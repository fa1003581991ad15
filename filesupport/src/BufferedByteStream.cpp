// The buffered streams: the input window with its aligned refills, the output's pending run.
#include "velmora/filesupport/BufferedByteStream.h"

#include <algorithm>
#include <cstring>

namespace velmora::filesupport {

IBufferedByteStream::IBufferedByteStream(IByteStream& ioSource, std::uint32_t inBufferSize,
                                         std::uint32_t inAlignment)
    : mSource(ioSource), mBufferSize(inBufferSize), mAlignment(inAlignment) {
    // The refill divides by the alignment and needs room for a unit beyond it.
    if (inAlignment == 0 || inAlignment >= inBufferSize)
        throw byte_stream_exception("byte stream: the alignment must be above 0 and below the buffer size");
    mBuffer = std::make_unique<unsigned char[]>(inBufferSize);
    mSourceLength = ioSource.Length();
}

IBufferedByteStream::~IBufferedByteStream() = default;

void IBufferedByteStream::Sync() noexcept {
    mPosition += static_cast<unsigned long long>(mInlineNext - mInlineOrigin);
    mInlineOrigin = mInlineNext;
}

void IBufferedByteStream::Expose() noexcept {
    // Unsigned: a position before the window start is far outside it.
    const unsigned long long offset = mPosition - mWindowStart;
    if (offset >= mWindowLength) return Hide();
    mInlineNext = mInlineOrigin = mBuffer.get() + offset;
    mInlineEnd = mBuffer.get() + mWindowLength;
}

void IBufferedByteStream::Hide() noexcept { mInlineNext = mInlineEnd = mInlineOrigin = nullptr; }

// Kept out of line so that Get's path for a byte in the window stays a few instructions. The
// window is withdrawn before a refill rearranges the buffer, so a source that throws leaves none.
[[gnu::noinline]] unsigned char IBufferedByteStream::GetOutsideWindow() {
    Sync();
    if (mPosition >= mSourceLength) throw eof_error();
    Hide();
    FillBuffer(mPosition, 1);
    const unsigned char byte = mBuffer[mPosition - mWindowStart];
    ++mPosition;
    Expose();
    return byte;
}

unsigned char IBufferedByteStream::Get() {
    // A byte in the window lies before the length, so the end needs no test here.
    if (mInlineNext != mInlineEnd) return *mInlineNext++;
    return GetOutsideWindow();
}

void IBufferedByteStream::ReadBlock(unsigned char* outBuffer, std::uint32_t inCount) {
    Sync();
    Hide();
    if (inCount > mBufferSize - mAlignment) {
        mSource.CurPos(mPosition);
        mSource.ReadBlock(outBuffer, inCount);
        mPosition += inCount;
        Expose();
        return;
    }
    if (mPosition > mSourceLength || inCount > mSourceLength - mPosition) {
        Expose();
        throw eof_error();
    }
    if (inCount != 0) {
        if (mPosition < mWindowStart || mPosition - mWindowStart + inCount > mWindowLength)
            FillBuffer(mPosition, inCount);
        std::memcpy(outBuffer, mBuffer.get() + (mPosition - mWindowStart), inCount);
        mPosition += inCount;
    }
    Expose();
}

void IBufferedByteStream::CurPos(unsigned long long inPosition) {
    Sync();
    if (inPosition > mSourceLength) throw eof_error();
    mPosition = inPosition;
    Expose();
}

unsigned long long IBufferedByteStream::CurPos() const {
    return mPosition + static_cast<unsigned long long>(mInlineNext - mInlineOrigin);
}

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
    if (inBufferSize == 0) throw byte_stream_exception("byte stream: the buffer size must be above 0");
    mBuffer = std::make_unique<unsigned char[]>(inBufferSize);
}

void OBufferedByteStream::Sync() noexcept {
    if (mInlineNext == mInlineOrigin) return;
    mPosition += static_cast<unsigned long long>(mInlineNext - mInlineOrigin);
    mInlineOrigin = mInlineNext;
    mWindowLength = std::max(mWindowLength, static_cast<std::uint32_t>(mPosition - mWindowStart));
}

void OBufferedByteStream::Expose() noexcept {
    // Unsigned: a position before the run start is far outside it.
    const unsigned long long offset = mPosition - mWindowStart;
    if (mWindowLength == 0 || offset >= mBufferSize) return Hide();
    mInlineNext = mInlineOrigin = mBuffer.get() + offset;
    mInlineEnd = mBuffer.get() + mBufferSize;
}

void OBufferedByteStream::Hide() noexcept { mInlineNext = mInlineEnd = mInlineOrigin = nullptr; }

OBufferedByteStream::~OBufferedByteStream() {
    try {
        Flush();
    } catch (...) {
        // A destructor cannot report; callers that must know call Flush themselves.
    }
}

// Kept out of line so that Put's path into a pending run stays a few instructions. Inside the
// buffer the byte overwrites the run or extends it by one; beyond it the run is written first.
[[gnu::noinline]] void OBufferedByteStream::PutOutsideRun(unsigned char inByte) {
    Sync();
    const unsigned long long offset = mPosition - mWindowStart;
    if (mWindowLength != 0 && offset < mBufferSize) {
        mBuffer[offset] = inByte;
        ++mPosition;
        if (offset >= mWindowLength) mWindowLength = static_cast<std::uint32_t>(offset + 1);
    } else {
        if (mWindowLength != 0) Flush();
        mWindowStart = mPosition;
        mBuffer[0] = inByte;
        ++mPosition;
        mWindowLength = 1;
    }
    Expose();
}

void OBufferedByteStream::Put(unsigned char inByte) {
    if (mInlineNext != mInlineEnd) {
        *mInlineNext++ = inByte;
        return;
    }
    PutOutsideRun(inByte);
}

void OBufferedByteStream::WriteBlock(const unsigned char* inBuffer, std::uint32_t inCount) {
    // Nothing to do, and inBuffer may be null.
    if (inCount == 0) return;
    Sync();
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
    Expose();
}

void OBufferedByteStream::CurPos(unsigned long long inPosition) {
    Sync();
    if (mWindowLength != 0 && (inPosition < mWindowStart || inPosition - mWindowStart > mWindowLength))
        Flush();
    mPosition = inPosition;
    Expose();
}

unsigned long long OBufferedByteStream::CurPos() const {
    return mPosition + static_cast<unsigned long long>(mInlineNext - mInlineOrigin);
}

void OBufferedByteStream::Flush() {
    Sync();
    if (mWindowLength == 0) return;
    mDestination.CurPos(mWindowStart);
    mDestination.WriteBlock(mBuffer.get(), mWindowLength);
    mWindowLength = 0;
    Hide();
}

}  // namespace velmora::filesupport
