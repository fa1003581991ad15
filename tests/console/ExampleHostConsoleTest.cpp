// The example host's console mode, driven through its standard input as a person would type.
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace velmora::testing {
namespace {

class ExampleHostConsoleTest : public TempDir {
protected:
    // The exit status and the two output streams, kept apart so that a test can check which one a
    // message went to.
    struct Session {
        int mStatus;
        std::string mOut;
        std::string mErr;
    };

    // Runs velmora-host --console with inInput as its standard input, in this case's HOME,
    // TMPDIR and XDG_CONFIG_HOME.
    Session Type(const std::string& inInput) {
        Write("input.txt", inInput);
        // The paths are built before the child starts, so the child only opens, redirects and
        // starts the program.
        const std::string input = Native("input.txt").string();
        const std::string out = Native("out.txt").string();
        const std::string err = Native("err.txt").string();
        ChildProcess host([&] {
            // O_CLOEXEC closes the descriptors opened here when the host starts. The copies dup2
            // puts on 0, 1 and 2 do not carry the flag and stay open.
            const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0)
                return 126;
            ::execl(VELMORA_HOST_PROGRAM, VELMORA_HOST_PROGRAM, "--console", static_cast<char*>(nullptr));
            // Reached only when execl failed, since it does not return otherwise. The 126 above
            // stands for files that could not be opened or redirected, so both differ from the
            // status 0 the tests expect.
            return 127;
        });
        EXPECT_TRUE(host.Started());
        // The output files are read only after the host has ended, when everything it wrote is in
        // them.
        const int status = host.Wait();
        return {status, Read("out.txt"), Read("err.txt")};
    }
};

TEST_F(ExampleHostConsoleTest, RunsEachLineAndNamesTheUnknownOnes) {
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // gap, the "e" would be read as part of \x9F.
    MakeFolder(
        "Gr\xC3\xBC\xC3\x9F"
        "e");
    const std::string folder = Native(
                                   "Gr\xC3\xBC\xC3\x9F"
                                   "e")
                                   .string();
    // The first line ends in a carriage return and a line feed, the others in a line feed alone,
    // and the saved "42" below shows that the carriage return is not kept. The empty line brings
    // neither output nor an error.
    const Session session = Type(
        "debug.set answer = 42\r\n"
        "DEBUG.GET answer\n"
        "nonsense here\n"
        "\n"
        " debug.list\n"
        "trace.set.master 7\n"
        "trace.get.master\n"
        "filesupport.dir " +
        folder + "\n");
    // Unknown commands are reported but do not change the exit status.
    EXPECT_EQ(session.mStatus, 0);
    EXPECT_EQ(session.mOut,
              "answer = 42\r\n"
              "Master trace volume set to 7.\r\n"
              "Master trace volume is 7.\r\n"
              "Directory Path: " +
                  folder +
                  "\r\n"
                  "    found.\r\n"
                  " Dir Name: Gr\xC3\xBC\xC3\x9F"
                  "e\r\n"
                  " Parent Path: " +
                  Root().string() +
                  "\r\n"
                  "    found\r\n"
                  " Dir name: " +
                  Root().filename().string() +
                  "\r\n"
                  "\r\n");
    // The line is quoted as typed. The second message has two blanks after the colon because the
    // line itself began with one, and that blank is what made it unknown.
    EXPECT_EQ(session.mErr,
              "unknown command: nonsense here (\"help\" lists the commands)\n"
              "unknown command:  debug.list (\"help\" lists the commands)\n");
    EXPECT_EQ(Read("config/velmora/velmora-host/1/Debug Database.txt"), "answer\t42\r\n");
}

// A line that is not text would be cut where the conversion stops and the rest would run, so
// it runs not at all; echoed control bytes are shown, not obeyed.
TEST_F(ExampleHostConsoleTest, LinesThatAreNotTextAreRefusedWhole) {
    // The zero byte is added as a character of its own, since a std::string made from a literal
    // stops at the first zero. The bytes 0xC0 0xAF are an overlong form of '/', which UTF-8 does
    // not allow.
    const Session session = Type(std::string("debug.set caf\xE9 = 1\n"
                                             "trace.set caf\xE9 3\n"
                                             "debug.set \xFF\xFE = x\n"
                                             "debug.set over\xC0\xAFlong = 1\n"
                                             "debug.set a") +
                                 '\0' +
                                 "b = 1\n"
                                 "bell\x07\x1B[2J\there\n"
                                 "debug.set caf\xC3\xA9 = 2\n"
                                 "debug.list\n"
                                 "trace.getcategories\n");
    EXPECT_EQ(session.mStatus, 0);
    // Offsets count bytes from 0 at the start of the line: "debug.set caf" has 13, so the bad byte
    // is at 13. In the last message the bell, escape and tab appear as \x07, \x1B and \x09.
    EXPECT_EQ(session.mErr,
              "error: line not run: byte 0xE9 at offset 13 is not UTF-8 text\n"
              "error: line not run: byte 0xE9 at offset 13 is not UTF-8 text\n"
              "error: line not run: byte 0xFF at offset 10 is not UTF-8 text\n"
              "error: line not run: byte 0xC0 at offset 14 is not UTF-8 text\n"
              "error: line not run: byte 0x00 at offset 11 is not UTF-8 text\n"
              "unknown command: bell\\x07\\x1B[2J\\x09here (\"help\" lists the commands)\n");
    // Only the one line with correct UTF-8 was stored. The list of categories is empty, so the
    // refused trace.set did not run with a shortened name either.
    EXPECT_EQ(session.mOut,
              "Listing contents of debug database!\r\n"
              "-----------------------------------\r\n"
              "caf\xC3\xA9 = 2\r\n"
              "Trace Categories:\r\n");
    EXPECT_EQ(Read("config/velmora/velmora-host/1/Debug Database.txt"), "caf\xC3\xA9\t2\r\n");
}

TEST_F(ExampleHostConsoleTest, HelpListsTheBuiltInsAndTheHostsOwnCommand) {
    const Session session = Type("help\n");
    EXPECT_EQ(session.mStatus, 0);
    EXPECT_EQ(session.mErr, "");
    const std::string listing = session.mOut;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix. It also ensures that the text is long enough for the substr below.
    ASSERT_EQ(listing.rfind("Currently installed commands.\r\n-----------------------------\r\n", 0), 0u)
        << listing;
    // The host's own command is sorted in among the built-ins, between "filesupport" and "trace",
    // and not added at the end.
    EXPECT_NE(listing.find("\r\nfilesupport.listvols - list the mounted volumes.\r\n"
                           "help - lists the installed commands.\r\n"
                           "trace.get <category>"),
              std::string::npos)
        << listing;
    // The line break of the last help text and the blank line after it.
    EXPECT_EQ(listing.substr(listing.size() - 4), "\r\n\r\n");
}

TEST_F(ExampleHostConsoleTest, RefusedDebugEntriesAreReportedAndLeaveTheFileAlone) {
    // The carriage return in the third line stands inside the text and does not end the line, so
    // it reaches the command as part of the value.
    const Session session = Type(
        "debug.set good = 1\n"
        "debug.set t\tab = v\n"
        "debug.set good = a\rb\n"
        "debug.get good\n");
    EXPECT_EQ(session.mStatus, 0);
    // The lookup still finds 1, and the two refused lines wrote nothing to standard output.
    EXPECT_EQ(session.mOut, "good = 1\r\n");
    const std::size_t key = session.mErr.find("A debug database key cannot hold a tab or a line break.");
    const std::size_t value = session.mErr.find("A debug database value cannot hold a line break.");
    EXPECT_NE(key, std::string::npos) << session.mErr;
    EXPECT_NE(value, std::string::npos) << session.mErr;
    // The reports come in the order in which the lines were typed.
    EXPECT_LT(key, value) << session.mErr;
    EXPECT_EQ(Read("config/velmora/velmora-host/1/Debug Database.txt"), "good\t1\r\n");
}

}  // namespace
}  // namespace velmora::testing
