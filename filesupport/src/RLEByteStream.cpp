// PackBits coding over byte streams.
#include "velmora/filesupport/RLEByteStream.h"

namespace velmora::filesupport {
namespace {

constexpr unsigned char kSkippedHeader = 0x80;  // -128

constexpr char kNoPosition[] = "byte stream: a run-length stream has no position";

// The header byte as the signed 8-bit value it stands for.
int SignedHeader(unsigned char inByte) { return inByte < 0x80 ? inByte : inByte - 0x100; }

}  // namespace

ORLEByteStream::ORLEByteStream(OByteStream& ioDestination) : mDestination(ioDestination) {}

ORLEByteStream::~ORLEByteStream() = default;

void ORLEByteStream::Put(unsigned char inByte) {
    // A full packet is still pending only when the destination threw while taking it.
    if (mCount == kMaxPacket) WritePacket();
    if (mCount == 0) {
        mPending[0] = inByte;
        mCount = 1;
        mRun = true;
        return;
    }
    if (mRun) {
        if (inByte == mPending[0]) {
            ++mCount;
        } else if (mCount == 1) {
            mRun = false;
            mPending[mCount++] = inByte;
        } else {
            WritePacket();
            mPending[0] = inByte;
            mCount = 1;
        }
    } else if (mCount > 2 && inByte == mPending[mCount - 1] && inByte == mPending[mCount - 2]) {
        // The last two literals and this byte become a run of three.
        mCount -= 2;
        try {
            WritePacket();
        } catch (...) {
            mCount += 2;
            throw;
        }
        mPending[0] = inByte;
        mCount = 3;
        mRun = true;
    } else {
        mPending[mCount++] = inByte;
    }
    if (mCount == kMaxPacket) WritePacket();
}

void ORLEByteStream::CurPos(unsigned long long) { throw byte_stream_exception(kNoPosition); }

unsigned long long ORLEByteStream::CurPos() const { throw byte_stream_exception(kNoPosition); }

void ORLEByteStream::Flush() {
    if (mCount > 0) WritePacket();
}

void ORLEByteStream::WritePacket() {
    // A header with no data would make a reader take the next packet's header as data.
    if (mCount == 0) return;
    if (mRun && mCount > 1) {
        mDestination.Put(static_cast<unsigned char>(1 - mCount));
        mDestination.WriteBlock(mPending, 1);
    } else {
        mDestination.Put(static_cast<unsigned char>(mCount - 1));
        mDestination.WriteBlock(mPending, static_cast<std::uint32_t>(mCount));
    }
    mCount = 0;
}

IRLEByteStream::IRLEByteStream(IByteStream& ioSource) : mSource(ioSource) {}

IRLEByteStream::~IRLEByteStream() = default;

unsigned char IRLEByteStream::Get() {
    if (mLiteralCount == 0 && mRepeatCount == 0) {
        unsigned char header = 0;
        do {
            header = mSource.Get();
        } while (header == kSkippedHeader);
        const int value = SignedHeader(header);
        if (value < 0) {
            // Read before counting, so a source that fails here leaves no stale repeats behind.
            mRepeatByte = mSource.Get();
            mRepeatCount = 1 - value;
        } else {
            mLiteralCount = value + 1;
        }
    }
    if (mLiteralCount > 0) {
        const unsigned char byte = mSource.Get();
        --mLiteralCount;
        return byte;
    }
    --mRepeatCount;
    return mRepeatByte;
}

void IRLEByteStream::CurPos(unsigned long long) { throw byte_stream_exception(kNoPosition); }

unsigned long long IRLEByteStream::CurPos() const { throw byte_stream_exception(kNoPosition); }

unsigned long long IRLEByteStream::Length() const { return 0; }

}  // namespace velmora::filesupport
