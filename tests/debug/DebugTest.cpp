#include "velmora/debug/Debug.h"

#include "platform/Debugger.h"
#include "tests/support/ContractDialogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::debug {
namespace {

class ContractDialogTest : public ::testing::Test {
protected:
    ~ContractDialogTest() override { EnableContractDialog(); }
};

TEST_F(ContractDialogTest, ShowsFileAndLineInBracketsWhileSwitchedOn) {
    testing::ContractDialogCapture capture;
    EXPECT_FALSE(BreakAfterContractDialog("inSize <= BlockSize()", "..\\..\\utility\\src\\SmallBlockAllocator", 447));
    ASSERT_EQ(capture.Shown().size(), 1u);
    EXPECT_EQ(capture.Shown()[0], "[..\\..\\utility\\src\\SmallBlockAllocator-447]\r\n");

    EXPECT_FALSE(BreakAfterContractDialog("x", "a/b.cpp", -76));
    ASSERT_EQ(capture.Shown().size(), 2u);
    EXPECT_EQ(capture.Shown()[1], "[a/b.cpp--76]\r\n");
}

TEST_F(ContractDialogTest, ShowsNothingWhileSwitchedOff) {
    testing::ContractDialogCapture capture;
    DisableContractDialog();
    EXPECT_FALSE(BreakAfterContractDialog("x", "file", 1));
    EXPECT_TRUE(capture.Shown().empty());
    EnableContractDialog();
    EXPECT_FALSE(BreakAfterContractDialog("x", "file", 2));
    EXPECT_EQ(capture.Shown().size(), 1u);
}

TEST_F(ContractDialogTest, ABreakAskedForOutsideADebuggerReturnsFalse) {
    if (platform::IsDebuggerAttached()) GTEST_SKIP() << "a debugger would stop here";
    testing::ContractDialogCapture capture(platform::ContractDialogResult::kBreakRequested);
    EXPECT_FALSE(BreakAfterContractDialog("x", "file", 3));
    EXPECT_EQ(capture.Shown().size(), 1u);
}

TEST_F(ContractDialogTest, HeadlessDefaultWritesTheTextToStandardError) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(BreakAfterContractDialog("x", "some/file", 12));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[some/file-12]\r\n");
}

TEST(DebugBreakTest, ReturnsWithoutADebugger) {
    if (platform::IsDebuggerAttached()) GTEST_SKIP() << "a debugger would stop here";
    VEL_DebugBreak();
    SUCCEED();
}

TEST(DebugBreakTest, ReadsTheTracerFromTheStatusText) {
    struct Case {
        const char* mName;
        const char* mStatus;
        long mPid;
    };
    const Case cases[] = {
        {"Untraced", "Name:\tx\nTracerPid:\t0\nUid:\t0\n", 0},
        {"Traced", "Name:\tx\nState:\tS\nTracerPid:\t4242\n", 4242},
        {"FirstLine", "TracerPid: 7\n", 7},
        {"NotAtLineStart", "Name:\tTracerPid: 9\nTracerPid:\t0\n", 0},
        {"Missing", "Name:\tx\n", 0},
        {"Empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(platform::impl::ParseTracerPid(c.mStatus), c.mPid);
    }
}

}  // namespace
}  // namespace velmora::debug
