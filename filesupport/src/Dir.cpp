// Dir and its path: joins, splitting and the folder operations on disk.
#include "velmora/filesupport/Dir.h"

#include "velmora/filesupport/FileExceptions.h"
#include "velmora/filesupport/PathRules.h"
#include "velmora/filesupport/Shortcuts.h"

#include "filesupport/src/PathParts.h"
#include "filesupport/src/RaiseWith.h"
#include "platform/FileSystem.h"

#include <utility>

namespace velmora::filesupport {
namespace {

namespace fs = platform::fs;

// One query fills both times, and Modified and Created each pick theirs, so both calls fail with
// the same exceptions.
fs::FileTimes TimesOf(const Dir& inDir) {
    fs::FileTimes times;
    const fs::Status status = fs::QueryTimes(inDir.Helper().Path(), times);
    // Tested before the general failure, which would otherwise catch a missing folder too and lose
    // the narrower type.
    if (status.mError == fs::Error::kFileNotFound) impl::RaiseWith<dir_not_found_exception>(status, inDir);
    if (!status.Ok()) impl::RaiseWith<dir_exception>(status, inDir);
    return times;
}

}  // namespace

DirHelper::DirHelper(const UTF16String& inPath) : mPath(inPath) {
    impl::RemoveTrailingSeparator(mPath);
    NormalizePath(mPath);
}

Dir::Dir(const UTF16String& inPath) : mHelper(inPath) {}

Dir::Dir(const Dir& inParent, const UTF16String& inName) {
    const UTF16String& parent = inParent.mHelper.mPath;
    UTF16String& path = mHelper.mPath;
    path.reserve(parent.size() + 1 + inName.size());
    path = parent;
    // A parent that already ends with a separator, such as a root, gets no second one, and an
    // empty parent leaves the name alone as a relative path.
    if (!path.empty() && path.back() != impl::kSeparator) path.push_back(impl::kSeparator);
    path += inName;
    impl::RemoveTrailingSeparator(path);
    NormalizePath(path);
}

// The delegated constructor has finished the joined path before the shortcut is looked at, so
// *this is a complete Dir that the resolving call may overwrite or leave.
Dir::Dir(const Dir& inParent, const UTF16String& inName, bool inResolveAlias) : Dir(inParent, inName) {
    if (!inResolveAlias) return;
    // A shortcut to a file fills only the file output, so this keeps the joined path then.
    File targetFile;
    bool isDir = false;
    ResolveIfAlias(File(inParent, inName), targetFile, *this, isDir);
}

Dir::Dir(const DirHelper& inHelper) : mHelper(inHelper) {}

std::string Dir::FullPathMultiByte() const { return impl::MultiByteText(mHelper.mPath); }

UTF16String Dir::GetName() const { return impl::NamePart(mHelper.mPath); }

Dir Dir::Parent() const { return Dir(impl::ParentFolderText(mHelper.mPath)); }

bool Dir::IsTopLevelDir() const { return impl::ParentText(mHelper.mPath).empty(); }

bool Dir::Exists() const {
    fs::EntryInfo info;
    // An entry of another kind at this path, such as a regular file, does not count as an existing
    // folder.
    return fs::QueryEntry(mHelper.mPath, true, info).Ok() && info.mKind == fs::EntryKind::kDirectory;
}

void Dir::Create() {
    const fs::Status status = fs::MakeDir(mHelper.mPath);
    // An entry that is already there is no failure, so Create may be called repeatedly; the caller
    // cannot learn from it whether the folder is new.
    if (!status.Ok() && status.mError != fs::Error::kAlreadyExists)
        impl::RaiseWith<dir_exception>(status, *this);
}

void Dir::Rename(const UTF16String& inNewName) {
    UTF16String target = impl::JoinAlways(Parent().mHelper.mPath, inNewName);
    const fs::Status status = fs::MoveNoReplace(mHelper.mPath, target);
    // A taken name has its own exception, so it must be picked out before the general test below.
    if (status.mError == fs::Error::kAlreadyExists)
        impl::RaiseWith<rename_dir_already_exists>(status, *this, inNewName);
    if (!status.Ok()) impl::RaiseWith<rename_dir>(status, *this, inNewName);
    // Set only after the move succeeded: when an exception leaves this method, the object and the
    // copy handed to the exception still name the old folder.
    mHelper.mPath = std::move(target);
}

unsigned long long Dir::Modified() const { return TimesOf(*this).mModified; }

unsigned long long Dir::Created() const { return TimesOf(*this).mCreated; }

}  // namespace velmora::filesupport
