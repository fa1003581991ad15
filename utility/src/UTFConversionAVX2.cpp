// The block converters for CPUs with AVX2; built with its target flags, reached only after the
// dispatcher has seen the CPU support it.
#include "utility/src/UTFKernels.h"
#include "utility/src/UTFVectorKernels.h"

namespace velmora::utility::impl {

const UTFKernels kAVX2Kernels = {&DecodeBlocks, &MeasureBlocks, &EncodeBlocks};

}  // namespace velmora::utility::impl
