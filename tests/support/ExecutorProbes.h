// tests/support/ExecutorProbes.h — what executor tests watch: how many functions ran, whether
// their captures are gone, how many threads the process has and how many of them run; and posts
// racing an executor's end.
#pragma once

#include "tests/support/StressScale.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace velmora::testing {

/// Long enough for any loaded machine; a test that reaches it has found a lost or stuck function.
inline constexpr std::chrono::seconds kExecutorPatience{60};

/// Counts the runs of functions on any thread; a test waits for a number of them with a bound.
class RunCounter {
public:
    void Hit() {
        // Notified under the lock, so that a waiter that returns (and may destroy the counter)
        // finds this call done with it.
        const std::lock_guard<std::mutex> lock(mMutex);
        ++mCount;
        mChanged.notify_all();
    }
    int Count() {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mCount;
    }
    /// True once inCount runs happened; false when inLimit passed first.
    bool WaitFor(int inCount, std::chrono::milliseconds inLimit = kExecutorPatience) {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, inLimit, [&] { return mCount >= inCount; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    int mCount = 0;
};

/// Polls inCondition until it holds or kExecutorPatience passes; for states that no event
/// announces (a thread that has ended, a capture released on another thread).
template <class Condition>
bool EventuallyTrue(const Condition& inCondition) {
    const auto deadline = std::chrono::steady_clock::now() + kExecutorPatience;
    while (!inCondition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

/// Posts from StressThreads() threads, each until it is refused or has posted inPerThread,
/// while inEnd (a Quit or a Shutdown) runs among them once some posts have gone in. inPost
/// answers whether the executor accepted. How many posts were accepted.
template <class Post, class End>
int PostWhileEnding(int inPerThread, const Post& inPost, const End& inEnd) {
    const int posters = StressThreads();
    std::atomic<int> accepted{0};
    std::atomic<int> postersDone{0};
    RunThreads(posters + 1, [&](int inThread) {
        if (inThread == posters) {
            // Bounded by the posters too: should they all be refused early, this does not hang.
            while (accepted.load() < inPerThread / 2 && postersDone.load() < posters)
                std::this_thread::yield();
            inEnd();
            return;
        }
        for (int i = 0; i < inPerThread && inPost(); ++i) ++accepted;
        ++postersDone;
    });
    return accepted.load();
}

/// The threads of this process, as the kernel lists them.
inline std::size_t LiveThreadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

/// The threads of this process other than the caller that the kernel counts as running or ready
/// to run; a thread asleep on a lock, a condition or a futex is not among them, one that spins
/// or yields is.
inline std::size_t OtherRunnableThreadCount() {
    const std::string self = std::to_string(gettid());
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        if (entry.path().filename() == self) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "tid (name) state ...": the name may hold spaces and parentheses, the state follows the last.
        const std::size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'R') ++count;
    }
    return count;
}

/// LiveThreadCount once the sanitizer runtimes have started the helper threads that the first
/// thread of a process brings along: the baseline to come back to.
inline std::size_t SettledThreadCount() {
    std::thread([] {}).join();
    return LiveThreadCount();
}

/// A capture whose release a test checks through Watch().expired().
struct Capture {
    std::shared_ptr<int> mToken = std::make_shared<int>(0);
    std::weak_ptr<int> Watch() const { return mToken; }
};

}  // namespace velmora::testing
