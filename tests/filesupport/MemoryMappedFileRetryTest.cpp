/*
 * Makes one open of an existing shared block fail and checks whether Init recovers. Depending on
 * the flags, Init opens again by itself or first asks the error manager's purge hook, whose answer
 * decides between another try and a thrown number. A second mapping holds the block throughout, so
 * the injected failure is the only obstacle.
 */
#include "velmora/filesupport/MemoryMappedFile.h"

#include "platform/SharedMemory.h"

#include "tests/support/MappingProbe.h"
#include "tests/support/RecordingErrorManager.h"
#include "tests/support/SharedMemoryNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace velmora {
namespace {

using M = MemoryMappedFile;

using Mapping = velmora::testing::MappingProbe;

class MemoryMappedFileRetryTest : public velmora::testing::SharedMemoryNames {
protected:
    void TearDown() override {
        // Cancels a failure that a test armed but did not use up, so that it cannot hit an open in
        // a later test.
        platform::shm::testing::FailNextOpens(0);
        SharedMemoryNames::TearDown();
    }

    velmora::testing::RecordingErrorManager mManager;
};

// One open of a block that exists fails; what Init makes of that depends on the flags.
TEST_F(MemoryMappedFileRetryTest, AFailedOpenIsTriedAgainUnlessAskedNotTo) {
    struct Case {
        const char* mLabel;
        std::uint32_t mFlags;
        bool mPurgeAnswer;
        bool mOpens;
        std::size_t mPurgeCalls;
    };
    // With kWritableOpenOnce the hook is called once, and only its true answer leads to another
    // open; the other rows recover without calling it.
    const Case cases[] = {
        {"SecondOpenInInit", M::kWritable, false, true, 0},
        {"NoSecondOpen", M::kWritableOpenOnce, false, false, 1},
        {"NoSecondOpenButARetry", M::kWritableOpenOnce, true, true, 1},
        {"CreateOpensTheBlockItFinds", M::kCreate | M::kWritable, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mLabel);
        const std::string name = UniqueName(c.mLabel);
        Mapping holder;
        holder.Init(name, 64, M::kCreate | M::kMapInInit | M::kWritable);
        // Drops what was recorded for earlier rows, since the purge calls are counted per row.
        mManager.Clear();
        mManager.SetPurgeMemoryHook([&](unsigned int) { return c.mPurgeAnswer; });

        Mapping mapping;
        // Armed only after the holder's Init, which could otherwise use up the failure itself.
        platform::shm::testing::FailNextOpens(1);
        bool opened = true;
        try {
            mapping.Init(name, 64, c.mFlags | M::kMapInInit);
        } catch (long number) {
            EXPECT_EQ(number, 9002);
            opened = false;
        }
        EXPECT_EQ(opened, c.mOpens);
        EXPECT_EQ(mManager.PurgeMemoryCalls().size(), c.mPurgeCalls);
        if (!opened) continue;
        // A block asked for writing is mapped for writing, by whichever open it came.
        ASSERT_TRUE(mapping.MappedMemoryIsWritable());
        EXPECT_EQ(mapping.Flags() & M::kCreatedHere, 0u);
        static_cast<unsigned char*>(mapping.GetAddress())[0] = 'w';
        EXPECT_EQ(static_cast<unsigned char*>(holder.GetAddress())[0], 'w');
    }
}

}  // namespace
}  // namespace velmora
