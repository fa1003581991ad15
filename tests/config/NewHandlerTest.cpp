#include "velmora/config/Errors.h"

#include "tests/support/RecordingErrorManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <vector>

namespace velmora::config {
namespace {

using velmora::testing::RecordingErrorManager;

// Far beyond any heap; volatile so the request reaches the allocator at run time.
volatile std::size_t gHugeSize = SIZE_MAX / 4;

// A request that cannot be met, reaching the installed new-handler the way operator new does.
void* HugeAllocation() {
#if defined(VELMORA_WITH_ASAN)
    // ASan's operator new reports out-of-memory instead of consulting the new-handler. This is
    // libstdc++'s own loop around malloc, which allocator_may_return_null lets fail quietly.
    for (;;) {
        if (void* block = std::malloc(gHugeSize)) return block;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
#else
    return ::operator new(gHugeSize);
#endif
}

void HostHandler() { throw std::bad_alloc(); }

TEST(NewHandlerTest, PurgeAnsweringTrueRetriesUntilItAnswersFalse) {
    RecordingErrorManager manager;
    int answers = 0;
    manager.SetPurgeMemoryHook([&answers](unsigned int) { return ++answers == 1; });
    ErrorManager::NewHandlerInitializer initializer;

    EXPECT_THROW(HugeAllocation(), std::bad_alloc);
    EXPECT_EQ(manager.PurgeMemoryCalls(), (std::vector<unsigned int>{0, 0}));  // the size is not known
}

TEST(NewHandlerTest, BasePurgeFailsTheAllocationAtOnce) {
    RecordingErrorManager manager;
    ErrorManager::NewHandlerInitializer initializer;
    EXPECT_THROW(HugeAllocation(), std::bad_alloc);
    EXPECT_EQ(manager.PurgeMemoryCalls().size(), 1u);
}

TEST(NewHandlerTest, WithoutManagerTheAllocationFailsWithBadAllocNotALogicError) {
    ErrorManager::Set(nullptr);
    ErrorManager::NewHandlerInitializer initializer;
    EXPECT_THROW(HugeAllocation(), std::bad_alloc);
    // A logic error thrown here would end the process inside the noexcept nothrow form.
    char* block = new (std::nothrow) char[gHugeSize];
    EXPECT_EQ(block, nullptr);
    delete[] block;
}

TEST(NewHandlerTest, DestructionReinstallsThePreviousHandler) {
    std::set_new_handler(nullptr);
    {
        ErrorManager::NewHandlerInitializer outer;
        const std::new_handler ours = std::get_new_handler();
        ASSERT_NE(ours, nullptr);
        {
            ErrorManager::NewHandlerInitializer inner;
            ErrorManager::NewHandlerInitializer copy(inner);
        }
        EXPECT_EQ(std::get_new_handler(), ours);
    }
    EXPECT_EQ(std::get_new_handler(), nullptr);

    std::set_new_handler(&HostHandler);
    { ErrorManager::NewHandlerInitializer initializer; }
    EXPECT_EQ(std::get_new_handler(), &HostHandler);
    std::set_new_handler(nullptr);
}

TEST(NewHandlerTest, ErrorManagerNewHandlerClampsTheSizeAndAnswersOneOrZero) {
    RecordingErrorManager manager;
    bool answer = true;
    manager.SetPurgeMemoryHook([&answer](unsigned int) { return answer; });
    EXPECT_EQ(ErrorManagerNewHandler(SIZE_MAX), 1);
    answer = false;
    EXPECT_EQ(ErrorManagerNewHandler(4096), 0);
    EXPECT_EQ(manager.PurgeMemoryCalls(), (std::vector<unsigned int>{UINT_MAX, 4096}));

    ErrorManager::Set(nullptr);
    EXPECT_EQ(ErrorManagerNewHandler(1), 0);
    ErrorManager::Set(&manager);
}

}  // namespace
}  // namespace velmora::config
