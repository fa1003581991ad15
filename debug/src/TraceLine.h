// debug/src/TraceLine.h — the text of one trace message as the library's callers hand it to Trace.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::debug::impl {

/// "<" the calling thread's id "> <" inCategory "> <" inVolume "> " inText, ended by CR LF,
/// numbers in plain decimal whatever the global locale.
std::string FormatTraceLine(std::string_view inCategory, std::int32_t inVolume, std::string_view inText);

/// Traces inText as that line when the trace manager lets inCategory through at inVolume.
/// Raises what the trace manager and the master handler raise.
void TraceLineIfEnabled(std::string_view inCategory, std::int32_t inVolume, std::string_view inText);

}  // namespace velmora::debug::impl
