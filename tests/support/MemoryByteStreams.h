// tests/support/MemoryByteStreams.h — byte streams over memory that log every call they get,
// with failures on demand, and hex text for readable byte comparisons.
#pragma once

#include "velmora/filesupport/ByteStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::testing {

using Bytes = std::vector<unsigned char>;

/// "00 03 61": each byte as two upper-case hex digits, separated by single spaces.
inline std::string Hex(const Bytes& inBytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const unsigned char byte : inBytes) {
        if (!text.empty()) text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

inline Bytes BytesOf(std::string_view inText) { return Bytes(inText.begin(), inText.end()); }

/// Reads a copy of some bytes. Logs "get", "seek N", "read N" and "length" in call order. A
/// position beyond the end is accepted; a read there meets the end. ReadBlock stores the bytes
/// there are before it throws eof_error, as a file does.
class MemoryInput : public filesupport::IByteStream {
public:
    explicit MemoryInput(Bytes inBytes, bool inTellsLength = true)
        : mBytes(std::move(inBytes)), mTellsLength(inTellsLength) {}

    unsigned char Get() override {
        Log("get");
        if (mGetsBeforeFailure >= 0 && mGetsBeforeFailure-- == 0) throw filesupport::io_error();
        if (mPosition >= mBytes.size()) throw filesupport::eof_error();
        return mBytes[mPosition++];
    }
    void ReadBlock(unsigned char* outBuffer, std::uint32_t inCount) override {
        Log("read " + std::to_string(inCount));
        if (mFailingBlocks > 0) {
            --mFailingBlocks;
            throw filesupport::io_error();
        }
        const std::size_t available = mPosition < mBytes.size() ? mBytes.size() - mPosition : 0;
        const std::size_t count = std::min<std::size_t>(inCount, available);
        std::copy_n(mBytes.begin() + static_cast<std::ptrdiff_t>(mPosition), count, outBuffer);
        mPosition += count;
        if (count < inCount) throw filesupport::eof_error();
    }
    void CurPos(unsigned long long inPosition) override {
        Log("seek " + std::to_string(inPosition));
        mPosition = inPosition;
    }
    unsigned long long CurPos() const override { return mPosition; }
    unsigned long long Length() const override {
        Log("length");
        return mTellsLength ? mBytes.size() : 0;
    }

    /// The next inCount ReadBlock calls throw io_error before moving a byte.
    void FailBlocks(int inCount) { mFailingBlocks = inCount; }
    /// The Get after the next inAfter ones throws io_error once, before moving.
    void FailGet(int inAfter) { mGetsBeforeFailure = inAfter; }
    const std::vector<std::string>& Calls() const { return mCalls; }
    void ClearCalls() { mCalls.clear(); }

private:
    void Log(std::string inCall) const { mCalls.push_back(std::move(inCall)); }

    Bytes mBytes;
    bool mTellsLength;
    unsigned long long mPosition = 0;
    int mFailingBlocks = 0;
    int mGetsBeforeFailure = -1;
    mutable std::vector<std::string> mCalls;
};

/// Writes into memory as into a file: at the position, overwriting, extending, and filling a gap
/// with zeros. Logs "put", "seek N" and "write N". Writing beyond inCapacity throws eof_error
/// with the bytes before it written, as a fixed buffer does.
class MemoryOutput : public filesupport::OByteStream {
public:
    explicit MemoryOutput(std::size_t inCapacity = std::numeric_limits<std::size_t>::max())
        : mCapacity(inCapacity) {}

    void Put(unsigned char inByte) override {
        Log("put");
        FailIfDue();
        Store(inByte);
    }
    void WriteBlock(const unsigned char* inBuffer, std::uint32_t inCount) override {
        Log("write " + std::to_string(inCount));
        FailIfDue();
        if (mFailingBlocks > 0) {
            --mFailingBlocks;
            throw filesupport::io_error();
        }
        for (std::uint32_t i = 0; i < inCount; ++i) Store(inBuffer[i]);
    }
    void CurPos(unsigned long long inPosition) override {
        Log("seek " + std::to_string(inPosition));
        mPosition = inPosition;
    }
    unsigned long long CurPos() const override { return mPosition; }

    /// The next inCount WriteBlock calls throw io_error before writing a byte.
    void FailBlocks(int inCount) { mFailingBlocks = inCount; }
    /// The Put or WriteBlock after the next inAfter ones throws io_error once, before writing.
    void FailWrite(int inAfter) { mWritesBeforeFailure = inAfter; }
    const Bytes& Written() const { return mBytes; }
    const std::vector<std::string>& Calls() const { return mCalls; }
    void ClearCalls() { mCalls.clear(); }

private:
    void Log(std::string inCall) { mCalls.push_back(std::move(inCall)); }
    void FailIfDue() {
        if (mWritesBeforeFailure >= 0 && mWritesBeforeFailure-- == 0) throw filesupport::io_error();
    }
    void Store(unsigned char inByte) {
        if (mPosition >= mCapacity) throw filesupport::eof_error();
        if (mPosition >= mBytes.size()) mBytes.resize(mPosition + 1, 0);
        mBytes[mPosition++] = inByte;
    }

    std::size_t mCapacity;
    Bytes mBytes;
    unsigned long long mPosition = 0;
    int mFailingBlocks = 0;
    int mWritesBeforeFailure = -1;
    std::vector<std::string> mCalls;
};

}  // namespace velmora::testing
