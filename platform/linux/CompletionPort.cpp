// The completion port: a FIFO of segments with one short lock for posters and one for takers,
// and waiters that look for a few microseconds before they sleep, woken one at a time, the last
// to fall asleep first.
#include "platform/CompletionPort.h"

#include "platform/CpuRelax.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <optional>
#include <utility>

namespace velmora::platform {

namespace {

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

// How long a waiter that found nothing keeps looking before it sleeps: long enough to catch the
// next item of a steady stream without a wake-up, short enough that an idle port costs nothing.
constexpr std::chrono::microseconds kLookFor{10};
// Waiters beyond these sleep at once: more would only burn processors and fight over each item.
constexpr std::uint32_t kMostLookers = 2;

// The futex word is the atomic's own storage.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);
std::uint32_t* FutexWord(std::atomic<std::uint32_t>& inWord) noexcept {
    return reinterpret_cast<std::uint32_t*>(&inWord);
}

// Sleeps while inWord holds inExpected, until a wake, a signal or inDeadline (steady_clock is
// CLOCK_MONOTONIC, the clock of an absolute FUTEX_WAIT_BITSET). Callers check why it returned.
void FutexWait(std::atomic<std::uint32_t>& inWord, std::uint32_t inExpected,
               const Deadline& inDeadline) noexcept {
    timespec until{};
    timespec* limit = nullptr;
    if (inDeadline) {
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(inDeadline->time_since_epoch()).count();
        until.tv_sec = static_cast<time_t>(ns / 1000000000);
        until.tv_nsec = static_cast<long>(ns % 1000000000);
        limit = &until;
    }
    syscall(SYS_futex, FutexWord(inWord), FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG, inExpected, limit, nullptr,
            FUTEX_BITSET_MATCH_ANY);
}

void FutexWakeOne(std::atomic<std::uint32_t>& inWord) noexcept {
    syscall(SYS_futex, FutexWord(inWord), FUTEX_WAKE | FUTEX_PRIVATE_FLAG, 1, nullptr, nullptr, 0);
}

// Guards the few instructions that move one item. A waiter spins a little and then sleeps:
// waiters that went on spinning or yielding would only fight over the lock's cache line with the
// holder, and a holder of idle priority among busy threads could go a long time without a
// processor.
class ShortLock {
public:
    bool TryLock() noexcept {
        std::uint32_t free = kFree;
        return mWord.load(std::memory_order_relaxed) == kFree &&
               mWord.compare_exchange_strong(free, kHeld, std::memory_order_acquire);
    }
    void Lock() noexcept {
        for (int tries = 0; tries < 16; ++tries) {
            if (TryLock()) return;
            CpuRelax();
        }
        while (mWord.exchange(kHeldWithSleepers, std::memory_order_acquire) != kFree)
            FutexWait(mWord, kHeldWithSleepers, std::nullopt);
    }
    void Unlock() noexcept {
        if (mWord.exchange(kFree, std::memory_order_release) == kHeldWithSleepers) FutexWakeOne(mWord);
    }

private:
    static constexpr std::uint32_t kFree = 0;
    static constexpr std::uint32_t kHeld = 1;
    static constexpr std::uint32_t kHeldWithSleepers = 2;

    std::atomic<std::uint32_t> mWord{kFree};
};

bool Passed(const Deadline& inDeadline) noexcept { return inDeadline && Clock::now() >= *inDeadline; }

// 255 items and the link make a segment of 2 KiB.
constexpr std::size_t kSlots = 255;

struct Segment {
    void* mSlots[kSlots];
    Segment* mNext;
};

// A sleeping Get, on its own stack.
struct Sleeper {
    std::atomic<std::uint32_t> mWoken{0};
    Sleeper* mBelow = nullptr;
};

// The port's word: the threads looking for an item (16 bits), the sleepers (16 bits) and the
// items posted so far (32 bits, counting round). A post and a waiter's change of heart are
// changes of one word, so each sees the other without a fence, and a post learns whom to wake
// from its own change.
constexpr std::uint64_t kLooker = 1;
constexpr std::uint64_t kSleeper = std::uint64_t{1} << 16;
constexpr std::uint64_t kPost = std::uint64_t{1} << 32;

std::uint32_t LookersIn(std::uint64_t inWord) noexcept { return static_cast<std::uint32_t>(inWord & 0xFFFF); }
std::uint32_t SleepersIn(std::uint64_t inWord) noexcept {
    return static_cast<std::uint32_t>((inWord >> 16) & 0xFFFF);
}
std::uint32_t PostedIn(std::uint64_t inWord) noexcept { return static_cast<std::uint32_t>(inWord >> 32); }

}  // namespace

// Posters and takers each keep to their own cache lines; they meet at mWord, whose count of posts
// a taker compares with mTaken before it takes the lock.
struct CompletionPort::State {
    State() : mTail(new Segment{{}, nullptr}), mHead(mTail) {}
    ~State() {
        for (Segment* segment = mHead; segment != nullptr;) delete std::exchange(segment, segment->mNext);
        delete mSpare.load();
    }

    // Whether items posted up to inWord, a value of mWord, may still wait.
    bool HoldsItemsOf(std::uint64_t inWord) noexcept {
        return PostedIn(inWord) != mTaken.load() && !mClosed.load();
    }

    // Takes the oldest item under mHeadLock; the segment it finished, if any, in outDone.
    void* TakeLocked(Segment*& outDone) noexcept {
        if (mHeadIndex == kSlots) {
            // The poster linked the next segment before it published the item that waits in it.
            outDone = mHead;
            mHead = mHead->mNext;
            mHeadIndex = 0;
        }
        void* const item = mHead->mSlots[mHeadIndex++];
        mTaken.store(mTaken.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        return item;
    }

    void Recycle(Segment* inDone) noexcept {
        if (inDone != nullptr) delete mSpare.exchange(inDone, std::memory_order_acq_rel);
    }

    // Takes the oldest item if there is one; with inMayWait false it gives up when another taker
    // holds the lock.
    bool Take(void*& outItem, bool inMayWait) noexcept {
        if (mClosed.load(std::memory_order_acquire)) return false;
        if (PostedIn(mWord.load(std::memory_order_acquire)) == mTaken.load(std::memory_order_relaxed))
            return false;
        if (inMayWait) {
            mHeadLock.Lock();
        } else if (!mHeadLock.TryLock()) {
            return false;
        }
        bool taken = false;
        Segment* done = nullptr;
        // Closed: Close has taken every written slot, also those whose posts count them later.
        if (!mClosed.load(std::memory_order_relaxed) &&
            PostedIn(mWord.load(std::memory_order_acquire)) != mTaken.load(std::memory_order_relaxed)) {
            outItem = TakeLocked(done);
            taken = true;
        }
        mHeadLock.Unlock();
        Recycle(done);
        return taken;
    }

    // Wakes the sleeper on top, unless someone is looking already: that one finds the item, or
    // passes the wake on when it stops looking.
    void WakeOne() noexcept {
        Sleeper* woken = nullptr;
        {
            const std::lock_guard<std::mutex> lock(mSleepMutex);
            if (mSleepers == nullptr || LookersIn(mWord.load()) != 0) return;
            woken = mSleepers;
            mSleepers = woken->mBelow;
            // Counted as looking from now on, so that the next post wakes nobody else.
            mWord.fetch_add(kLooker - kSleeper);
            woken->mWoken.store(1, std::memory_order_release);
        }
        // The sleeper may already have left and its word gone with its stack: a wake of a word
        // that nobody waits on does nothing, and a sleeper whose word is unchanged sleeps again.
        FutexWakeOne(woken->mWoken);
    }

    void StopLooking() noexcept {
        // A post that came while this thread was about to stop saw it looking and woke nobody.
        const std::uint64_t word = mWord.fetch_sub(kLooker);
        if (LookersIn(word) == 1 && HoldsItemsOf(word)) WakeOne();
    }

    // Looks for an item until kLookFor has passed without a post, or until inDeadline, or until
    // the port closes. Items that others take keep it looking: a stream that goes on finds a
    // looker at each post.
    bool LookFor(void*& outItem, const Deadline& inDeadline) noexcept {
        std::uint32_t posted = PostedIn(mWord.load(std::memory_order_relaxed));
        Clock::time_point until{};
        for (unsigned round = 0;; ++round) {
            if (Take(outItem, false)) return true;
            if (mClosed.load(std::memory_order_relaxed)) return false;
            CpuRelax();
            if (round % 32 != 0) continue;
            const Clock::time_point now = Clock::now();
            const std::uint32_t postedNow = PostedIn(mWord.load(std::memory_order_relaxed));
            if (round == 0 || postedNow != posted) {
                posted = postedNow;
                until = now + kLookFor;
                if (inDeadline && *inDeadline < until) until = *inDeadline;
            }
            if (now >= until) return false;
        }
    }

    // mWord as it was when inSleeper joined the sleepers.
    std::uint64_t FallAsleep(Sleeper& ioSleeper) noexcept {
        const std::lock_guard<std::mutex> lock(mSleepMutex);
        ioSleeper.mBelow = mSleepers;
        mSleepers = &ioSleeper;
        return mWord.fetch_add(kSleeper - kLooker);
    }

    // Takes inSleeper off the stack with inChange to mWord; false when a waker took it
    // off first (and counted it as looking).
    bool LeaveSleep(Sleeper& inSleeper, std::uint64_t inChange) noexcept {
        const std::lock_guard<std::mutex> lock(mSleepMutex);
        if (inSleeper.mWoken.load(std::memory_order_relaxed) != 0) return false;
        Sleeper** link = &mSleepers;
        while (*link != &inSleeper) link = &(*link)->mBelow;
        *link = inSleeper.mBelow;
        mWord.fetch_add(inChange);
        return true;
    }

    alignas(64) ShortLock mTailLock;
    Segment* mTail;
    std::size_t mTailIndex = 0;
    // Raised by kPost once the item's slot is written.
    alignas(64) std::atomic<std::uint64_t> mWord{0};

    alignas(64) ShortLock mHeadLock;
    Segment* mHead;
    std::size_t mHeadIndex = 0;
    std::atomic<std::uint32_t> mTaken{0};  // written under mHeadLock; counts round as posts do

    alignas(64) std::mutex mSleepMutex;  // guards mSleepers; taken only on the way to sleep and to wake
    Sleeper* mSleepers = nullptr;        // the last to fall asleep on top

    alignas(64) std::atomic<bool> mClosed{false};
    // A segment the takers have emptied, kept for the posters' next one.
    std::atomic<Segment*> mSpare{nullptr};
};

CompletionPort::CompletionPort() : mState(std::make_unique<State>()) {}

CompletionPort::~CompletionPort() = default;

bool CompletionPort::Post(void* inItem) noexcept {
    State& state = *mState;
    state.mTailLock.Lock();
    if (state.mClosed.load(std::memory_order_relaxed)) {
        state.mTailLock.Unlock();
        return false;
    }
    if (state.mTailIndex == kSlots) {
        Segment* next = state.mSpare.exchange(nullptr, std::memory_order_acquire);
        if (next == nullptr) next = new (std::nothrow) Segment;
        if (next == nullptr) {
            state.mTailLock.Unlock();
            return false;
        }
        next->mNext = nullptr;
        state.mTail->mNext = next;
        state.mTail = next;
        state.mTailIndex = 0;
    }
    state.mTail->mSlots[state.mTailIndex++] = inItem;
    state.mTailLock.Unlock();
    // Counted after the lock, so that the next poster need not wait for it. A count that runs
    // ahead of this item's turn never shows a slot not yet written: every poster counts after
    // its own slot, and its lock came after the earlier posters' slots.
    const std::uint64_t word = state.mWord.fetch_add(kPost);
    if (LookersIn(word) == 0 && SleepersIn(word) != 0) state.WakeOne();
    return true;
}

bool CompletionPort::Get(void*& outItem, long inTimeoutMs) noexcept {
    State& state = *mState;
    outItem = nullptr;
    // A thread back from its last item takes the next one without a wake-up.
    if (state.Take(outItem, true)) return true;
    if (inTimeoutMs == 0 || state.mClosed.load(std::memory_order_acquire)) return false;

    Deadline deadline;
    if (inTimeoutMs > 0) {
        const Clock::time_point now = Clock::now();
        const auto room =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now);
        // A wait too long for the clock to express is a wait without end.
        if (inTimeoutMs < room.count()) deadline = now + std::chrono::milliseconds(inTimeoutMs);
    }

    bool mayLook = LookersIn(state.mWord.fetch_add(kLooker)) < kMostLookers;
    for (;;) {
        const bool taken = mayLook && state.LookFor(outItem, deadline);
        mayLook = true;
        if (taken || state.mClosed.load() || Passed(deadline)) {
            state.StopLooking();
            return taken;
        }

        Sleeper sleeper;
        // An item posted while this thread stopped looking may have seen it still looking; one
        // posted later sees it asleep.
        if (state.HoldsItemsOf(state.FallAsleep(sleeper)) || state.mClosed.load()) {
            state.LeaveSleep(sleeper, kLooker - kSleeper);
            continue;
        }
        while (sleeper.mWoken.load(std::memory_order_acquire) == 0) {
            FutexWait(sleeper.mWoken, 0, deadline);
            if (sleeper.mWoken.load(std::memory_order_acquire) != 0) break;
            if (Passed(deadline)) {
                if (state.LeaveSleep(sleeper, std::uint64_t{0} - kSleeper)) return false;
                break;  // woken as the time ran out: counted as looking
            }
        }
    }
}

std::vector<void*> CompletionPort::Close() noexcept {
    State& state = *mState;
    state.mTailLock.Lock();
    state.mClosed.store(true);
    // The end of what was posted, including items whose posts have not counted them yet.
    Segment* const lastSegment = state.mTail;
    const std::size_t lastIndex = state.mTailIndex;
    state.mTailLock.Unlock();

    std::vector<void*> left;
    Segment* done = nullptr;
    state.mHeadLock.Lock();
    try {
        left.reserve(static_cast<std::uint32_t>(PostedIn(state.mWord.load()) - state.mTaken.load()));
    } catch (const std::bad_alloc&) {
        // Only the caller could release them; what does not fit is dropped.
    }
    while (state.mHead != lastSegment || state.mHeadIndex != lastIndex) {
        void* const item = state.TakeLocked(done);
        try {
            left.push_back(item);
        } catch (const std::bad_alloc&) {
            // Dropped, as above.
        }
        state.Recycle(std::exchange(done, nullptr));
    }
    state.mHeadLock.Unlock();

    // Every sleeper leaves; its Get finds the port closed.
    const std::lock_guard<std::mutex> lock(state.mSleepMutex);
    while (Sleeper* const woken = state.mSleepers) {
        state.mSleepers = woken->mBelow;
        state.mWord.fetch_add(kLooker - kSleeper);
        woken->mWoken.store(1, std::memory_order_release);
        FutexWakeOne(woken->mWoken);
    }
    return left;
}

int impl::CompletionPortAccess::Sleepers(const CompletionPort& inPort) noexcept {
    return static_cast<int>(SleepersIn(inPort.mState->mWord.load()));
}

}  // namespace velmora::platform
