// The well-known folders and the application folders with their overrides, all inside the test
// case's own HOME, TMPDIR and XDG_CONFIG_HOME.
#include "velmora/filesupport/CommonDirs.h"

#include "velmora/config/ClientIdentity.h"
#include "velmora/filesupport/FileExceptions.h"

#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace velmora::filesupport {
namespace {

using velmora::testing::Narrow;
using velmora::testing::WidenAscii;

class WellKnownFoldersTest : public velmora::testing::TempDir {
protected:
    // On Linux /proc/self/exe is a link to the running program, which gives an expected value that
    // does not come from the library.
    static Dir Executables() {
        return Dir(WidenAscii(std::filesystem::read_symlink("/proc/self/exe").parent_path().string()));
    }
    // These three names become the nested levels below the settings folder, in this order:
    // company, client, version.
    static void SetIdentity(const char* inCompany, const char* inClient, const char* inVersion) {
        config::SetCompanyName(WidenAscii(inCompany));
        config::SetClientName(WidenAscii(inClient));
        config::SetClientInternalVersion(WidenAscii(inVersion));
    }
};

TEST_F(WellKnownFoldersTest, TheApplicationFolderHoldsTheRunningProgram) {
    EXPECT_EQ(Dir::AppDir(), Executables());
    // Both names lead to one folder; the override test below shows that they share the override
    // too.
    EXPECT_EQ(Dir::PackageDir(), Dir::AppDir());
    EXPECT_EQ(commondirs::MainExecutableFile(),
              File(WidenAscii(std::filesystem::read_symlink("/proc/self/exe").string())));
    EXPECT_EQ(commondirs::ExecutableDir(), Executables());
    EXPECT_EQ(commondirs::ResourcesDir(), Executables());
    // The two plug-in folders are fixed names below the application folder.
    EXPECT_EQ(commondirs::PluginsDir(), Dir(Executables(), u"Plug-ins"_u16));
    EXPECT_EQ(commondirs::RequiredPluginsDir(), Dir(Executables(), u"Required"_u16));
}

TEST_F(WellKnownFoldersTest, AnOverrideIsReadBackAndAnEmptyOneRestoresTheDefault) {
    // Each row pairs a setter with the getter that must show its effect, and with the folder
    // expected once the override is gone.
    struct Case {
        const char* mName;
        void (*mSet)(const Dir&);
        Dir (*mGet)();
        Dir mDefault;
    };
    // The last two rows go crosswise: the package override is read through AppDir, and the
    // application override through PackageDir.
    const Case cases[] = {
        {"Executable", commondirs::SetExecutableDirOverride, commondirs::ExecutableDir, Executables()},
        {"Resources", commondirs::SetResourcesDirOverride, commondirs::ResourcesDir, Executables()},
        {"Plugins", commondirs::SetPluginsDirOverride, commondirs::PluginsDir,
         Dir(Executables(), u"Plug-ins"_u16)},
        {"Required", commondirs::SetRequiredPluginsDirOverride, commondirs::RequiredPluginsDir,
         Dir(Executables(), u"Required"_u16)},
        {"App", commondirs::SetAppDirOverride, Dir::AppDir, Executables()},
        {"Package", commondirs::SetPackageDirOverride, Dir::AppDir, Executables()},
        {"PackageRead", commondirs::SetAppDirOverride, Dir::PackageDir, Executables()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // The trailing slash is given on purpose; the getter must return the folder without it.
        const Dir chosen(u"/srv/chosen/"_u16);
        c.mSet(chosen);
        EXPECT_EQ(c.mGet(), Dir(u"/srv/chosen"_u16));
        // An empty Dir takes the override away, which also keeps one row from affecting the next.
        c.mSet(Dir());
        EXPECT_EQ(c.mGet(), c.mDefault);
    }
    // This pair takes a File and not a Dir, so it does not fit the table.
    commondirs::SetMainExecutableOverride(File(u"/srv/prog"_u16));
    EXPECT_EQ(commondirs::MainExecutableFile(), File(u"/srv/prog"_u16));
    commondirs::SetMainExecutableOverride(File());
    EXPECT_EQ(commondirs::MainExecutableFile().Parent(), Executables());
}

TEST_F(WellKnownFoldersTest, TheApplicationFoldersTakeTheirDefaultAtTheirFirstQuery) {
    // This first query fixes the executable folder; the check after the override depends on it
    // coming first.
    EXPECT_EQ(commondirs::ExecutableDir(), Executables());
    commondirs::SetAppDirOverride(Dir(u"/srv/app"_u16));
    EXPECT_EQ(Dir::AppDir(), Dir(u"/srv/app"_u16));
    EXPECT_EQ(commondirs::ExecutableDir(), Executables());  // filled before the override
    // The plug-in folder has not been asked for in this test, so its default is built now, from
    // the overridden application folder.
    EXPECT_EQ(commondirs::PluginsDir(), Dir(u"/srv/app/Plug-ins"_u16));
}

TEST_F(WellKnownFoldersTest, PrefDirCreatesEachIdentityLevelBelowTheSettingsFolder) {
    SetIdentity("A", "B", "1.0");
    EXPECT_EQ(Dir::GlobalPrefDir(), Dir(WidenAscii(ConfigHome().string())));
    EXPECT_EQ(Dir::PrefDir(), Dir(Path("config/A/B/1.0")));
    EXPECT_TRUE(std::filesystem::is_directory(ConfigHome() / "A/B/1.0"));
    EXPECT_EQ(Dir::PrefDir(), Dir(Path("config/A/B/1.0")));  // existing levels are accepted

    // An empty company name drops its level altogether: the path goes from the settings folder
    // straight to B.
    SetIdentity("", "B", "1.0");
    EXPECT_EQ(Dir::PrefDir(), Dir(Path("config/B/1.0")));
    // The ConfigHome path checks the disk itself, apart from what PrefDir returned.
    EXPECT_TRUE(std::filesystem::is_directory(ConfigHome() / "B/1.0"));
}

TEST_F(WellKnownFoldersTest, EveryLevelPrefDirCreatesIsPrivate) {
    // A umask that leaves new folders open to everyone, and no settings folder yet.
    struct ScopedUmask {
        // umask returns the previous mask while setting the new one, and the destructor puts it
        // back however the test ends, since the mask belongs to the whole process. With 022 a
        // folder requested as 0777 comes out as 0755, so 0700 below must come from PrefDir's own
        // request.
        mode_t mPrevious = ::umask(022);
        ~ScopedUmask() { ::umask(mPrevious); }
    } umask;
    // Neither fresh nor cfg exists yet, so PrefDir has to create the settings folder as well as
    // the three levels.
    setenv("XDG_CONFIG_HOME", Native("fresh/cfg").c_str(), 1);
    SetIdentity("A", "B", "1.0");
    Dir::PrefDir();
    MakeFolder("fresh/cfg/C");
    // The mode is set explicitly because the umask would have shaped the one from MakeFolder. 0750
    // differs from both 0700 and 0755, so any change to the folder would show.
    std::filesystem::permissions(Native("fresh/cfg/C"), std::filesystem::perms(0750));
    SetIdentity("C", "D", "2.0");
    Dir::PrefDir();

    // The mode comes back as text so that a folder that was not created reads as "missing" and not
    // as a number. The mask 07777 keeps the permission bits and drops the file type.
    const auto mode = [&](const char* inRelative) {
        struct stat info {};
        char octal[8] = "missing";
        if (::stat(Native(inRelative).c_str(), &info) == 0)
            std::snprintf(octal, sizeof octal, "%04o", info.st_mode & 07777);
        return std::string(octal);
    };
    struct Case {
        const char* mFolder;
        const char* mMode;
    };
    // C was there already, so it stays as it was.
    const Case cases[] = {
        {"fresh/cfg", "0700"},         {"fresh/cfg/A", "0700"}, {"fresh/cfg/A/B", "0700"},
        {"fresh/cfg/A/B/1.0", "0700"}, {"fresh/cfg/C", "0750"}, {"fresh/cfg/C/D", "0700"},
        {"fresh/cfg/C/D/2.0", "0700"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mFolder);
        EXPECT_EQ(mode(c.mFolder), c.mMode);
    }
}

TEST_F(WellKnownFoldersTest, PrefDirThrowsForTheLevelItCannotCreate) {
    SetIdentity("A", "B", "1.0");
    // A regular file takes the place of the company level, so the folder cannot be made there.
    Write("config/A", "a file in the way");
    try {
        Dir::PrefDir();
        // FAIL leaves the test at once, so the check of the file below runs after the expected
        // exception.
        FAIL() << "no exception";
    } catch (const dir_exception& e) {
        // The exception names the level that failed, config/A, and not the full path down to the
        // version.
        EXPECT_EQ(e.GetDir(), Dir(Path("config/A")));
    }
    // The file in the way must be neither removed nor replaced.
    EXPECT_EQ(Read("config/A"), "a file in the way");
}

TEST_F(WellKnownFoldersTest, SettingsAndDocumentsFallBackToTheApplicationFolder) {
    // Nothing can be created below a regular file, whatever rights the test runs with, so both
    // folders are sure to fail.
    Write("blocker", "");
    setenv("XDG_CONFIG_HOME", Native("blocker/config").c_str(), 1);
    EXPECT_EQ(Dir::GlobalPrefDir(), Dir::AppDir());
    // Without this variable the settings are looked for below HOME, which is blocked next.
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", Native("blocker/home").c_str(), 1);
    EXPECT_EQ(Dir::UserDocsDir(), Dir::AppDir());
}

TEST_F(WellKnownFoldersTest, DocumentsComeFromUserDirs) {
    // With no user-dirs.dirs the documents folder is the home folder itself.
    EXPECT_EQ(Dir::UserDocsDir(), Dir(Path("home")));
    // The entry tests three things together: $HOME is expanded, the trailing slash goes, and the
    // folder is created by the query.
    Write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs/\"\n");
    EXPECT_EQ(Dir::UserDocsDir(), Dir(Path("home/Docs")));
    EXPECT_TRUE(Exists("home/Docs"));
}

TEST_F(WellKnownFoldersTest, TempDirHasNoTrailingSlash) {
    EXPECT_EQ(Dir::TempDir(), Dir(Path("tmp")));
    // The folder does not exist; the variable is taken as it stands, apart from the slash.
    setenv("TMPDIR", "/x/y/", 1);
    EXPECT_EQ(Narrow(Dir::TempDir().FullPath()), "/x/y");
    unsetenv("TMPDIR");
    // Without the variable the fallback is /tmp.
    EXPECT_EQ(Narrow(Dir::TempDir().FullPath()), "/tmp");
}

TEST_F(WellKnownFoldersTest, SharedFoldersLieBelowTheFixedPlaces) {
    // The result depends on the machine, so the expected value is chosen by the same question: the
    // shared folder if it exists, else the application folder.
    EXPECT_EQ(Dir::CommonFilesDir(), std::filesystem::is_directory("/usr/local/share")
                                         ? Dir(u"/usr/local/share"_u16)
                                         : Dir::AppDir());
    EXPECT_EQ(commondirs::AllUserPluginsDir(), Dir(u"/opt/Kelto/Common/Plug-ins"_u16));
    EXPECT_EQ(commondirs::UserPluginsDir(), commondirs::AllUserPluginsDir());
}

}  // namespace
}  // namespace velmora::filesupport
