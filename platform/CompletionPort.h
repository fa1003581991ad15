// platform/CompletionPort.h — a first-in-first-out queue of pointers that threads post to and
// wait on, the stand-in for an I/O completion port.
#pragma once

#include <memory>
#include <vector>

namespace velmora::platform {

class CompletionPort;

namespace impl {
/// White-box reads for tests.
struct CompletionPortAccess {
    /// The threads asleep in Get on inPort.
    static int Sleepers(const CompletionPort& inPort) noexcept;
};
}  // namespace impl

/// Items are opaque pointers that the port never touches; a null item is a legal packet (an
/// empty wake-up). Any number of threads may post and wait at once, and waiters are never held
/// back. A waiter that finds the port empty looks for a few microseconds before it sleeps (two
/// at a time; the others sleep at once); a post wakes one sleeper, the last to fall asleep, and
/// only when no waiter is looking, so that a steady stream of items passes without wake-ups. At
/// most 65 535 threads may wait at once. No function throws.
class CompletionPort {
public:
    CompletionPort();
    CompletionPort(const CompletionPort&) = delete;
    CompletionPort& operator=(const CompletionPort&) = delete;
    /// The port must be idle: nobody waits on it. Items left in it are dropped untouched (Close
    /// first to get them back).
    ~CompletionPort();

    /// Queues inItem after every item posted before. False, with nothing queued, after Close or
    /// when memory runs out.
    bool Post(void* inItem) noexcept;

    /// Takes the oldest item into outItem; true when one was taken (it may be null). Waits up to
    /// inTimeoutMs milliseconds on a monotonic clock for one to arrive: 0 only looks, a negative
    /// value waits without end. False, with outItem null, on time-out, and at once after Close.
    bool Get(void*& outItem, long inTimeoutMs) noexcept;

    /// Refuses every later post, releases every waiter (their Get answers false) and hands back
    /// the items still queued, oldest first; a later Close hands back nothing.
    std::vector<void*> Close() noexcept;

private:
    friend struct impl::CompletionPortAccess;

    struct State;
    std::unique_ptr<State> mState;
};

}  // namespace velmora::platform
