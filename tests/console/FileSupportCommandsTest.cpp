// The file-support console commands on a tree of the test case's own.
#include "velmora/console/Console.h"

#include "velmora/filesupport/CommonDirs.h"
#include "velmora/filesupport/Dir.h"
#include "velmora/filesupport/File.h"
#include "velmora/filesupport/FileExceptions.h"

#include "tests/console/BuiltinCommandsFixture.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::console {
namespace {

using filesupport::Dir;
using filesupport::File;
using velmora::testing::Narrow;

// A line of an expected transcript; "{T}" stands for a file time (decimal digits).
bool LineMatches(const std::string& inActual, std::string_view inExpected) {
    // Only the first placeholder is looked for; a second one in the same line would be compared as
    // plain text.
    const std::size_t time = inExpected.find("{T}");
    if (time == std::string_view::npos) return inActual == inExpected;
    const std::string_view before = inExpected.substr(0, time);
    const std::string_view after = inExpected.substr(time + 3);
    // The text must be longer than the fixed parts together, which demands at least one digit and
    // keeps the prefix and suffix checks from overlapping. For "   File.Created: {T}" the prefix
    // has 17 characters and the suffix none, so a 17-character line fails and an 18-character one
    // goes on.
    if (inActual.size() <= before.size() + after.size()) return false;
    if (inActual.compare(0, before.size(), before) != 0) return false;
    if (inActual.compare(inActual.size() - after.size(), after.size(), after) != 0) return false;
    // What lies between the fixed parts must be digits throughout, so a minus sign or the text
    // "Threw file_exception" in place of a time is a mismatch.
    const std::string digits = inActual.substr(before.size(), inActual.size() - before.size() - after.size());
    return digits.find_first_not_of("0123456789") == std::string::npos;
}

// Compares the output line by line, so a failure names the line that differs. An expected list
// that ends with "" asks for a blank line at the end of the output, that is, for two CR LF in a
// row.
void ExpectTranscript(const std::string& inActual, const std::vector<std::string>& inLines) {
    std::vector<std::string> actual;
    std::size_t start = 0;
    // Splits at CR LF pairs only, so a lone LF stays inside its line and shows up as a mismatch.
    // Afterwards start is just past the last pair: "a\r\n\r\n" gives "a" and "" and leaves start
    // at 5, the size of the text.
    for (std::size_t end; (end = inActual.find("\r\n", start)) != std::string::npos; start = end + 2)
        actual.push_back(inActual.substr(start, end - start));
    EXPECT_EQ(start, inActual.size()) << "the output ends with CR LF";
    // Equal counts are needed before the loop indexes both lists. The assertion leaves only this
    // helper; the calling test carries on with its own checks.
    ASSERT_EQ(actual.size(), inLines.size()) << inActual;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_TRUE(LineMatches(actual[i], inLines[i]))
            << "line " << i + 1 << ": \"" << actual[i] << "\", expected \"" << inLines[i] << "\"";
}

class FileSupportCommandsTest : public velmora::testing::BuiltinCommandsFixture {
protected:
    std::string At(std::string_view inRelative) const { return Narrow(Path(inRelative)); }

    // The second line of a report: the exception's text filled in, with the OS's reason.
    template <class Exception>
    static std::string Reported(Exception inException, int inErrorNumber) {
        // The exception comes by value and under its own type, so the number is set on a full copy
        // and Describe still sees the concrete class. Expected lines built this way follow the
        // library's wording instead of repeating it.
        inException.SetErrorNumber(inErrorNumber);
        return "   " + Narrow(inException.Describe());
    }
};

// The Delete, Create and Rename steps that a missing file brings must not appear here, since they
// would act on a file the user already has. The exact line count in the transcript rules them out,
// and the content check afterwards confirms it.
TEST_F(FileSupportCommandsTest, AnExistingFileIsReportedWithoutATestCycle) {
    MakeFolder("dir");
    Write("dir/Notes.TXT", "keep");
    ExpectTranscript(Run("filesupport.file " + At("dir/Notes.TXT")),
                     {
                         "File.FullPath: " + At("dir/Notes.TXT"),
                         "    found.",
                         "   File.Created: {T}",
                         "   File.Modified: {T}",
                         " File.GetName: Notes.TXT",
                         " File.GetTitle: Notes",
                         " File.GetExtension: .TXT",
                         " File.GetExtension toLower: .txt",
                         " Parent.FullPath: " + At("dir"),
                         "    found",
                         "   Dir.Created: {T}",
                         "   Dir.Modified: {T}",
                         " Dir.GetName: dir",
                         "",
                     });
    EXPECT_EQ(Read("dir/Notes.TXT"), "keep");
    EXPECT_EQ(Names("dir"), (std::set<std::string>{"Notes.TXT"}));
}

// With the folder present and the file absent, the command creates the file, renames it to "house"
// and back, and deletes it. The equality lines follow the path: the copy differs from the original
// while it is named "house" and equals it again after the second rename.
TEST_F(FileSupportCommandsTest, AMissingFileGoesThroughTheCycleAndIsGoneAfterwards) {
    MakeFolder("dir");
    const File missing(Path("dir/new.Dat"));
    // The folder exists here, so the time queries report the file itself as not found. The next
    // test expects the more general file_exception for the same queries when the folder is missing
    // too.
    const std::string notFound = Reported(filesupport::file_not_found_exception(missing), ENOENT);
    ExpectTranscript(Run("filesupport.file " + At("dir/new.Dat")),
                     {"File.FullPath: " + At("dir/new.Dat"),
                      "    not found.",
                      "   File.Created: Threw file_exception",
                      notFound,
                      "   File.Modified: Threw file_exception",
                      notFound,
                      " File.GetName: new.Dat",
                      " File.GetTitle: new",
                      " File.GetExtension: .Dat",
                      " File.GetExtension toLower: .dat",
                      "     File.Delete: Threw file_exception",
                      Reported(filesupport::file_delete_exception(missing), ENOENT),
                      "     File.Create: Succeeded",
                      "     File.Created: {T}",
                      "     File.Modified: {T}",
                      "     other = File",
                      "    other == File true",
                      "     other.Rename( 'house' ) Succeeded",
                      "     other == File false",
                      "     other.Rename( File.GetName() ) Succeeded",
                      "     other == File true",
                      "     File.Delete: Succeeded",
                      " Parent.FullPath: " + At("dir"),
                      "    found",
                      "   Dir.Created: {T}",
                      "   Dir.Modified: {T}",
                      " Dir.GetName: dir",
                      ""});
    EXPECT_TRUE(Names("dir").empty()) << "neither the file nor \"house\" stays";
}

// The file steps run before the folder steps, so creating the file fails although the same run
// creates its folder later. Both renames of the file fail as well, which leaves the copy equal to
// the original throughout. The folder then goes through its own round of create, rename, rename
// back and delete.
TEST_F(FileSupportCommandsTest, AMissingFolderGoesThroughTheFolderCycleAndIsGoneAfterwards) {
    // Both objects only name paths, so that the expected exceptions can be built; the test itself
    // creates neither.
    const File missing(Path("gone/x.dat"));
    const Dir folder(Path("gone"));
    const std::string fileFailure = Reported(filesupport::file_exception(missing), ENOENT);
    const std::string dirNotFound = Reported(filesupport::dir_not_found_exception(folder), ENOENT);
    ExpectTranscript(Run("filesupport.file " + At("gone/x.dat")),
                     {"File.FullPath: " + At("gone/x.dat"),
                      "    not found.",
                      "   File.Created: Threw file_exception",
                      fileFailure,
                      "   File.Modified: Threw file_exception",
                      fileFailure,
                      " File.GetName: x.dat",
                      " File.GetTitle: x",
                      " File.GetExtension: .dat",
                      " File.GetExtension toLower: .dat",
                      "     File.Delete: Threw file_exception",
                      Reported(filesupport::file_delete_exception(missing), ENOENT),
                      "     File.Create: Threw file_exception",
                      Reported(filesupport::create_invalidpath_exception(missing), ENOENT),
                      "     File.Created: Threw file_exception",
                      fileFailure,
                      "     File.Modified: Threw file_exception",
                      fileFailure,
                      "     other = File",
                      "    other == File true",
                      "     other.Rename( 'house' ) Threw file_exception",
                      Reported(filesupport::rename_file(missing, u"house"_u16), ENOENT),
                      "     other == File true",
                      "     other.Rename( File.GetName() ) Threw file_exception",
                      Reported(filesupport::rename_file(missing, u"x.dat"_u16), ENOENT),
                      "     other == File true",
                      " Parent.FullPath: " + At("gone"),
                      "    not found",
                      "   Dir.Created: Threw dir_exception",
                      dirNotFound,
                      "   Dir.Modified: Threw dir_exception",
                      dirNotFound,
                      " Dir.GetName: gone",
                      "     Dir.Delete: Threw dir_exception",
                      Reported(filesupport::dir_exception(folder), ENOENT),
                      "     Dir.Create: Succeeded",
                      "     Dir.Created: {T}",
                      "     Dir.Modified: {T}",
                      "     otherDir = Dir",
                      "    otherDir == Dir true",
                      "     otherDir.Rename( 'house' ) Succeeded",
                      "     otherDir == Dir false",
                      "     otherDir.Rename( Dir.GetName() ) Succeeded",
                      "     otherDir == Dir true",
                      "     Dir.Delete: Succeeded",
                      ""});
    // The whole root is listed, since a leftover could bear either the folder's own name or the
    // scratch name beside it.
    EXPECT_TRUE(Names("").empty()) << "neither the folder nor \"house\" stays";
}

// The scratch name is already taken by a file with content. A plain POSIX rename would replace
// that file silently, so the command has to answer EEXIST and leave it alone.
TEST_F(FileSupportCommandsTest, AnExistingHouseIsNeitherReplacedNorRemoved) {
    MakeFolder("dir");
    Write("dir/house", "occupied");
    const File missing(Path("dir/new"));
    const std::string transcript = Run("filesupport.file " + At("dir/new"));
    // Three neighbouring lines are joined into one fragment, so the search also proves that they
    // follow each other directly: the failed rename, its reason, and the copy still equal to the
    // original.
    const std::string failedRename = "     other.Rename( 'house' ) Threw file_exception\r\n" +
                                     Reported(filesupport::rename_file(missing, u"house"_u16), EEXIST) +
                                     "\r\n     other == File true\r\n";
    EXPECT_NE(transcript.find(failedRename), std::string::npos) << transcript;
    // The rename failed, so the file still has its first name and the closing delete must find it
    // there.
    EXPECT_NE(transcript.find("     File.Delete: Succeeded\r\n"), std::string::npos) << transcript;
    EXPECT_EQ(Names("dir"), (std::set<std::string>{"house"}));
    EXPECT_EQ(Read("dir/house"), "occupied");
}

TEST_F(FileSupportCommandsTest, AnEmptyOrBareNameRemovesNothingBesideItsOwnScratchFile) {
    Write("keep.txt", "k");
    MakeFolder("sub");
    Write("sub/inner.txt", "i");
    Write("house", "h");
    // The lines below use empty and relative names, which resolve against the current folder. That
    // folder belongs to the whole process, so it is saved here and put back after the loop.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(Root());
    // The arguments are empty, a name that is not there, or the name of a folder. Only
    // "scratch.txt" may lead to a file being made, and it must be gone again by the end of its own
    // run.
    for (const char* line : {"filesupport.file", "filesupport.file scratch.txt", "filesupport.file sub",
                             "filesupport.dir", "filesupport.dir sub"}) {
        SCOPED_TRACE(line);
        Run(line);
        // Checked after every command, so that the trace names the line that added or removed
        // something.
        EXPECT_EQ(Names(""), (std::set<std::string>{"keep.txt", "sub", "house"}));
        EXPECT_EQ(Names("sub"), (std::set<std::string>{"inner.txt"}));
    }
    std::filesystem::current_path(before);
    // The name checks in the loop would miss a "house" that was replaced by another file of that
    // name, so the content is compared too.
    EXPECT_EQ(Read("house"), "h");
}

TEST_F(FileSupportCommandsTest, DirReportsTheFolderAndItsParent) {
    MakeFolder("tree/present");
    ExpectTranscript(Run("filesupport.dir " + At("tree/present")),
                     {"Directory Path: " + At("tree/present"), "    found.", " Dir Name: present",
                      " Parent Path: " + At("tree"), "    found", " Dir name: tree", ""});
    // The closing slash is dropped before the path is reported or taken apart. The name is thus
    // "absent" and the parent "tree", not an empty name inside "absent".
    ExpectTranscript(Run("filesupport.dir " + At("tree/absent/")),
                     {"Directory Path: " + At("tree/absent"), "    not found.", " Dir Name: absent",
                      " Parent Path: " + At("tree"), "    found", " Dir name: tree", ""});
    ExpectTranscript(Run("filesupport.dir " + At("none/absent")),
                     {"Directory Path: " + At("none/absent"), "    not found.", " Dir Name: absent",
                      " Parent Path: " + At("none"), "    not found", " Dir name: none", ""});
    // Unlike filesupport.file, this command only reports: a folder it does not find is not created
    // on the way.
    EXPECT_FALSE(Exists("tree/absent"));
}

TEST_F(FileSupportCommandsTest, ListDirsWritesTheElevenFoldersInOrder) {
    // Five folders are pointed into the test's own tree so that the listing can be compared
    // exactly. The package folder has no override here and is expected to equal the app folder.
    filesupport::commondirs::SetAppDirOverride(Dir(Path("app")));
    filesupport::commondirs::SetExecutableDirOverride(Dir(Path("exe")));
    filesupport::commondirs::SetResourcesDirOverride(Dir(Path("res")));
    filesupport::commondirs::SetPluginsDirOverride(Dir(Path("plug")));
    filesupport::commondirs::SetRequiredPluginsDirOverride(Dir(Path("req")));
    // No path in the test's tree is known for this folder, so the library is asked for it and the
    // test checks only that the command prints the same answer.
    const std::string commonFiles = Narrow(Dir::CommonFilesDir().FullPath());
    // The argument is there to show that the command pays it no heed.
    ExpectTranscript(Run("filesupport.listdirs ignored"),
                     {"App Dir = \t\t" + At("app"), "Executable Dir = \t\t" + At("exe"),
                      "Resources Dir = \t\t" + At("res"), "Package Dir = \t\t" + At("app"),
                      "Common Files Dir = \t\t" + commonFiles, "Plugins Dir = \t\t" + At("plug"),
                      "Required Plugins Dir = \t\t" + At("req"), "User Docs Dir = \t\t" + At("home"),
                      "Temp Dir = \t\t" + At("tmp"), "Pref Dir = \t\t" + At("config/Maker/Tool/1"),
                      "Global Pref Dir = \t\t" + At("config")});
    EXPECT_TRUE(Exists("config/Maker/Tool/1")) << "asking for the preferences folder creates it";
}

// The volumes differ from machine to machine, so the test checks the shape of the listing and
// requires only "/" by name.
TEST_F(FileSupportCommandsTest, ListVolsWritesEachVolumeOnceIndented) {
    const std::string transcript = Run("filesupport.listvols");
    // A search from the back limited to position 0 is a test for "begins with". It has to hold
    // before the next step, which relies on finding the CR LF that ends this heading.
    ASSERT_EQ(transcript.rfind("List Volumes: \r\n", 0), 0u) << transcript;
    std::set<std::string> volumes;
    std::size_t start = transcript.find("\r\n") + 2;
    for (std::size_t end; (end = transcript.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = transcript.substr(start, end - start);
        EXPECT_EQ(line.rfind("  /", 0), 0u) << line;
        // Inserting into a set gives false in second when the line is already there, which is how
        // a repeated volume is noticed.
        EXPECT_TRUE(volumes.insert(line).second) << "listed twice: " << line;
    }
    // Holds only if the last volume line also ended with CR LF and nothing follows it.
    EXPECT_EQ(start, transcript.size());
    EXPECT_EQ(volumes.count("  /"), 1u);
}

}  // namespace
}  // namespace velmora::console
