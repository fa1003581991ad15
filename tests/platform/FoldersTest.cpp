// The well-known folders of the platform layer: the program, TMPDIR, the XDG settings folder,
// documents from user-dirs.dirs, and the fixed FHS places.
#include "platform/Folders.h"

#include "platform/linux/UserDirs.h"
#include "platform/linux/XdgBase.h"
#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace velmora::platform::folders {
namespace {

using velmora::testing::Narrow;

// Sets or unsets one variable for a scope.
class ScopedVariable {
public:
    // The old value is copied before anything is set, because setenv may invalidate the pointer
    // getenv returned. A null inValue unsets the variable, which is different from setting it to
    // an empty string.
    ScopedVariable(const char* inName, const char* inValue) : mName(inName) {
        if (const char* old = std::getenv(inName)) mOld = old;
        if (inValue != nullptr) {
            setenv(inName, inValue, 1);
        } else {
            unsetenv(inName);
        }
    }
    // Puts back the former value, or unsets the variable if there was none, so a later test sees
    // the environment it would have seen anyway.
    ~ScopedVariable() {
        if (mOld) {
            setenv(mName, mOld->c_str(), 1);
        } else {
            unsetenv(mName);
        }
    }
    // A copy would restore the variable a second time, possibly after someone else had set it.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* mName;
    // Empty when the variable was not set at all; a variable set to "" is kept as an empty string.
    std::optional<std::string> mOld;
};

class FoldersTest : public velmora::testing::TempDir {
protected:
    // Uses EXPECT because the ASSERT macros return without a value and so need a void function. On
    // a bad status the path is still returned and compared by the caller.
    std::string Found(FolderId inId) const {
        const KnownFolderResult found = KnownFolder(inId);
        EXPECT_EQ(found.mStatus, kFolderFound);
        return Narrow(found.mPath);
    }
};

TEST_F(FoldersTest, TheExecutableIsWhatProcNames) {
    EXPECT_EQ(Narrow(ExecutablePath()), std::filesystem::read_symlink("/proc/self/exe").string());
}

TEST_F(FoldersTest, TemporaryFolderTakesOnlyAnAbsoluteTmpdirLessOneTrailingSlash) {
    struct Case {
        const char* mTmpdir;  // null: unset
        const char* mExpected;
    };
    // Only one slash is taken off, so "/x//" becomes "/x/", and "/" stays whole instead of
    // becoming empty. A relative, empty or unset value gives "/tmp".
    const Case cases[] = {
        {"/x/y/", "/x/y"},      {"/x/y", "/x/y"}, {"/x//", "/x/"},   {"/", "/"},
        {"relative/t", "/tmp"}, {"", "/tmp"},     {nullptr, "/tmp"},
    };
    for (const Case& c : cases) {
        // The unset case has a null pointer, which cannot be streamed as text.
        SCOPED_TRACE(c.mTmpdir != nullptr ? c.mTmpdir : "(unset)");
        ScopedVariable tmpdir("TMPDIR", c.mTmpdir);
        EXPECT_EQ(Narrow(TemporaryFolder()), c.mExpected);
    }
}

// None of the three levels exists beforehand, so asking for the folder has to create them all.
TEST_F(FoldersTest, SettingsFolderIsCreatedLevelByLevelForItsOwnerOnly) {
    const std::string settings = Native("deep/er/settings").string();
    ScopedVariable config("XDG_CONFIG_HOME", settings.c_str());
    EXPECT_EQ(Found(FolderId::kUserSettings), settings);
    struct stat info {};
    ASSERT_EQ(::stat(settings.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask drops the file type bits and keeps the permissions. Only the innermost folder is
    // checked for 0700.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(Found(FolderId::kUserSettings), settings);  // an existing one is taken as it is
}

TEST_F(FoldersTest, ARelativeSettingsVariableCountsAsUnset) {
    ScopedVariable config("XDG_CONFIG_HOME", "relative/config");
    // A relative value is passed over in favour of .config under HOME, which the fixture places in
    // the temporary folder, and that folder is created as well.
    EXPECT_EQ(Found(FolderId::kUserSettings), Native("home/.config").string());
    EXPECT_TRUE(Exists("home/.config"));
}

// A regular file stands where a parent folder is needed, so no level below it can be made.
TEST_F(FoldersTest, SettingsFolderThatCannotBeMadeFails) {
    Write("file", "x");
    const std::string below = Native("file/settings").string();
    ScopedVariable config("XDG_CONFIG_HOME", below.c_str());
    const KnownFolderResult found = KnownFolder(FolderId::kUserSettings);
    // A failure is told by a negative status and comes with an empty path, so a caller has nothing
    // it could use by mistake.
    EXPECT_LT(found.mStatus, 0);
    EXPECT_TRUE(found.mPath.empty());
}

TEST_F(FoldersTest, HomeComesFromThePasswordDatabaseWhenHomeIsUnusable) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    // The cast gives all elements one type; with a bare nullptr the list would not deduce. Unset,
    // empty and relative values all have to lead to the entry of the current user.
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative"}) {
        ScopedVariable variable("HOME", home);
        EXPECT_EQ(impl::HomeFolder(), entry->pw_dir);
    }
}

TEST_F(FoldersTest, DocumentsComeFromUserDirsElseHomeAndAreCreated) {
    // Without a user-dirs.dirs the documents folder is the home folder itself.
    EXPECT_EQ(Found(FolderId::kDocuments), Native("home").string());
    Write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/My Documents\"\n");
    // The file is written between two queries in the same process, so the answer must follow its
    // current content and not an earlier result.
    EXPECT_EQ(Found(FolderId::kDocuments), Native("home/My Documents").string());
    EXPECT_TRUE(Exists("home/My Documents"));
    const std::string absolute = Native("elsewhere/docs").string();
    Write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + absolute + "\"\n");
    EXPECT_EQ(Found(FolderId::kDocuments), absolute);
}

TEST_F(FoldersTest, FixedFoldersAreNamedEvenWhenMissing) {
    for (const auto& [id, path] :
         {std::pair{FolderId::kSharedFiles, "/usr/local/share"}, {FolderId::kPrograms, "/opt"}}) {
        SCOPED_TRACE(path);
        const KnownFolderResult found = KnownFolder(id);
        EXPECT_EQ(Narrow(found.mPath), path);
        // The path is given in either case and the status tells whether the folder is there. The
        // expected status is taken from the machine, so the test does not depend on what is
        // installed.
        EXPECT_EQ(found.mStatus, std::filesystem::is_directory(path) ? kFolderFound : kFolderMissing);
    }
}

// Works on plain text with "/h" as the home folder, so neither the disk nor the environment
// matters.
TEST(UserDirsTest, TheLastValidAssignmentOfTheKeyCounts) {
    struct Case {
        const char* mName;
        const char* mText;
        std::optional<std::string> mExpected;
    };
    // A value must be quoted, closed, and start with "/" or with $HOME followed by "/" or the end;
    // thus $HOMEDIR is another variable and not $HOME plus "DIR". In the escapes case a backslash
    // before a quote, a backslash or a dollar sign is dropped and the character kept. An invalid
    // later line does not cancel the valid one before it.
    const Case cases[] = {
        {"Home", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", "/h/Docs"},
        {"HomeAlone", "XDG_DOCUMENTS_DIR=\"$HOME\"", "/h"},
        {"Absolute", "  XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs"},
        {"Escapes", "XDG_DOCUMENTS_DIR=\"$HOME/a\\\"b\\\\c\\$d\"", "/h/a\"b\\c$d"},
        {"LastWins", "XDG_DOCUMENTS_DIR=\"/one\"\nXDG_DOCUMENTS_DIR=\"/two\"\n", "/two"},
        {"InvalidLaterIgnored", "XDG_DOCUMENTS_DIR=\"/one\"\nXDG_DOCUMENTS_DIR=\"rel\"\n", "/one"},
        {"Relative", "XDG_DOCUMENTS_DIR=\"Docs\"", std::nullopt},
        {"OtherVariable", "XDG_DOCUMENTS_DIR=\"$HOMEDIR/x\"", std::nullopt},
        {"Unquoted", "XDG_DOCUMENTS_DIR=$HOME/Docs", std::nullopt},
        {"Unclosed", "XDG_DOCUMENTS_DIR=\"/docs", std::nullopt},
        {"Comment", "# XDG_DOCUMENTS_DIR=\"/docs\"", std::nullopt},
        {"OtherKey", "XDG_DOWNLOAD_DIR=\"/dl\"\nXDG_DOCUMENTS_DIRX=\"/x\"", std::nullopt},
        {"Empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(impl::UserDirFromText(c.mText, "XDG_DOCUMENTS_DIR", "/h"), c.mExpected);
    }
}

}  // namespace
}  // namespace velmora::platform::folders
