// The process's command line and its immediate end.
#include "platform/Process.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace velmora::platform {
namespace {

using velmora::testing::Hex;
using velmora::testing::Units;

// The arguments come as one block with a zero after each. Zeros between arguments become spaces
// and a last one is dropped, so an empty argument shows as two spaces in a row. The sv suffix
// keeps the zeros inside the literals.
TEST(ProcessTest, CommandLineJoinsTheArgumentsWithSpaces) {
    using namespace std::string_view_literals;
    struct Case {
        const char* mName;
        std::string_view mArguments;
        UTF16String mLine;
    };
    const Case cases[] = {
        {"Nothing", ""sv, Units({})},
        {"ProgramOnly", "prog\0"sv, Units({'p', 'r', 'o', 'g'})},
        {"TwoArguments", "a\0-b\0"sv, Units({'a', ' ', '-', 'b'})},
        {"NoLastNul", "a\0b"sv, Units({'a', ' ', 'b'})},
        {"EmptyArgumentKept", "a\0\0b\0"sv, Units({'a', ' ', ' ', 'b'})},
        {"Utf8", "\xC3\xA9\0"sv, Units({0xE9})},
        {"UndecodableByteKept", "\xFF\0"sv, Units({0xDCFF})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(Hex(impl::CommandLineFromArguments(c.mArguments)), Hex(c.mLine));
    }
}

TEST(ProcessTest, CommandLineOfThisProcessNamesItsProgram) {
    const UTF16String line = ProcessCommandLine();
    // Ties the test to the name of its executable, so renaming that means changing this text.
    EXPECT_NE(velmora::testing::Narrow(line).find("platform_process_test"), std::string::npos) << Hex(line);
}

TEST(ProcessTest, TerminationRunsNoExitHandler) {
    velmora::testing::ChildProcess child([] {
        // An exit handler would turn the status into 7.
        std::atexit([] { ::_exit(7); });
        // The status tells three outcomes apart: 255 for an immediate end, 7 if the exit handler
        // ran, and 0 if the call returned.
        TerminateCurrentProcess(255);
        return 0;
    });
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(), 255);
}

}  // namespace
}  // namespace velmora::platform
