// velmora/threads/CallOnce.h — runs a function once per flag, however many threads ask.
#pragma once

#include "velmora/Export.h"

namespace velmora::threads {

/// Calls inFunction unless ioFlag says it has already run, then sets ioFlag from 0 to 1. The
/// flag belongs to the caller, starts at 0 and is changed by no one else; callers with the same
/// flag that arrive while the function runs wait until it has returned. When it throws, ioFlag
/// stays 0, the exception passes on (a Boost.Thread refusal reported through the error funnel
/// first), and the next call tries again. Safe from any number of threads; a function that
/// calls CallOnce with its own flag waits for ever.
VELMORA_API void CallOnce(void (*inFunction)(), long& ioFlag);

}  // namespace velmora::threads
