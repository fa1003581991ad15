// Byte streams over a caller's deque or string.
#include "velmora/filesupport/ContainerByteStream.h"

namespace velmora::filesupport {
namespace {

// The size is asked anew at every byte: the caller may append while the stream reads.
template <class Container>
unsigned char ByteAt(const Container& inBytes, unsigned long long& ioPosition) {
    // CurPos accepts any value, so the position may lie well past the end, not just at it. A throw
    // leaves it where it was, so once the caller has appended enough, the next Get succeeds.
    if (ioPosition >= inBytes.size()) throw eof_error();
    // Container elements may be signed chars; the cast gives bytes from 0x80 up as 128 to 255.
    return static_cast<unsigned char>(inBytes[ioPosition++]);
}

}  // namespace

IDequeByteStream::IDequeByteStream(std::deque<unsigned char>& inBytes) : mBytes(inBytes) {}

IDequeByteStream::~IDequeByteStream() = default;

unsigned char IDequeByteStream::Get() { return ByteAt(mBytes, mPosition); }

// No range check here: a position past the end shows up as eof_error at the next Get.
void IDequeByteStream::CurPos(unsigned long long inPosition) { mPosition = inPosition; }

unsigned long long IDequeByteStream::CurPos() const { return mPosition; }

unsigned long long IDequeByteStream::Length() const { return mBytes.size(); }

ODequeByteStream::ODequeByteStream(std::deque<unsigned char>& ioBytes) : mBytes(ioBytes) {}

ODequeByteStream::~ODequeByteStream() = default;

void ODequeByteStream::Put(unsigned char inByte) { mBytes.push_back(inByte); }

// The position is ignored, since Put can only append.
void ODequeByteStream::CurPos(unsigned long long) {}

// Bytes the container held beforehand count too: starting with 10, three calls of Put give 13.
unsigned long long ODequeByteStream::CurPos() const { return mBytes.size(); }

IStringByteStream::IStringByteStream(std::string& inBytes) : mBytes(inBytes) {}

IStringByteStream::~IStringByteStream() = default;

unsigned char IStringByteStream::Get() { return ByteAt(mBytes, mPosition); }

void IStringByteStream::CurPos(unsigned long long inPosition) { mPosition = inPosition; }

unsigned long long IStringByteStream::CurPos() const { return mPosition; }

unsigned long long IStringByteStream::Length() const { return mBytes.size(); }

OStringByteStream::OStringByteStream(std::string& ioBytes) : mBytes(ioBytes) {}

OStringByteStream::~OStringByteStream() = default;

void OStringByteStream::Put(unsigned char inByte) { mBytes.push_back(static_cast<char>(inByte)); }

// As in the deque stream, moving has no effect and later bytes still go to the end.
void OStringByteStream::CurPos(unsigned long long) {}

unsigned long long OStringByteStream::CurPos() const { return mBytes.size(); }

}  // namespace velmora::filesupport
