// velmora/filesupport/StdByteStream.h — byte streams over the caller's std::istream and
// std::ostream.
#pragma once

#include "velmora/Export.h"
#include "velmora/filesupport/ByteStream.h"

#include <istream>
#include <ostream>

/// The streams hold the standard stream by reference and never own it; it must outlive the
/// byte stream. They report nothing of their own beyond the end of the input: the standard
/// stream's state bits say what failed, and exceptions the caller enabled on it pass through.
/// Positions are the standard stream's own, widened to 64 bits.
namespace velmora::filesupport {

/// Reads a std::istream byte by byte.
class VELMORA_API IStdByteStream : public IByteStream {
public:
    explicit IStdByteStream(std::istream& ioStream);
    ~IStdByteStream() override;

    /// The next byte from get(). At the end of the stream throws eof_error, leaving the stream
    /// in its failed state as get() does.
    unsigned char Get() override;
    /// Seeks to inPosition from the start (seekg).
    void CurPos(unsigned long long inPosition) override;
    /// tellg(), so 2^64 - 1 while the stream cannot tell its position.
    unsigned long long CurPos() const override;
    /// Seeks to the end to learn the length, then back. 0 when the stream cannot tell its
    /// position (a pipe, a failed stream): such a stream is not touched.
    unsigned long long Length() const override;

private:
    std::istream& mStream;
};

/// Writes to a std::ostream byte by byte.
class VELMORA_API OStdByteStream : public OByteStream {
public:
    explicit OStdByteStream(std::ostream& ioStream);
    ~OStdByteStream() override;

    /// put(inByte).
    void Put(unsigned char inByte) override;
    /// Seeks to inPosition from the start (seekp).
    void CurPos(unsigned long long inPosition) override;
    /// tellp(), so 2^64 - 1 while the stream cannot tell its position.
    unsigned long long CurPos() const override;

private:
    std::ostream& mStream;
};

}  // namespace velmora::filesupport
