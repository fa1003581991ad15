// velmora/filesupport/ContainerByteStream.h — byte streams over the caller's std::deque of bytes
// or std::string.
#pragma once

#include "velmora/Export.h"
#include "velmora/filesupport/ByteStream.h"

#include <cstddef>
#include <deque>
#include <string>

/// The streams hold the caller's container by reference and never copy it; it must outlive the
/// stream. The inputs read it in place and compare with its size at every byte, so bytes added
/// at the back while it is read are read as well; its front must not change meanwhile. The
/// outputs always append: their position is the container's size, and setting it does nothing.
namespace velmora::filesupport {

/// Reads a deque from its front.
class VELMORA_API IDequeByteStream : public IByteStream {
public:
    explicit IDequeByteStream(std::deque<unsigned char>& inBytes);
    ~IDequeByteStream() override;

    /// Throws eof_error at or beyond the deque's current size.
    unsigned char Get() override;
    /// Any position is accepted; beyond the size the next Get throws eof_error.
    void CurPos(unsigned long long inPosition) override;
    unsigned long long CurPos() const override;
    /// The deque's current size.
    unsigned long long Length() const override;

private:
    std::deque<unsigned char>& mBytes;
    unsigned long long mPosition = 0;
};

/// Appends to a deque.
class VELMORA_API ODequeByteStream : public OByteStream {
public:
    explicit ODequeByteStream(std::deque<unsigned char>& ioBytes);
    ~ODequeByteStream() override;

    /// Appends inByte at the back.
    void Put(unsigned char inByte) override;
    /// Ignored: the next byte goes to the back all the same.
    void CurPos(unsigned long long inPosition) override;
    /// The deque's size.
    unsigned long long CurPos() const override;

private:
    std::deque<unsigned char>& mBytes;
};

/// Reads a string's characters as bytes from its start.
class VELMORA_API IStringByteStream : public IByteStream {
public:
    explicit IStringByteStream(std::string& inBytes);
    ~IStringByteStream() override;

    /// Throws eof_error at or beyond the string's current size.
    unsigned char Get() override;
    /// Any position is accepted; beyond the size the next Get throws eof_error.
    void CurPos(unsigned long long inPosition) override;
    unsigned long long CurPos() const override;
    /// The string's current size.
    unsigned long long Length() const override;

private:
    std::string& mBytes;
    unsigned long long mPosition = 0;
};

/// Appends to a string.
class VELMORA_API OStringByteStream : public OByteStream {
public:
    explicit OStringByteStream(std::string& ioBytes);
    ~OStringByteStream() override;

    /// Appends inByte as a character.
    void Put(unsigned char inByte) override;
    /// Ignored: the next byte goes to the end all the same.
    void CurPos(unsigned long long inPosition) override;
    /// The string's size.
    unsigned long long CurPos() const override;

private:
    std::string& mBytes;
};

}  // namespace velmora::filesupport
