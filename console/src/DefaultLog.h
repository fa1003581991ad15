// console/src/DefaultLog.h — the default trace handler's way into the console log file.
#pragma once

#include <string_view>

namespace velmora::console::impl {

/// Writes the bytes of inText with a tick stamp to the log file's instance (made at the first
/// call) and returns once they reached the OS: queued, and written under the log's lock by this
/// thread or by another one, together with whatever other threads queued meanwhile, so that a
/// Terminate on another thread cannot pull the instance away mid-write. Raises what GetInstance
/// and writing the batch raised.
void WriteToDefaultLog(std::string_view inText);

}  // namespace velmora::console::impl
