// Stands in for the contract dialog's trace in test programs that need an allocator no static
// initialiser has touched: the real trace links the trace manager and with it the file layer,
// whose constants are built, from the allocator, while the program loads. Listed among a
// program's own sources, it is linked before the library's archive is searched.
#include "debug/src/MessageTrace.h"

namespace velmora::debug::impl {

void TraceMessageDialogText(const char* /*inText*/) noexcept {}

}  // namespace velmora::debug::impl
