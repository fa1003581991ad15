// Deferral through the thread's cancel state; a request that came meanwhile stays pending.
#include "platform/DeferCancellation.h"

#include <pthread.h>

namespace velmora::platform {

DeferCancellation::DeferCancellation() noexcept : mPrevious(PTHREAD_CANCEL_ENABLE) {
    ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &mPrevious);
}

DeferCancellation::~DeferCancellation() { ::pthread_setcancelstate(mPrevious, nullptr); }

}  // namespace velmora::platform
