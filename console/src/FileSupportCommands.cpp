// The file-support console commands.
#include "console/src/FileSupportCommands.h"

#include "console/src/CommandOutput.h"
#include "velmora/filesupport/CommonDirs.h"
#include "velmora/filesupport/Dir.h"
#include "velmora/filesupport/File.h"
#include "velmora/filesupport/FileExceptions.h"
#include "velmora/utility/UTFConversion.h"

#include <cxxabi.h>

#include <string_view>
#include <type_traits>

namespace velmora::commands::filesupport {
namespace {

using console::impl::Line;
using console::impl::Put;
using utility::AsciiToUTF16;
using velmora::filesupport::Dir;
using velmora::filesupport::File;

constexpr std::u16string_view TrueOrFalse(bool inValue) { return inValue ? u"true" : u"false"; }

// The exception's text as a person reads it: filled in with the path and the OS's reason.
void Threw(UTF16OutputStream& ioOut, std::u16string_view inKind, const UTF16String& inDescription) {
    Line(ioOut, u"Threw ", inKind);
    Line(ioOut, u"   ", inDescription);
}

// Runs inAction; an exception becomes its report lines and the answer false.
template <class Action>
bool Attempt(UTF16OutputStream& ioOut, const Action& inAction) {
    try {
        inAction();
        return true;
    } catch (abi::__forced_unwind&) {
        throw;  // a cancelled thread must finish unwinding
    } catch (const velmora::filesupport::file_exception& e) {
        Threw(ioOut, u"file_exception", e.Describe());
    } catch (const velmora::filesupport::dir_exception& e) {
        Threw(ioOut, u"dir_exception", e.Describe());
    } catch (const std::exception& e) {
        Line(ioOut, u"Threw");
        Line(ioOut, u"   ", AsciiToUTF16(e.what()));
    } catch (...) {
        Line(ioOut, u"Threw");
    }
    return false;
}

// The label, then the action's value, or "Succeeded" for an action without one, or the report
// of what it threw.
template <class Action>
void Guarded(UTF16OutputStream& ioOut, std::u16string_view inLabel, const Action& inAction) {
    Put(ioOut, inLabel);
    if constexpr (std::is_void_v<decltype(inAction())>) {
        if (Attempt(ioOut, inAction)) Line(ioOut, u"Succeeded");
    } else {
        decltype(inAction()) value{};
        if (Attempt(ioOut, [&] { value = inAction(); })) Line(ioOut, value);
    }
}

struct CycleLabels {
    std::u16string_view mDelete;
    std::u16string_view mCreate;
    std::u16string_view mCreated;
    std::u16string_view mModified;
    std::u16string_view mCopy;
    std::u16string_view mCopyEqual;
    std::u16string_view mRenameAway;
    std::u16string_view mEqual;
    std::u16string_view mRenameBack;
};

// The leading blanks are part of the output; the first comparison has one blank fewer.
constexpr CycleLabels kFileCycle = {
    u"     File.Delete: ",
    u"     File.Create: ",
    u"     File.Created: ",
    u"     File.Modified: ",
    u"     other = File",
    u"    other == File ",
    u"     other.Rename( 'house' ) ",
    u"     other == File ",
    u"     other.Rename( File.GetName() ) ",
};

constexpr CycleLabels kDirCycle = {
    u"     Dir.Delete: ",
    u"     Dir.Create: ",
    u"     Dir.Created: ",
    u"     Dir.Modified: ",
    u"     otherDir = Dir",
    u"    otherDir == Dir ",
    u"     otherDir.Rename( 'house' ) ",
    u"     otherDir == Dir ",
    u"     otherDir.Rename( Dir.GetName() ) ",
};

// The test cycle on a file or folder that was missing: it ends as it began, with nothing at the
// path. Renames never replace, so an existing "house" is left alone; the final delete runs only
// when something is at the path again.
template <class Entry>
void RunCycle(UTF16OutputStream& ioOut, Entry& ioEntry, const CycleLabels& inLabels) {
    Guarded(ioOut, inLabels.mDelete, [&] { ioEntry.Delete(); });
    Guarded(ioOut, inLabels.mCreate, [&] { ioEntry.Create(); });
    Guarded(ioOut, inLabels.mCreated, [&] { return ioEntry.Created(); });
    Guarded(ioOut, inLabels.mModified, [&] { return ioEntry.Modified(); });
    Entry other(ioEntry);
    Line(ioOut, inLabels.mCopy);
    Line(ioOut, inLabels.mCopyEqual, TrueOrFalse(other == ioEntry));
    Guarded(ioOut, inLabels.mRenameAway, [&] { other.Rename(u"house"_u16); });
    Line(ioOut, inLabels.mEqual, TrueOrFalse(other == ioEntry));
    Guarded(ioOut, inLabels.mRenameBack, [&] { other.Rename(ioEntry.GetName()); });
    Line(ioOut, inLabels.mEqual, TrueOrFalse(other == ioEntry));
    if (ioEntry.Exists()) Guarded(ioOut, inLabels.mDelete, [&] { ioEntry.Delete(); });
}

}  // namespace

ListDirs::~ListDirs() = default;

void ListDirs::Execute(const UTF16String&, UTF16OutputStream& ioOut) {
    namespace commondirs = velmora::filesupport::commondirs;
    struct Row {
        std::u16string_view mLabel;
        Dir (*mFolder)();
    };
    // Each folder is asked for just before its line, with whatever that query does on disk.
    static constexpr Row kRows[] = {
        {u"App Dir = \t\t", Dir::AppDir},
        {u"Executable Dir = \t\t", commondirs::ExecutableDir},
        {u"Resources Dir = \t\t", commondirs::ResourcesDir},
        {u"Package Dir = \t\t", Dir::PackageDir},
        {u"Common Files Dir = \t\t", Dir::CommonFilesDir},
        {u"Plugins Dir = \t\t", commondirs::PluginsDir},
        {u"Required Plugins Dir = \t\t", commondirs::RequiredPluginsDir},
        {u"User Docs Dir = \t\t", Dir::UserDocsDir},
        {u"Temp Dir = \t\t", Dir::TempDir},
        {u"Pref Dir = \t\t", Dir::PrefDir},
        {u"Global Pref Dir = \t\t", Dir::GlobalPrefDir},
    };
    for (const Row& row : kRows) Line(ioOut, row.mLabel, row.mFolder().FullPath());
}

ListVols::~ListVols() = default;

void ListVols::Execute(const UTF16String&, UTF16OutputStream& ioOut) {
    Line(ioOut, u"List Volumes: ");
    for (Dir::DirIterator volume = Dir::BeginVolumes(), end = Dir::EndVolumes(); volume != end; ++volume)
        Line(ioOut, u"  ", (*volume).FullPath());
}

FileExists::~FileExists() = default;

void FileExists::Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) {
    File file(inArguments);
    Line(ioOut, u"File.FullPath: ", file.FullPath());
    const bool existed = file.Exists();
    Line(ioOut, existed ? u"    found." : u"    not found.");
    Guarded(ioOut, u"   File.Created: ", [&] { return file.Created(); });
    Guarded(ioOut, u"   File.Modified: ", [&] { return file.Modified(); });
    Line(ioOut, u" File.GetName: ", file.GetName());
    Line(ioOut, u" File.GetTitle: ", file.GetTitle());
    Line(ioOut, u" File.GetExtension: ", file.GetExtension(false));
    Line(ioOut, u" File.GetExtension toLower: ", file.GetExtension(true));
    if (!existed) RunCycle(ioOut, file, kFileCycle);

    Dir dir = file.Parent();
    Line(ioOut, u" Parent.FullPath: ", dir.FullPath());
    Line(ioOut, dir.Exists() ? u"    found" : u"    not found");
    Guarded(ioOut, u"   Dir.Created: ", [&] { return dir.Created(); });
    Guarded(ioOut, u"   Dir.Modified: ", [&] { return dir.Modified(); });
    Line(ioOut, u" Dir.GetName: ", dir.GetName());
    // Asked afresh: the file's cycle may have changed the folder.
    if (!dir.Exists()) RunCycle(ioOut, dir, kDirCycle);
    Line(ioOut);
}

DirExists::~DirExists() = default;

void DirExists::Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) {
    const Dir dir(inArguments);
    Line(ioOut, u"Directory Path: ", dir.FullPath());
    Line(ioOut, dir.Exists() ? u"    found." : u"    not found.");
    Line(ioOut, u" Dir Name: ", dir.GetName());
    const Dir parent = dir.Parent();
    Line(ioOut, u" Parent Path: ", parent.FullPath());
    Line(ioOut, parent.Exists() ? u"    found" : u"    not found");
    Line(ioOut, u" Dir name: ", parent.GetName());
    Line(ioOut);
}

}  // namespace velmora::commands::filesupport
