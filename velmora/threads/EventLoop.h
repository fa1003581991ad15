// velmora/threads/EventLoop.h — what a host's own event loop (GLib, Qt, epoll) needs to serve
// the event-loop adaptors of its thread.
#pragma once

#include "velmora/Export.h"

namespace velmora::threads {

/// A file descriptor that polls readable while work for the calling thread's adaptors waits;
/// add it to the thread's own loop and call ProcessCurrentThreadMessages when it is readable.
/// The thread's message queue is made at the first call and owns the descriptor, which stays
/// the same until the thread ends; never close it. -1 when the queue cannot be made.
VELMORA_API int GetCurrentThreadMessageFd() noexcept;

/// Runs, on the calling thread, everything that waits for it now (the adaptors' functions
/// among it) without waiting for more. False when it met a quit message and stopped there.
VELMORA_API bool ProcessCurrentThreadMessages() noexcept;

}  // namespace velmora::threads
