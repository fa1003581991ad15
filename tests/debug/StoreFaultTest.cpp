// The trace and debug stores when their files fail: a store that cannot be read is never
// saved over its file, and a save that fails leaves the old file as it was.
#include "velmora/debug/DebugDatabase.h"
#include "velmora/debug/TraceManager.h"

#include "velmora/filesupport/ByteStream.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/PrefDirFiles.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace velmora::debug {
namespace {

using platform::fs::Call;
using testing::ScopedFault;

class StoreFaultTest : public testing::PrefDirFiles {};

// Each step of an atomic save that can fail.
struct SaveFault {
    const char* mName;
    Call mCall;
    int mNativeError;
};
constexpr SaveFault kSaveFaults[] = {
    {"CreateTemporary", Call::kCreateTemporary, EACCES},
    {"SyncContent", Call::kSyncContent, ENOSPC},
    {"Replace", Call::kReplace, EIO},
};

TEST_F(StoreFaultTest, DebugDatabaseThatCannotBeReadIsNotWrittenOver) {
    const std::string good = "a\t1\r\nb\t2\r\n";
    WritePref("Debug Database.txt", good);
    for (const Call call : {Call::kOpenExisting, Call::kRead}) {
        ScopedFault fault(call, EIO);
        EXPECT_ANY_THROW(DebugDatabase::Instance());
    }
    EXPECT_EQ(ReadPref("Debug Database.txt"), good);

    // The next use loads again, so the entries the first attempt could not read survive.
    DebugDatabase::Instance().SetEntry("c"_u8, "3"_u8);
    EXPECT_EQ(ReadPref("Debug Database.txt"), "a\t1\r\nb\t2\r\nc\t3\r\n");
}

TEST_F(StoreFaultTest, FailedDebugSaveKeepsTheOldFileAndTheValueInMemory) {
    DebugDatabase& database = DebugDatabase::Instance();
    database.SetEntry("a"_u8, "old"_u8);
    for (const SaveFault& f : kSaveFaults) {
        SCOPED_TRACE(f.mName);
        ScopedFault fault(f.mCall, f.mNativeError);
        database.SetEntry("a"_u8, "new"_u8);
        EXPECT_EQ(database.GetEntry("a"_u8, ""_u8), "new"_u8);
        EXPECT_EQ(ReadPref("Debug Database.txt"), "a\told\r\n");
    }
}

TEST_F(StoreFaultTest, FailedTraceSaveKeepsTheOldFileAndTheSettingInMemory) {
    SetTraceVolume("A"_u8, 1);
    for (const SaveFault& f : kSaveFaults) {
        SCOPED_TRACE(f.mName);
        ScopedFault fault(f.mCall, f.mNativeError);
        SetTraceVolume("A"_u8, 9);
        EXPECT_EQ(GetTraceVolume("A"_u8), 9);
        EXPECT_EQ(ReadPref("Trace Database.txt"), "A\t1\t1\r\n");
    }
}

TEST_F(StoreFaultTest, TraceStoreThatCannotBeReadRaisesAndIsLoadedAgain) {
    WritePref("Trace Database.txt", "A\t1\t2\r\nMaster\t1\t10\r\n");
    {
        ScopedFault fault(Call::kRead, EIO);
        EXPECT_THROW(TraceEnabled("A"_u8, 1, true), filesupport::io_error);
        EXPECT_THROW(GetTraceVolume("A"_u8), filesupport::io_error);
    }
    // Nothing was left behind: neither a half-read store nor a flag that refuses the next call.
    EXPECT_TRUE(TraceEnabled("A"_u8, 2, true));
    EXPECT_FALSE(TraceEnabled("A"_u8, 3, true));
    EXPECT_EQ(ReadPref("Trace Database.txt"), "A\t1\t2\r\nMaster\t1\t10\r\n");
}

}  // namespace
}  // namespace velmora::debug
