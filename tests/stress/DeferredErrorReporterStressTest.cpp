#include "velmora/config/DeferredErrorReporter.h"

#include "tests/support/StressScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

namespace velmora::config {
namespace {

// More threads than cores, so that raising threads are preempted inside the recording.
int OversubscribedThreads() {
    return std::max(testing::StressThreads(), 2 * static_cast<int>(std::thread::hardware_concurrency()));
}

// Every part of an error names the thread that raised it, the texts long enough to live on the
// heap, so a kept error mixed from two raises or a torn string shows.
std::string KeyOf(int inThread) {
    return "$$$/velmora/test/Stress/Thread" + std::to_string(inThread) +
           "=Error ^1 raised by a stress thread";
}

UTF16String TextOf(int inThread) {
    UTF16String text;
    for (const char c : "raised on thread " + std::to_string(inThread)) text.push_back(c);
    return text;
}

void RaiseFrom(int inThread) {
    ThrowError(kErrorLevelNonFatal, KeyOf(inThread).c_str(), kErrorDomainUtility, inThread, true,
               ReplacementValue(static_cast<long>(inThread)), ReplacementValue(TextOf(inThread)),
               ReplacementValue(inThread + 0.5));
}

// Null when the error is one whole raise, else what does not belong.
const char* Mismatch(const std::string& inKey, long inCode, const ReplacementValue& inValue1,
                     const ReplacementValue& inValue2, const ReplacementValue& inValue3) {
    const int thread = static_cast<int>(inCode);
    if (inKey != KeyOf(thread)) return "key";
    if (inValue1.mType != ReplacementValue::kSigned || inValue1.mSigned != inCode) return "value 1";
    if (inValue2.mType != ReplacementValue::kString || inValue2.mString != TextOf(thread)) return "value 2";
    if (inValue3.mType != ReplacementValue::kDouble || inValue3.mDouble != thread + 0.5) return "value 3";
    return nullptr;
}

// Records nothing, so the raising threads meet in the reporter rather than here; checks every
// error it is handed, the reported-again ones included.
class CheckingErrorManager : public ErrorManager {
public:
    CheckingErrorManager() : mPrevious(S_managerP.load()) { Set(this); }
    ~CheckingErrorManager() override { Set(mPrevious); }

    void HandleError(ErrorLevel, const char* inKey, unsigned long, long inCode, bool,
                     const ReplacementValue& inValue1, const ReplacementValue& inValue2,
                     const ReplacementValue& inValue3, const ReplacementValue&) const override {
        mHandled.fetch_add(1, std::memory_order_relaxed);
        if (Mismatch(inKey, inCode, inValue1, inValue2, inValue3) != nullptr)
            mTorn.fetch_add(1, std::memory_order_relaxed);
    }

    int Handled() const { return mHandled.load(); }
    int Torn() const { return mTorn.load(); }

private:
    ErrorManager* mPrevious;
    mutable std::atomic<int> mHandled{0};
    mutable std::atomic<int> mTorn{0};
};

class ProbeReporter : public DeferredErrorReporter {
public:
    // Read only once the raising threads are joined.
    int Kept() const { return mErrorsSinceFinish; }
    int Finishes() const { return mFinishCount; }
    const char* KeptMismatch() const { return Mismatch(mKey, mCode, mValue1, mValue2, mValue3); }
};

TEST(DeferredErrorReporterStressTest, ConcurrentErrorsAreAllCountedAndTheKeptOneIsWhole) {
    CheckingErrorManager manager;
    ProbeReporter reporter;
    const int threads = OversubscribedThreads();
    const int perThread = testing::StressCount(2000);
    testing::RunThreads(threads, [&](int inThread) {
        for (int i = 0; i < perThread; ++i) RaiseFrom(inThread);
    });

    EXPECT_EQ(reporter.Kept(), threads * perThread);
    const char* mismatch = reporter.KeptMismatch();
    EXPECT_EQ(mismatch, nullptr) << mismatch;
    reporter.Finish();
    EXPECT_EQ(manager.Handled(), threads * perThread + 1);
    EXPECT_EQ(manager.Torn(), 0);
}

TEST(DeferredErrorReporterStressTest, FinishWhileOtherThreadsRaiseReportsWholeErrors) {
    CheckingErrorManager manager;
    ProbeReporter reporter;
    const int raisers = OversubscribedThreads();
    const int perThread = testing::StressCount(2000);
    std::atomic<int> running{raisers};
    std::atomic<int> finishes{0};
    // Thread 0 finishes until every other thread is done, so each of its calls meets raises.
    testing::RunThreads(raisers + 1, [&](int inThread) {
        if (inThread == 0) {
            while (running.load() > 0) {
                reporter.Finish();
                finishes.fetch_add(1, std::memory_order_relaxed);
            }
            return;
        }
        for (int i = 0; i < perThread; ++i) RaiseFrom(inThread);
        running.fetch_sub(1);
    });

    EXPECT_EQ(reporter.Finishes(), finishes.load());
    const int reportedAgain = manager.Handled() - raisers * perThread;
    EXPECT_GE(reportedAgain, 0);
    EXPECT_LE(reportedAgain, finishes.load());
    EXPECT_EQ(manager.Torn(), 0);
    const char* mismatch = reporter.KeptMismatch();
    EXPECT_EQ(mismatch, nullptr) << mismatch;
}

}  // namespace
}  // namespace velmora::config
