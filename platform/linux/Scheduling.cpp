// Thread priorities as scheduling policy and nice values; the processor count from the affinity.
#include "platform/Scheduling.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace velmora::platform {

void SetCurrentThreadPriority(int inLevel) noexcept {
    const pid_t self = gettid();
    sched_param param{};
    if (inLevel == kPriorityIdle) {
        sched_setscheduler(self, SCHED_IDLE, &param);
        return;
    }
    int nice = 0;
    switch (inLevel) {
        case -2:
            nice = 10;
            break;
        case -1:
            nice = 5;
            break;
        case 1:
            nice = -5;
            break;
        case 2:
            nice = -10;
            break;
        default:
            break;
    }
    // A thread inherits its creator's policy, which may be the idle one.
    if (sched_getscheduler(self) == SCHED_IDLE) sched_setscheduler(self, SCHED_OTHER, &param);
    // With PRIO_PROCESS a thread id names that thread alone. EPERM (raising without privilege)
    // is ignored, as every failure is.
    setpriority(PRIO_PROCESS, static_cast<id_t>(self), nice);
}

int ProcessorCount() noexcept {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

}  // namespace velmora::platform
