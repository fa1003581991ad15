// Shortcut files: the Desktop Entry link record, its round trip through files, and what reading
// refuses.
#include "platform/Shortcut.h"

#include "platform/linux/ShortcutRecord.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora::platform::shortcut {
namespace {

using velmora::testing::ScopedFault;
using velmora::testing::WidenAscii;

// Inside the tests a bare Write or Read is the fixture's and moves raw file contents. The
// functions under test therefore carry their namespace, shortcut::Write and shortcut::Read.
class ShortcutTest : public velmora::testing::TempDir {};

TEST_F(ShortcutTest, WritesAFreedesktopLinkEntry) {
    // The name comes from the file's own name without its extension. In the URL the blank becomes
    // %20 and the percent sign %25, so that "100%" isn't taken for the start of an escape when it
    // is read back.
    ASSERT_TRUE(
        shortcut::Write(Path("x.lnk"), WidenAscii("/data/My Files/100%"), WidenAscii("my data")).Ok());
    EXPECT_EQ(Read("x.lnk"),
              "[Desktop Entry]\n"
              "Type=Link\n"
              "Name=x\n"
              "Comment=my data\n"
              "URL=file:///data/My%20Files/100%25\n");
}

TEST_F(ShortcutTest, TargetsComeBackAsWrittenWhateverTheirBytes) {
    // The "?" and "#" matter because the reader cuts a URL at either one, so the writer must
    // escape them to keep the target whole. The dots must survive too: an absolute target is
    // stored as given and not tidied.
    const UTF16String targets[] = {
        WidenAscii("/"),
        WidenAscii("/a b/c#d?e;f=g"),
        UTF16String{'/', 'c', 'a', 'f', 0xE9, '/', 0xD83D, 0xDE00},  // non-ASCII, a surrogate pair
        UTF16String{'/', 'r', 'a', 'w', 0xDCE9},                     // a byte that is not UTF-8
        WidenAscii("/dots/../kept/./as/written"),
    };
    for (const UTF16String& target : targets) {
        SCOPED_TRACE(velmora::testing::Narrow(target));
        // The description holds a line break, a blank and a backslash. Written raw, the line break
        // would split the record, and the target after it could be lost.
        ASSERT_TRUE(shortcut::Write(Path("s.lnk"), target, UTF16String{'\n', ' ', '\\'}).Ok());
        Link link;
        ASSERT_TRUE(shortcut::Read(Path("s.lnk"), link).Ok());
        EXPECT_TRUE(link.mIsPath);
        EXPECT_EQ(link.mTarget, target);
    }
}

TEST_F(ShortcutTest, ARelativeTargetIsMadeAbsoluteAndAnEmptyOneLeadsNowhere) {
    MakeFolder("work");
    const std::string previous = std::filesystem::current_path();
    // The working directory belongs to the whole process. The status is kept and checked only
    // after the old directory is back, because a failed ASSERT returns at once and would leave
    // later tests in the wrong folder.
    std::filesystem::current_path(Native("work"));
    const fs::Status written = shortcut::Write(Path("rel.lnk"), WidenAscii("sub/file.txt"), UTF16String());
    std::filesystem::current_path(previous);
    ASSERT_TRUE(written.Ok());
    Link link;
    ASSERT_TRUE(shortcut::Read(Path("rel.lnk"), link).Ok());
    EXPECT_EQ(link.mTarget, Path("work/sub/file.txt"));

    ASSERT_TRUE(shortcut::Write(Path("none.lnk"), UTF16String(), UTF16String()).Ok());
    // Both fields start with the opposite of what is expected. Reading a link that leads nowhere
    // succeeds and must overwrite them, unlike a failed read, which leaves them alone.
    link = {true, WidenAscii("unchanged?")};
    ASSERT_TRUE(shortcut::Read(Path("none.lnk"), link).Ok());
    EXPECT_FALSE(link.mIsPath);
    EXPECT_TRUE(link.mTarget.empty());
    EXPECT_EQ(shortcut::Write(Path("nul.lnk"), UTF16String{'/', 0}, UTF16String()).mError,
              fs::Error::kInvalidName);

    // No working directory to resolve against: a missing path, not a bad name.
    MakeFolder("removed");
    // Removing the folder while the process stands in it leaves no current path to put in front of
    // "file.txt". The way back still works, as the saved path is absolute.
    std::filesystem::current_path(Native("removed"));
    std::filesystem::remove(Native("removed"));
    const fs::Status orphaned = shortcut::Write(Path("orphan.lnk"), WidenAscii("file.txt"), UTF16String());
    std::filesystem::current_path(previous);
    EXPECT_EQ(orphaned.mError, fs::Error::kPathNotFound);
    EXPECT_FALSE(Exists("orphan.lnk"));
}

TEST_F(ShortcutTest, RecordsAreReadWithKeysInAnyOrderAndOnlyWhenTheyAreLinks) {
    // The path is compared only for kLocalPath. For the other kinds the output must still hold
    // "untouched", so their empty mPath is never looked at.
    struct Case {
        const char* mName;
        const char* mBytes;
        impl::LinkRecordKind mExpected;
        const char* mPath;
    };
    using impl::LinkRecordKind;
    // There are three outcomes. A file URL with no host or with localhost gives a path; a proper
    // link to something else, even an empty URL, is kElsewhere; a record without the right group,
    // type or URL, or with a bad escape, is kMalformed. "%2" at the end of a line lacks its second
    // digit, and "%00" would put a NUL in the path.
    const Case cases[] = {
        {"Written", "[Desktop Entry]\nType=Link\nName=x\nComment=\nURL=file:///data\n",
         LinkRecordKind::kLocalPath, "/data"},
        {"AnyOrderWithComments",
         "# made by hand\n[Desktop Entry]\nURL = file://localhost/d%C3%A9j%c3%a0\n"
         "# between\nType=Link\n",
         LinkRecordKind::kLocalPath, "/d\xC3\xA9j\xC3\xA0"},
        {"QueryAndFragmentCut", "[Desktop Entry]\nType=Link\nURL=file:///a?b#c\n", LinkRecordKind::kLocalPath,
         "/a"},
        {"WebLink", "[Desktop Entry]\nType=Link\nURL=https://example.org/\n", LinkRecordKind::kElsewhere, ""},
        {"OtherHost", "[Desktop Entry]\nType=Link\nURL=file://server/share\n", LinkRecordKind::kElsewhere,
         ""},
        {"EmptyURL", "[Desktop Entry]\nType=Link\nURL=\n", LinkRecordKind::kElsewhere, ""},
        {"PlainPath", "[Desktop Entry]\nType=Link\nURL=/not/a/url\n", LinkRecordKind::kElsewhere, ""},
        {"Application", "[Desktop Entry]\nType=Application\nURL=file:///x\n", LinkRecordKind::kMalformed, ""},
        {"NoType", "[Desktop Entry]\nURL=file:///x\n", LinkRecordKind::kMalformed, ""},
        {"NoURL", "[Desktop Entry]\nType=Link\n", LinkRecordKind::kMalformed, ""},
        {"OtherGroup", "[Link]\nType=Link\nURL=file:///x\n", LinkRecordKind::kMalformed, ""},
        {"BrokenEscape", "[Desktop Entry]\nType=Link\nURL=file:///a%2\n", LinkRecordKind::kMalformed, ""},
        {"NulByte", "[Desktop Entry]\nType=Link\nURL=file:///a%00b\n", LinkRecordKind::kMalformed, ""},
        {"NotAKeyFile", "just some text\n", LinkRecordKind::kMalformed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        std::string path = "untouched";
        EXPECT_EQ(impl::DecodeLinkRecord(c.mBytes, path), c.mExpected);
        EXPECT_EQ(path, c.mExpected == LinkRecordKind::kLocalPath ? c.mPath : "untouched");
    }
    // A raw NUL in the file, not only an escaped one, would cut the path short at the OS.
    static constexpr char kRawNul[] = "[Desktop Entry]\nType=Link\nURL=file:///a\0b\n";
    std::string path = "untouched";
    // The length is passed explicitly, less the closing terminator. Through a plain pointer, as in
    // the table, the text would end at the NUL and look like a good link to "/a".
    EXPECT_EQ(impl::DecodeLinkRecord(std::string_view(kRawNul, sizeof kRawNul - 1), path),
              LinkRecordKind::kMalformed);
    EXPECT_EQ(path, "untouched");
}

TEST_F(ShortcutTest, ReadingRefusesWhatIsNoShortcut) {
    Write("text.lnk", "hello\n");
    std::string large = "[Desktop Entry]\nType=Link\nURL=file:///x\n";
    // The filler makes the file exactly as large as allowed: the record, one "#", the cap less the
    // record less 2, and one line break add up to the cap. That size is still accepted.
    Write("at-cap.lnk", large + "#" + std::string(kMaxShortcutBytes - large.size() - 2, 'c') + "\n");
    Write("too-large.lnk", large + "#" + std::string(kMaxShortcutBytes, 'c') + "\n");
    MakeFolder("folder.lnk");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here. The case
    // therefore also shows that reading a shortcut does not hang on one.
    ASSERT_EQ(::mkfifo(Native("fifo.lnk").c_str(), 0600), 0);
    struct Case {
        const char* mName;
        const char* mPath;
        fs::Error mExpected;
    };
    const Case cases[] = {
        {"Text", "text.lnk", fs::Error::kInvalidData},
        {"AtTheCap", "at-cap.lnk", fs::Error::kNone},
        {"TooLarge", "too-large.lnk", fs::Error::kInvalidData},
        {"Missing", "missing.lnk", fs::Error::kFileNotFound},
        {"Folder", "folder.lnk", fs::Error::kAccessDenied},
        {"FifoWithoutWriter", "fifo.lnk", fs::Error::kInvalidData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        Link link{false, WidenAscii("before")};
        EXPECT_EQ(shortcut::Read(Path(c.mPath), link).mError, c.mExpected);
        if (c.mExpected != fs::Error::kNone) EXPECT_EQ(link.mTarget, WidenAscii("before"));
    }
    // The same file was read without error in the loop, so the failure now can only come from the
    // injected EIO. It must show as a device error, not as bad data.
    ScopedFault fault(fs::Call::kRead, EIO, Path("at-cap.lnk"));
    Link link;
    EXPECT_EQ(shortcut::Read(Path("at-cap.lnk"), link).mError, fs::Error::kIoDevice);
}

}  // namespace
}  // namespace velmora::platform::shortcut
