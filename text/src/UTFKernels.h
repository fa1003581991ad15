// text/src/UTFKernels.h — the block converters of one instruction set, as the dispatcher sees them.
#pragma once

#include <cstddef>

namespace velmora::utility::impl {

/// The vector block loops of one instruction set. Each converts whole blocks from its cursors
/// while it can and stops at the first block it leaves to the exact converters; the cursors say
/// how far it came.
struct UTFKernels {
    /// Decodes blocks of legal UTF-8 from a character boundary; the bytes from inOrigin to the
    /// cursor are readable and were decoded.
    void (*mDecodeBlocks)(const unsigned char* inOrigin, const unsigned char*& ioSource,
                          const unsigned char* inSourceEnd, unsigned short*& ioTarget,
                          const unsigned short* inTargetEnd) noexcept;
    /// Counts the UTF-8 bytes of blocks without a NUL unit; inEnd[0] must be readable.
    std::size_t (*mMeasureBlocks)(const unsigned short*& ioText, const unsigned short* inEnd) noexcept;
    /// Encodes blocks into a target measured for them; inEnd[0] must be readable.
    /// The units from inOrigin to the cursor are readable and were encoded.
    void (*mEncodeBlocks)(const unsigned short* inOrigin, const unsigned short*& ioText,
                          const unsigned short* inEnd, unsigned char*& ioTarget,
                          const unsigned char* inTargetEnd) noexcept;
};

#if defined(__x86_64__)
extern const UTFKernels kSSE2Kernels;
extern const UTFKernels kAVX2Kernels;
#endif

}  // namespace velmora::utility::impl
