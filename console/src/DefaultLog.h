// console/src/DefaultLog.h — the default trace handler's way into the console log file.
#pragma once

#include "velmora/UTFString.h"

namespace velmora::console::impl {

/// Writes inText with a tick stamp to the log file's instance (made at the first call), under
/// the log's lock, so a Terminate on another thread cannot pull the instance away mid-write.
/// Raises what GetInstance and WriteToLog raise.
void WriteToDefaultLog(const UTF8String& inText);

}  // namespace velmora::console::impl
