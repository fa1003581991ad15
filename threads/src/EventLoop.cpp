// The calling thread's message queue, as a host's own event loop sees it.
#include "velmora/threads/EventLoop.h"

#include "platform/MessageQueue.h"

namespace velmora::threads {

int GetCurrentThreadMessageFd() noexcept { return platform::WakeFd(); }

bool ProcessCurrentThreadMessages() noexcept { return platform::PumpPendingMessages(); }

}  // namespace velmora::threads
