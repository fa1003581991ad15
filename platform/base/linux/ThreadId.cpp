// The calling thread's kernel id, asked of the kernel once per thread.
#include "platform/base/ThreadId.h"

#include <pthread.h>
#include <unistd.h>

namespace velmora::platform {
namespace {

// 0 until the thread first asks.
thread_local std::uint32_t tThreadId = 0;

// A forked child's only thread is a copy of the forking one, kept id included, under a new id.
void ForgetInChild() noexcept { tThreadId = 0; }

std::uint32_t AskKernel() noexcept {
    // Registered before any id is kept; without it no id may be kept at all.
    static const bool S_forgetsInChild = ::pthread_atfork(nullptr, nullptr, &ForgetInChild) == 0;
    const auto id = static_cast<std::uint32_t>(::gettid());
    if (S_forgetsInChild) tThreadId = id;
    return id;
}

}  // namespace

std::uint32_t CurrentThreadId() noexcept {
    const std::uint32_t id = tThreadId;
    return id != 0 ? id : AskKernel();
}

}  // namespace velmora::platform
