// examples/host/Host.h — the example host as a function, so that tests can run it in-process.
#pragma once

#include <iosfwd>

namespace velmora::example {

/// What main does with the program's arguments, reading console lines from ioIn and writing to
/// ioOut and ioErr; returns the exit status.
int RunHost(int argc, const char* const* argv, std::istream& ioIn, std::ostream& ioOut, std::ostream& ioErr);

}  // namespace velmora::example
