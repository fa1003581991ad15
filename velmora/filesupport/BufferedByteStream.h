// velmora/filesupport/BufferedByteStream.h — a block cache in front of another byte stream, for
// reading and for writing.
#pragma once

#include "velmora/Export.h"
#include "velmora/filesupport/ByteStream.h"

#include <cstdint>
#include <memory>

/// Byte-at-a-time reads and writes through these streams cost one call of the wrapped stream
/// per block instead of one per byte. Both keep a position of their own, starting at 0 whatever
/// the wrapped stream's, and set the wrapped stream's position before every block they move, so
/// they never depend on where it stands. Blocks larger than the cache go straight through. The
/// wrapped stream is held by reference, never owned, and must outlive the buffered one; nobody
/// else may use it meanwhile. Both expose their window to the serialisation operators, which
/// take or store the bytes of a value there without a call whenever they fit.
namespace velmora::filesupport {

/// Reads through a window of up to inBufferSize source bytes that starts at a multiple of the
/// alignment. A refill keeps the bytes that the new window shares with the old one, and keeps up
/// to one alignment unit before the position when that still fits, for readers that step back.
class VELMORA_API IBufferedByteStream : public IByteStream {
public:
    /// Allocates the buffer and takes ioSource's Length once, for all bounds checks; reads
    /// nothing yet. The source's length must not change while this stream is used. Throws
    /// byte_stream_exception unless 0 < inAlignment < inBufferSize.
    IBufferedByteStream(IByteStream& ioSource, std::uint32_t inBufferSize, std::uint32_t inAlignment);
    /// Frees the buffer; the source is not touched.
    ~IBufferedByteStream() override;

    /// Throws eof_error at the length; exceptions of the source propagate.
    unsigned char Get() override;
    /// A block larger than the buffer size less the alignment goes straight from the source into
    /// outBuffer and leaves the window as it is. A smaller one that reaches beyond the length
    /// throws eof_error before anything is copied, the position unchanged.
    void ReadBlock(unsigned char* outBuffer, std::uint32_t inCount) override;
    /// A position beyond the length throws eof_error and changes nothing; the length itself is
    /// accepted. The source is not touched.
    void CurPos(unsigned long long inPosition) override;
    unsigned long long CurPos() const override;
    /// The source's Length, asked anew.
    unsigned long long Length() const override;

protected:
    /// Makes the source bytes [inPosition, inPosition + inCount) present in the window;
    /// inPosition is the stream's position and the range lies within the length. Get and
    /// ReadBlock call it only when those bytes are not present. When the source throws part way,
    /// the window is left empty.
    virtual void FillBuffer(unsigned long long inPosition, std::uint32_t inCount);

private:
    unsigned char GetOutsideWindow();
    // The position counts the bytes taken through the exposed window only once Sync adds them;
    // Expose offers the window from the position on, Hide withdraws it.
    void Sync() noexcept;
    void Expose() noexcept;
    void Hide() noexcept;

    IByteStream& mSource;
    unsigned long long mPosition = 0;
    const unsigned char* mInlineOrigin = nullptr;
    std::unique_ptr<unsigned char[]> mBuffer;
    std::uint32_t mBufferSize;
    std::uint32_t mAlignment;
    unsigned long long mWindowStart = 0;
    std::uint32_t mWindowLength = 0;
    unsigned long long mSourceLength;
};

/// Collects one contiguous run of written bytes and writes it with one WriteBlock of the
/// destination. Rewriting inside the run after moving back into it costs no destination call.
/// The destructor writes what is pending but cannot report a failure: call Flush first when the
/// data matters.
class VELMORA_API OBufferedByteStream : public OByteStream {
public:
    /// Allocates the buffer; nothing is pending. inAlignment does not affect writing; it is taken
    /// so that both directions are built alike. Throws byte_stream_exception when inBufferSize is
    /// 0.
    OBufferedByteStream(OByteStream& ioDestination, std::uint32_t inBufferSize, std::uint32_t inAlignment);
    /// Writes what is pending, swallowing every exception, then frees the buffer.
    ~OBufferedByteStream() override;

    /// Flushes first when the byte would not fit the pending run; exceptions of the destination
    /// propagate, the run still pending and the position unchanged.
    void Put(unsigned char inByte) override;
    /// Flushes first when the block would not fit the pending run; a block larger than the
    /// buffer then goes to the destination's WriteBlock whole, at this stream's position.
    void WriteBlock(const unsigned char* inBuffer, std::uint32_t inCount) override;
    /// Flushes first when bytes are pending and inPosition lies outside the run (its end
    /// included in the run); otherwise touches no destination.
    void CurPos(unsigned long long inPosition) override;
    unsigned long long CurPos() const override;
    /// Writes the pending run at its position in the destination and leaves nothing pending;
    /// neither this stream's position nor the destination's is restored. Exceptions of the
    /// destination propagate, the run still pending.
    virtual void Flush();

private:
    void PutOutsideRun(unsigned char inByte);
    // As for the input: Sync adds the bytes stored through the window to the position and the
    // run, Expose offers the buffer's room from the position on while a run is pending.
    void Sync() noexcept;
    void Expose() noexcept;
    void Hide() noexcept;

    OByteStream& mDestination;
    unsigned long long mPosition = 0;
    unsigned char* mInlineOrigin = nullptr;
    std::unique_ptr<unsigned char[]> mBuffer;
    std::uint32_t mBufferSize;
    unsigned long long mWindowStart = 0;
    std::uint32_t mWindowLength = 0;  // 0: nothing pending
};

}  // namespace velmora::filesupport
