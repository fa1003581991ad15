// The block converters for every x86-64 CPU.
#include "text/src/UTFKernels.h"
#include "text/src/UTFVectorKernels.h"

namespace velmora::utility::impl {

const UTFKernels kSSE2Kernels = {&DecodeBlocks, &MeasureBlocks, &EncodeBlocks};

}  // namespace velmora::utility::impl
