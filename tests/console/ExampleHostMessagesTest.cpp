// What the example host prints when its files fail it: each message names the file and the
// reason. The host runs in this process so that the fault seam can fail what root cannot.
#include "examples/host/Host.h"

#include "velmora/TextStreams.h"
#include "velmora/config/Errors.h"
#include "velmora/console/Command.h"
#include "velmora/console/CommandRegistry.h"

#include "tests/support/FileSystemFaults.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::testing {
namespace {

using platform::fs::Call;

// The line lengths matter, since a test below cuts this text at a fixed offset. The first four
// lines take 22, 23, 12 and 12 characters with their line feeds, so the key line begins at offset
// 69.
constexpr char kSettings[] =
    "<?xml version='1.0'?>\n<prop.map version='4'>\n<prop.list>\n<prop.pair>\n<key>launchCount</key>\n"
    "<int>3</int>\n</prop.pair>\n</prop.list>\n</prop.map>\n";

// One failure to arm for a run: the call that fails, the errno it gives and where. The path is a
// bare pointer, so its text must outlive the table row.
struct Fault {
    Call mCall;
    int mErrno;
    const char* mOnlyPath;  // below the test's folder; null for any path
};

class ExampleHostMessagesTest : public TempDir {
protected:
    struct Session {
        int mStatus;
        std::string mOut;
        std::string mErr;
    };

    // Runs the host once on string streams and returns its status with what it printed. The argv
    // entries point into inArguments, which must stay unchanged until RunHost returns; argc counts
    // the program name put in first.
    Session Host(const std::vector<std::string>& inArguments, const std::string& inInput = {}) const {
        std::vector<const char*> argv{"velmora-host"};
        for (const std::string& argument : inArguments) argv.push_back(argument.c_str());
        std::istringstream in(inInput);
        std::ostringstream out;
        std::ostringstream err;
        const int status = example::RunHost(static_cast<int>(argv.size()), argv.data(), in, out, err);
        return {status, out.str(), err.str()};
    }

    // Builds the fault inside the caller's optional, so it lasts as long as the caller keeps that
    // optional. A row without a fault leaves it empty, and a null path becomes an empty string,
    // which stands for any path.
    void Arm(std::optional<ScopedFault>& outFault, const std::optional<Fault>& inFault) const {
        if (!inFault) return;
        outFault.emplace(inFault->mCall, inFault->mErrno,
                         inFault->mOnlyPath != nullptr ? Path(inFault->mOnlyPath) : UTF16String());
    }

    std::string At(const char* inRelative) const { return Native(inRelative).string(); }
};

TEST_F(ExampleHostMessagesTest, ASettingsRunNamesTheFileAndTheReason) {
    Write("good.prop.map", kSettings);
    Write("truncated.prop.map", std::string(kSettings, 70));
    MakeFolder("folder.prop.map");
    MakeFolder("out");
    const struct {
        const char* mName;
        const char* mSettings;
        std::optional<Fault> mFault;
        std::string mErr;
    } cases[] = {
        {"Missing", "nothere.prop.map", std::nullopt,
         "error 104/22: Error parsing properties list. (" + At("nothere.prop.map") +
             ": No such file or directory)\n"},
        {"Unreadable", "good.prop.map", Fault{Call::kOpenExisting, EACCES, "good.prop.map"},
         "error 104/22: Error parsing properties list. (" + At("good.prop.map") + ": Permission denied)\n"},
        {"FolderInsteadOfFile", "folder.prop.map", std::nullopt,
         "error 104/22: Error parsing properties list. (" + At("folder.prop.map") + ": Is a directory)\n"},
        {"Truncated", "truncated.prop.map", std::nullopt,
         "error 104/22: Error parsing properties list. (" + At("truncated.prop.map") +
             ": not well-formed (unclosed token) at line 5, column 0)\n"},
        {"DiskFull", "good.prop.map", Fault{Call::kWrite, ENOSPC, nullptr},
         "error: could not save '" + At("out/saved-as-file.prop.map") + "': No space left on device\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        // Declared inside the loop so that one row's fault object is destroyed before the next row
        // runs.
        std::optional<ScopedFault> fault;
        Arm(fault, c.mFault);
        const Session session = Host({At(c.mSettings), At("out")});
        EXPECT_EQ(session.mStatus, 1);
        EXPECT_EQ(session.mErr, c.mErr);
    }
    EXPECT_EQ(Names("out"), std::set<std::string>{}) << "a failed save leaves nothing behind";
}

TEST_F(ExampleHostMessagesTest, ConsoleFailuresNameTheFileAndTheReason) {
    // A named string, because one row below stores its c_str() and reads it again when the fault
    // is armed.
    const std::string store = "config/velmora/velmora-host/1/Debug Database.txt";
    Touch(store);
    Write(store, "answer\t42\r\n");
    const struct {
        const char* mName;
        std::string mLine;
        std::optional<Fault> mFault;
        bool mStoreIsAFolder;
        std::string mOut;  // a line the output must hold
        std::string mErr;
    } cases[] = {
        {"MissingFolder", "filesupport.file " + At("missing/new.txt"), std::nullopt, false,
         "   Could not create the file '" + At("missing/new.txt") +
             "'. The path is not valid. (No such file or directory)\r\n",
         ""},
        {"DiskFull", "filesupport.file " + At("new.txt"), Fault{Call::kCreateOrTruncate, ENOSPC, "new.txt"},
         false, "   Could not create the file '" + At("new.txt") + "'. (No space left on device)\r\n", ""},
        {"UnreadableStore", "debug.get answer", Fault{Call::kOpenExisting, EACCES, store.c_str()}, false, "",
         "error: could not open '" + At(store.c_str()) + "': Permission denied\n"},
        {"StoreIsAFolder", "debug.get answer", std::nullopt, true, "",
         "error: could not open '" + At(store.c_str()) + "': Is a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        // The file has to go before a folder can take its name. Nothing puts the file back, so a
        // row that sets this flag must stay last in the table.
        if (c.mStoreIsAFolder) {
            std::filesystem::remove(Native(store));
            MakeFolder(store);
        }
        std::optional<ScopedFault> fault;
        Arm(fault, c.mFault);
        const Session session = Host({"--console"}, c.mLine + "\n");
        // A failed command does not fail the console session, while a failed settings run ends
        // with status 1.
        EXPECT_EQ(session.mStatus, 0);
        // An empty mOut is found at position 0 of any output, so the two store rows rest on the
        // stderr check.
        EXPECT_NE(session.mOut.find(c.mOut), std::string::npos) << session.mOut;
        EXPECT_EQ(session.mErr, c.mErr);
    }
}

// A command of the test's own that raises the library's self-test errors through the host's
// manager, which fills their placeholders.
class SelfTestCommand : public console::Command {
public:
    using Command::Command;
    void Execute(const UTF16String& inArguments, UTF16OutputStream&) override {
        // Any argument text selects the fatal error: "selftest" passes false and "selftest fatal"
        // passes true.
        config::TestThrowError(!inArguments.empty());
    }
};

TEST_F(ExampleHostMessagesTest, FunnelErrorsPrintWithTheirValuesFilledIn) {
    console::CommandRegistry::RegisterCommand(
        u"selftest"_u16, u"selftest [fatal]"_u16,
        [](const UTF16String& inName, const UTF16String& inHelp) -> console::Command* {
            return new SelfTestCommand(inName, inHelp);
        });
    // Both lines go to one session, so the second message also shows that the console reads on
    // after the first error.
    const Session session = Host({"--console"}, "selftest\nselftest fatal\n");
    // The registration is not tied to the session, so the command is taken out here and what the
    // registry hands back is deleted.
    delete console::CommandRegistry::UnregisterCommand(u"selftest"_u16);
    EXPECT_EQ(
        session.mErr,
        "error 100/20: This is a non-fatal exception. int:-2147483648, uint:4294967295, double:29.2334\n"
        "error 100/21: This is a fatal exception.\n");
}

}  // namespace
}  // namespace velmora::testing
