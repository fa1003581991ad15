// The well-known folders of Dir and the application folders of commondirs.
#include "velmora/filesupport/CommonDirs.h"

#include "velmora/config/ClientIdentity.h"
#include "velmora/filesupport/Dir.h"
#include "velmora/filesupport/FileExceptions.h"

#include "filesupport/src/PathParts.h"
#include "filesupport/src/RaiseWith.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"

#include <mutex>

namespace velmora::filesupport {
namespace {

namespace folders = platform::folders;
namespace fs = platform::fs;

// First queries may come from several threads at once; one lock keeps every value whole.
struct Store {
    std::mutex mMutex;
    // Kept as text; empty means neither asked for nor overridden yet.
    UTF16String mAppDirPath;
    Dir mExecutableDir;
    Dir mResourcesDir;
    Dir mPluginsDir;
    Dir mRequiredPluginsDir;
    Dir mAllUserPluginsDir;
    Dir mUserPluginsDir;
    File mMainExecutableFile;
};

// The store is built on the first call, so a query made while other statics are still being
// initialised finds it ready.
Store& Stored() {
    static Store store;
    return store;
}

// Callers hold the store's lock.
Dir AppDirLocked(Store& ioStore) {
    if (ioStore.mAppDirPath.empty()) ioStore.mAppDirPath = impl::ParentFolderText(folders::ExecutablePath());
    return Dir(ioStore.mAppDirPath);
}

Dir AllUserPluginsDirLocked(Store& ioStore) {
    // A failed query leaves the field empty, so the next call asks again. Any non-negative status
    // will do here, while KnownFolderOrAppDir insists on kFolderFound.
    if (ioStore.mAllUserPluginsDir.FullPath().empty()) {
        const folders::KnownFolderResult programs = folders::KnownFolder(folders::FolderId::kPrograms);
        if (programs.mStatus >= 0)
            ioStore.mAllUserPluginsDir = Dir(programs.mPath + u"/Kelto/Common/Plug-ins"_u16);
    }
    return ioStore.mAllUserPluginsDir;
}

// An empty path marks a value that is not filled yet. inDefault runs with the lock held, and a
// std::mutex must not be locked twice by one thread, so it has to use the Locked functions, not
// Dir::AppDir. The returned copy is made before the lock is released.
template <class Value, class Default>
Value Filled(Value Store::*inMember, Default&& inDefault) {
    Store& store = Stored();
    std::lock_guard<std::mutex> lock(store.mMutex);
    Value& value = store.*inMember;
    if (value.FullPath().empty()) value = inDefault(store);
    return value;
}

// Overriding with an empty path brings the default back, since the next Filled takes the value for
// one not filled yet.
template <class Value>
void Override(Value Store::*inMember, const Value& inValue) {
    Store& store = Stored();
    std::lock_guard<std::mutex> lock(store.mMutex);
    store.*inMember = inValue;
}

// The preferences hold the log and the stores, so each level made for them is the user's alone.
void CreatePrivateLevel(const Dir& inFolder) {
    const fs::Status status = fs::MakeDir(inFolder.FullPath(), fs::FolderAccess::kOwnerOnly);
    // A level that is already there is no failure, so PrefDir can be called repeatedly and from
    // several threads.
    if (!status.Ok() && status.mError != fs::Error::kAlreadyExists)
        impl::RaiseWith<dir_exception>(status, inFolder);
}

// Only a folder that is there counts; one named but missing falls back like a failure.
Dir KnownFolderOrAppDir(folders::FolderId inId) {
    folders::KnownFolderResult found = folders::KnownFolder(inId);
    // The fallback takes the store's lock, so this must not be called by code that already holds
    // it.
    return found.mStatus == folders::kFolderFound ? Dir(found.mPath) : Dir::AppDir();
}

}  // namespace

Dir Dir::AppDir() {
    Store& store = Stored();
    std::lock_guard<std::mutex> lock(store.mMutex);
    return AppDirLocked(store);
}

Dir Dir::PackageDir() { return AppDir(); }

Dir Dir::TempDir() { return Dir(folders::TemporaryFolder()); }

Dir Dir::GlobalPrefDir() { return KnownFolderOrAppDir(folders::FolderId::kUserSettings); }

Dir Dir::CommonFilesDir() { return KnownFolderOrAppDir(folders::FolderId::kSharedFiles); }

Dir Dir::UserDocsDir() { return KnownFolderOrAppDir(folders::FolderId::kDocuments); }

// Asking for this folder also creates it, so unlike the plain lookups above it touches the disk
// and can raise a dir_exception.
Dir Dir::PrefDir() {
    Dir folder = GlobalPrefDir();
    for (const UTF16String* level :
         {&config::GetCompanyName(), &config::GetClientName(), &config::GetClientInternalVersion()}) {
        // Goes from the outside in, because each level is made inside the one before: company A,
        // client B and version 1 give A, then A/B, then A/B/1 under GlobalPrefDir.
        folder = Dir(folder, *level);
        CreatePrivateLevel(folder);
    }
    return folder;
}

namespace commondirs {

Dir ExecutableDir() { return Filled(&Store::mExecutableDir, AppDirLocked); }

Dir ResourcesDir() { return Filled(&Store::mResourcesDir, AppDirLocked); }

Dir PluginsDir() {
    // Starts from the application folder rather than ExecutableDir, so SetExecutableDirOverride
    // does not move it.
    return Filled(&Store::mPluginsDir,
                  [](Store& ioStore) { return Dir(AppDirLocked(ioStore), u"Plug-ins"_u16); });
}

Dir RequiredPluginsDir() {
    return Filled(&Store::mRequiredPluginsDir,
                  [](Store& ioStore) { return Dir(AppDirLocked(ioStore), u"Required"_u16); });
}

Dir AllUserPluginsDir() { return Filled(&Store::mAllUserPluginsDir, AllUserPluginsDirLocked); }

// Has a field of its own but shares the default of AllUserPluginsDir, whose field is filled along
// the way.
Dir UserPluginsDir() { return Filled(&Store::mUserPluginsDir, AllUserPluginsDirLocked); }

File MainExecutableFile() {
    return Filled(&Store::mMainExecutableFile, [](Store&) { return File(folders::ExecutablePath()); });
}

void SetExecutableDirOverride(const Dir& inDir) { Override(&Store::mExecutableDir, inDir); }
void SetResourcesDirOverride(const Dir& inDir) { Override(&Store::mResourcesDir, inDir); }
void SetPluginsDirOverride(const Dir& inDir) { Override(&Store::mPluginsDir, inDir); }
void SetRequiredPluginsDirOverride(const Dir& inDir) { Override(&Store::mRequiredPluginsDir, inDir); }
void SetMainExecutableOverride(const File& inFile) { Override(&Store::mMainExecutableFile, inFile); }
// Changes AppDir at once, but the folders derived from it keep a value they already hold. To reach
// ExecutableDir, ResourcesDir, PluginsDir and RequiredPluginsDir it must come before their first
// query.
void SetAppDirOverride(const Dir& inDir) { Override(&Store::mAppDirPath, inDir.FullPath()); }
void SetPackageDirOverride(const Dir& inDir) { SetAppDirOverride(inDir); }

}  // namespace commondirs
}  // namespace velmora::filesupport
