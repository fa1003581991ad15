// PackBits coding over byte streams.
#include "velmora/filesupport/RLEByteStream.h"

#include <utility>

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
    unsigned char* const pending = mPacket + 1;
    if (mCount == 0) {
        pending[0] = inByte;
        mCount = 1;
        mRun = true;
        return;
    }
    if (mRun) {
        if (inByte == pending[0]) {
            ++mCount;
        } else if (mCount == 1) {
            mRun = false;
            pending[mCount++] = inByte;
        } else {
            WritePacket();
            pending[0] = inByte;
            mCount = 1;
        }
    } else if (mCount > 2 && inByte == pending[mCount - 1] && inByte == pending[mCount - 2]) {
        // The last two literals and this byte become a run of three.
        mCount -= 2;
        try {
            WritePacket();
        } catch (...) {
            mCount += 2;
            throw;
        }
        pending[0] = inByte;
        mCount = 3;
        mRun = true;
    } else {
        pending[mCount++] = inByte;
    }
    if (mCount == kMaxPacket) {
        try {
            WritePacket();
        } catch (...) {
            --mCount;  // inByte was not taken, so putting it again goes on as before
            throw;
        }
    }
}

void ORLEByteStream::CurPos(unsigned long long) { throw byte_stream_exception(kNoPosition); }

unsigned long long ORLEByteStream::CurPos() const { throw byte_stream_exception(kNoPosition); }

void ORLEByteStream::Flush() {
    if (mCount > 0) WritePacket();
}

void ORLEByteStream::WritePacket() {
    // A header with no data would make a reader take the next packet's header as data.
    if (mCount == 0) return;
    // Header and data leave in one block: a destination that refuses it has taken no header
    // that a second attempt would repeat.
    const bool run = mRun && mCount > 1;
    mPacket[0] = static_cast<unsigned char>(run ? 1 - mCount : mCount - 1);
    mDestination.WriteBlock(mPacket, static_cast<std::uint32_t>(run ? 2 : mCount + 1));
    mCount = 0;
}

IRLEByteStream::IRLEByteStream(IByteStream& ioSource) : mSource(ioSource) {}

IRLEByteStream::~IRLEByteStream() = default;

unsigned char IRLEByteStream::Get() {
    if (mLiteralCount == 0 && mRepeatCount == 0 && mUnreadRun == 0) {
        unsigned char header = 0;
        do {
            header = mSource.Get();
        } while (header == kSkippedHeader);
        const int value = SignedHeader(header);
        if (value < 0) {
            mUnreadRun = 1 - value;
        } else {
            mLiteralCount = value + 1;
        }
    }
    if (mUnreadRun > 0) {
        // Kept apart until its byte is read, so a source that fails here loses no header.
        mRepeatByte = mSource.Get();
        mRepeatCount = std::exchange(mUnreadRun, 0);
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
