// Thread-exit routines over POSIX thread-specific data, whose destructors glibc runs after the
// thread's thread_local destructors, in rounds while values remain set.
#include "platform/ThreadExit.h"

#include <pthread.h>

#include <type_traits>

namespace velmora::platform {

static_assert(std::is_same_v<pthread_key_t, unsigned int>);

bool ThreadExitSlot::Create(ThreadExitRoutine inRoutine) noexcept {
    pthread_key_t key;
    if (pthread_key_create(&key, inRoutine) != 0) return false;
    mKey = key;
    return true;
}

bool ThreadExitSlot::Arm(void* inValue) noexcept { return pthread_setspecific(mKey, inValue) == 0; }

}  // namespace velmora::platform
