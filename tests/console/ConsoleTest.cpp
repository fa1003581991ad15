// The built-in commands as a host sees them: registered by Initialize, listed, withdrawn by
// Terminate.
#include "velmora/console/Console.h"

#include "velmora/console/Command.h"
#include "velmora/console/CommandRegistry.h"

#include "tests/support/ConsoleCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::console {
namespace {

const std::string kHeading = "Currently installed commands.\r\n-----------------------------\r\n";

// In the order of the names; the texts, typos included, are what users and scripts read.
const std::string kBuiltinHelp =
    "debug.clear - clears the contents of the debug database.\r\n"
    "debug.get <variable path> - Gets the value of the debug variable from the debug database.\r\n"
    "debug.list - displays the entire contents of the debug database.\r\n"
    "debug.set <variable path> = <value> - Sets the value of the debug variable in the debug database.\r\n"
    "filesupport.dir <file path> - given a path, echos the path and indicates if the directory exists\r\n"
    "filesupport.file <file path> - given a file name, echos the path and indicates if the file exists\r\n"
    "filesupport.listdirs - list the special directoriees.\r\n"
    "filesupport.listvols - list the mounted volumes.\r\n"
    "trace.get <category> - Gets the volume of this trace category.\r\n"
    "trace.get.master - Gets the master trace volume. This is the highest volume that will be traced.\r\n"
    "trace.getcategories - Lists all catagories that have been traced.\r\n"
    "trace.set <category> <volume> - Sets the volume of this trace category.\r\n"
    "trace.set.master <volume> - Sets the master trace volume. This is the highest volume that will be "
    "traced.\r\n";

// Tells a run of the host's command from a run of a built-in, since ExecuteCommand returns true
// for both.
int gHostRuns = 0;

class HostCommand : public Command {
public:
    using Command::Command;
    void Execute(const UTF16String&, UTF16OutputStream&) override { ++gHostRuns; }
};

Command* NewHostCommand(const UTF16String& inName, const UTF16String& inHelp) {
    return new HostCommand(inName, inHelp);
}

std::string Listing() {
    velmora::testing::ConsoleCapture out;
    ListCommands(out.Stream());
    return out.Take();
}

// The output goes to a capture that is dropped: these tests ask only whether a line found a
// command.
bool Runs(const UTF16String& inLine) {
    velmora::testing::ConsoleCapture out;
    return ExecuteCommand(inLine, out.Stream());
}

// The registry never destroys an object itself: what ran is withdrawn at the end.
class ConsoleTest : public ::testing::Test {
protected:
    // Terminate withdraws the built-ins first, then the names a test may have registered for the
    // host are removed. A test that did not use one of them gets null back, which delete accepts.
    void TearDown() override {
        Terminate();
        delete CommandRegistry::UnregisterCommand(u"host.cmd"_u16);
        delete CommandRegistry::UnregisterCommand(u"debug.list"_u16);
    }
};

TEST_F(ConsoleTest, InitializeRegistersTheThirteenBuiltIns) {
    Initialize();
    // Four debug, four filesupport and five trace commands make the thirteen. The last line break
    // is the blank line that ends every listing.
    EXPECT_EQ(Listing(), kHeading + kBuiltinHelp + "\r\n");
    // The names are taken by now, and the registry keeps the first registration of a name.
    Initialize();
    EXPECT_EQ(Listing(), kHeading + kBuiltinHelp + "\r\n") << "a second call changes nothing";
}

TEST_F(ConsoleTest, AHostCommandRegisteredFirstKeepsABuiltInName) {
    // The order matters: registered before Initialize, the host's entry wins, and the built-in of
    // that name is turned away although the letter case differs.
    CommandRegistry::RegisterCommand(u"Debug.List"_u16, u"debug.list - the host's own"_u16, NewHostCommand);
    Initialize();
    const std::string listing = Listing();
    // The leading line break ties the match to the start of a line. This also shows that the other
    // built-ins were registered around the one name already taken.
    EXPECT_NE(listing.find("\r\ndebug.get <variable path>"), std::string::npos);
    EXPECT_NE(listing.find("\r\ndebug.list - the host's own\r\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("displays the entire contents"), std::string::npos) << listing;
    EXPECT_TRUE(Runs(u"debug.list"_u16));
    // The count proves that the host's object answered, because a built-in debug.list would have
    // made Runs true as well.
    EXPECT_EQ(gHostRuns, 1);
}

TEST_F(ConsoleTest, TerminateWithdrawsEveryBuiltInAndLeavesOtherCommands) {
    CommandRegistry::RegisterCommand(u"host.cmd"_u16, u"host.cmd - the host's own"_u16, NewHostCommand);
    Initialize();
    // This built-in now has an object while the others are entries only, so Terminate has to deal
    // with both kinds.
    EXPECT_TRUE(Runs(u"filesupport.dir /"_u16));
    EXPECT_TRUE(Runs(u"host.cmd"_u16));

    Terminate();
    // Whether or not a built-in ran, its entry is gone, so nothing points into the library's
    // factories any more.
    EXPECT_EQ(Listing(), kHeading + "host.cmd - the host's own\r\n\r\n");
    // One that ran and one that never ran are both unknown now, while host.cmd below still runs.
    EXPECT_FALSE(Runs(u"filesupport.dir /"_u16));
    EXPECT_FALSE(Runs(u"debug.list"_u16));
    EXPECT_TRUE(Runs(u"host.cmd"_u16));
    // A second call in a row has nothing left to withdraw and must leave host.cmd alone.
    Terminate();

    Initialize();
    // The built-in that ran before Terminate is registered again and gets a working object.
    EXPECT_TRUE(Runs(u"filesupport.dir /"_u16));
    // Taken out so that the listing can be compared with the built-ins alone; TearDown then gets
    // null for this name.
    delete CommandRegistry::UnregisterCommand(u"host.cmd"_u16);
    EXPECT_EQ(Listing(), kHeading + kBuiltinHelp + "\r\n");
}

}  // namespace
}  // namespace velmora::console
