// platform/DeferCancellation.h — holds back a cancellation of the calling thread for a scope.
#pragma once

namespace velmora::platform {

/// While one lives, a request to cancel the calling thread waits, to be acted on at its first
/// cancellation point after the outermost one ends: for work that other threads wait on, which
/// a thread unwound part-way would leave undone. Nests. Never fails; the calling thread only.
class DeferCancellation {
public:
    DeferCancellation() noexcept;
    ~DeferCancellation();
    DeferCancellation(const DeferCancellation&) = delete;
    DeferCancellation& operator=(const DeferCancellation&) = delete;

private:
    int mPrevious;
};

}  // namespace velmora::platform
