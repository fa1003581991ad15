// The block converters for CPUs with AVX2; built with its target flags, reached only after the
// dispatcher has seen the CPU support it.
#include "text/src/UTFKernels.h"
#include "text/src/UTFVectorKernels.h"

namespace velmora::utility::impl {

const UTFKernels kAVX2Kernels = {&DecodeBlocks, &MeasureBlocks, &EncodeBlocks};

}  // namespace velmora::utility::impl
