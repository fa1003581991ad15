// Thread-exit routines over POSIX thread-specific data, whose destructors glibc runs after the
// thread's thread_local destructors, in rounds while values remain set.
#include "platform/base/ThreadExit.h"

#include <pthread.h>

#include <atomic>
#include <type_traits>

namespace velmora::platform {
namespace {

static_assert(std::is_same_v<pthread_key_t, unsigned int>);

// The keys made here, deleted when the library goes: a thread that ends later must not call
// into unloaded code.
constexpr int kMaxSlots = 8;
constinit std::atomic<int> gSlotCount{0};
constinit std::atomic<pthread_key_t> gKeysPlusOne[kMaxSlots] = {};  // 0: none made

__attribute__((destructor)) void GiveBackAtUnload() { impl::GiveBackThreadExitSlots(); }

}  // namespace

namespace impl {
void GiveBackThreadExitSlots() noexcept {
    gSlotCount.store(kMaxSlots);
    for (std::atomic<pthread_key_t>& keyPlusOne : gKeysPlusOne)
        if (const pthread_key_t made = keyPlusOne.exchange(0)) pthread_key_delete(made - 1);
}
}  // namespace impl

bool ThreadExitSlot::Create(ThreadExitRoutine inRoutine) noexcept {
    const int index = gSlotCount.fetch_add(1);
    if (index >= kMaxSlots) return false;
    pthread_key_t key;
    if (pthread_key_create(&key, inRoutine) != 0) return false;
    gKeysPlusOne[index].store(key + 1);
    mKey = key;
    return true;
}

bool ThreadExitSlot::Arm(void* inValue) noexcept { return pthread_setspecific(mKey, inValue) == 0; }

}  // namespace velmora::platform
