// platform/Process.h — the process's own command line, and ending the process at once.
#pragma once

#include "velmora/UTFString.h"

#include <string_view>

namespace velmora::platform {

/// The command line the process was started with: its arguments, each decoded as a native name
/// (FromNativePath), separated by one space. Empty when it cannot be read. Thread-safe; only
/// std::bad_alloc leaves it.
UTF16String ProcessCommandLine();

/// Ends the process at once with exit status inStatus (its low 8 bits), running no exit
/// handler or destructor and flushing no stdio buffer. Thread-safe.
[[noreturn]] void TerminateCurrentProcess(int inStatus) noexcept;

namespace impl {
/// The command line of the NUL-separated arguments in inArguments (the form of
/// /proc/<pid>/cmdline; a last NUL is optional).
UTF16String CommandLineFromArguments(std::string_view inArguments);
}  // namespace impl

}  // namespace velmora::platform
