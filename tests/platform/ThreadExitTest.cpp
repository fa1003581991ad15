// Thread-exit routines: when they run, with what, and that none runs once the slots are gone.
#include "platform/base/ThreadExit.h"

#include <gtest/gtest.h>

#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace velmora::platform {
namespace {

// Guards gEvents while threads record. The tests read the list without it, but only after joining
// the threads that write.
std::mutex gMutex;
std::vector<std::string> gEvents;

void Record(std::string inEvent) {
    std::lock_guard<std::mutex> lock(gMutex);
    gEvents.push_back(std::move(inEvent));
}

// Marks in the event list the moment when a thread's thread_local objects are destroyed, so that
// the routine's place after it can be checked.
struct RecordsItsEnd {
    ~RecordsItsEnd() { Record("thread_local"); }
};

ThreadExitSlot gSlot;
int gRunsLeft = 0;

// Arms its own slot again while runs are left. With gRunsLeft at 2, the first run lowers it to 1
// and arms, the second reaches 0 and stops. The tests set the counter before the thread starts.
void Routine(void* inValue) {
    Record(*static_cast<const std::string*>(inValue));
    if (--gRunsLeft > 0) gSlot.Arm(inValue);
}

class ThreadExitTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gSlot.Create(&Routine)); }
};

TEST_F(ThreadExitTest, RoutineRunsWithTheArmedValueAfterThreadLocalDestructors) {
    const std::string first = "first";
    const std::string second = "second";
    gRunsLeft = 1;
    std::thread([&] {
        thread_local RecordsItsEnd local;
        static_cast<void>(local);
        ASSERT_TRUE(gSlot.Arm(const_cast<std::string*>(&first)));
        // A slot holds one value for each thread: this call replaces the first, so only "second"
        // is recorded.
        ASSERT_TRUE(gSlot.Arm(const_cast<std::string*>(&second)));
    }).join();
    std::thread([] {}).join();  // never armed
    EXPECT_EQ(gEvents, (std::vector<std::string>{"thread_local", "second"}));
}

TEST_F(ThreadExitTest, RoutineThatArmsAgainRunsOnceMore) {
    const std::string value = "again";
    gRunsLeft = 2;
    std::thread([&] { ASSERT_TRUE(gSlot.Arm(const_cast<std::string*>(&value))); }).join();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"again", "again"}));
}

TEST_F(ThreadExitTest, NoRoutineRunsOnceTheSlotsAreGivenBack) {
    const std::string value = "late";
    gRunsLeft = 1;
    // The two semaphores fix the order: the thread arms, then the slots are given back, and only
    // then may the thread end.
    std::binary_semaphore armed(0);
    std::binary_semaphore given(0);
    std::thread early([&] {
        EXPECT_TRUE(gSlot.Arm(const_cast<std::string*>(&value)));
        armed.release();
        given.acquire();  // ends only after the slots are gone
    });
    armed.acquire();
    impl::GiveBackThreadExitSlots();
    given.release();
    early.join();
    // Starts as true, so the false expected below must come from Arm.
    bool armedLate = true;
    std::thread([&] { armedLate = gSlot.Arm(const_cast<std::string*>(&value)); }).join();
    EXPECT_FALSE(armedLate);
    EXPECT_TRUE(gEvents.empty());
    ThreadExitSlot another;
    EXPECT_FALSE(another.Create(&Routine));
}

}  // namespace
}  // namespace velmora::platform
