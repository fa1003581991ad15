// Folder, file and volume listings over snapshots, and the removal of a whole folder.
#include "velmora/filesupport/Dir.h"

#include "velmora/filesupport/File.h"
#include "velmora/filesupport/FileExceptions.h"
#include "velmora/utility/FileUtils.h"

#include "debug/src/ContractViolation.h"
#include "filesupport/src/IteratorHelper.h"
#include "filesupport/src/PathParts.h"
#include "filesupport/src/RaiseWith.h"
#include "platform/FileSystem.h"
#include "platform/NativePath.h"
#include "platform/Volumes.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

namespace velmora::filesupport {
namespace {

namespace fs = platform::fs;

constexpr const char kFile[] = "filesupport/src/Listing.cpp";

std::unique_ptr<IteratorHelper> Copy(const std::unique_ptr<IteratorHelper>& inSnapshot) {
    return inSnapshot ? std::make_unique<IteratorHelper>(*inSnapshot) : nullptr;
}

void Step(IteratorHelper* ioSnapshot) {
    if (ioSnapshot == nullptr) {
        debug::impl::ReportInputContractViolation("iterator has a snapshot", kFile, __LINE__);
        return;
    }
    if (++ioSnapshot->mIndex >= ioSnapshot->mEntries.size()) ioSnapshot->mAtEnd = true;
}

// The current entry; null (after the contract report) when there is none.
const UTF16String* Current(const IteratorHelper* inSnapshot) {
    if (inSnapshot == nullptr || inSnapshot->mAtEnd || inSnapshot->mIndex >= inSnapshot->mEntries.size()) {
        debug::impl::ReportInputContractViolation("iterator stands on an entry", kFile, __LINE__);
        return nullptr;
    }
    return &inSnapshot->mEntries[inSnapshot->mIndex];
}

bool Equal(const IteratorHelper* inLeft, const IteratorHelper* inRight) noexcept {
    if (inLeft == nullptr || inRight == nullptr) return inLeft == inRight;
    if (inLeft->mAtEnd || inRight->mAtEnd) return inLeft->mAtEnd == inRight->mAtEnd;
    return inLeft->mWantDirs == inRight->mWantDirs && inLeft->mResolveAliases == inRight->mResolveAliases &&
           inLeft->mIndex == inRight->mIndex && inLeft->mEntries == inRight->mEntries;
}

std::unique_ptr<IteratorHelper> EndSnapshot() { return std::make_unique<IteratorHelper>(); }

bool EndsInShortcutExtension(const UTF16String& inPath) {
    static const UTF16String kExtension{'.', 'l', 'n', 'k'};
    return inPath.size() >= kExtension.size() &&
           inPath.compare(inPath.size() - kExtension.size(), kExtension.size(), kExtension) == 0;
}

}  // namespace

namespace impl {

std::unique_ptr<IteratorHelper> ReadFolder(bool inWantDirs, const Dir& inFolder, bool inResolveAliases) {
    auto snapshot = std::make_unique<IteratorHelper>();
    snapshot->mWantDirs = inWantDirs;
    snapshot->mResolveAliases = inResolveAliases;
    std::vector<fs::FolderEntry> found;
    fs::ListFolder(inFolder.Helper().Path(), found);

    // The OS keeps entries in an order of its own (hash order on ext4); the bytes of the names
    // give the same order on every file system.
    std::vector<std::pair<std::string, fs::FolderEntry>> named;
    named.reserve(found.size());
    for (fs::FolderEntry& entry : found) {
        std::string bytes;
        platform::ToNativePath(entry.mName, bytes);
        named.emplace_back(std::move(bytes), std::move(entry));
    }
    std::sort(named.begin(), named.end(),
              [](const auto& inLeft, const auto& inRight) { return inLeft.first < inRight.first; });

    for (auto& [bytes, entry] : named) {
        UTF16String path = JoinAlways(inFolder.Helper().Path(), entry.mName);
        bool isDir = entry.mKind == fs::EntryKind::kDirectory;
        if (inResolveAliases && !isDir && EndsInShortcutExtension(path)) {
            // A shortcut that leads to no path of this machine is left out like a broken one.
            if (utility::FileUtils::ResolveIT(path, isDir) != 0) continue;
        }
        if (isDir == inWantDirs) snapshot->mEntries.push_back(std::move(path));
    }
    snapshot->mAtEnd = snapshot->mEntries.empty();
    return snapshot;
}

}  // namespace impl

template <class Value>
Dir::Iterator<Value>::Iterator() noexcept = default;

template <class Value>
Dir::Iterator<Value>::Iterator(std::unique_ptr<IteratorHelper> inSnapshot) noexcept
    : mSnapshot(std::move(inSnapshot)) {}

template <class Value>
Dir::Iterator<Value>::Iterator(const Iterator& inOther) : mSnapshot(Copy(inOther.mSnapshot)) {}

template <class Value>
Dir::Iterator<Value>& Dir::Iterator<Value>::operator=(const Iterator& inOther) {
    if (this != &inOther) mSnapshot = Copy(inOther.mSnapshot);
    return *this;
}

template <class Value>
Dir::Iterator<Value>::Iterator::~Iterator() = default;

template <class Value>
Dir::Iterator<Value>& Dir::Iterator<Value>::operator++() {
    Step(mSnapshot.get());
    return *this;
}

template <class Value>
Dir::Iterator<Value> Dir::Iterator<Value>::operator++(int) {
    Iterator before(*this);
    Step(mSnapshot.get());
    return before;
}

template <class Value>
Value Dir::Iterator<Value>::operator*() const {
    const UTF16String* entry = Current(mSnapshot.get());
    if (entry == nullptr) return Value();
    if constexpr (std::is_same_v<Value, Dir>) {
        return Dir(DirHelper(*entry));
    } else {
        return File(FileHelper(*entry));
    }
}

template <class Value>
bool Dir::Iterator<Value>::operator==(const Iterator& inOther) const noexcept {
    return Equal(mSnapshot.get(), inOther.mSnapshot.get());
}

template class Dir::Iterator<Dir>;
template class Dir::Iterator<File>;

Dir::DirIterator Dir::BeginSubdirs(bool inResolveAliases) const {
    return DirIterator(impl::ReadFolder(true, *this, inResolveAliases));
}

Dir::DirIterator Dir::EndSubdirs() const { return DirIterator(EndSnapshot()); }

Dir::FileIterator Dir::BeginFiles(bool inResolveAliases) const {
    return FileIterator(impl::ReadFolder(false, *this, inResolveAliases));
}

Dir::FileIterator Dir::EndFiles() const { return FileIterator(EndSnapshot()); }

Dir::DirIterator Dir::BeginVolumes() {
    auto snapshot = std::make_unique<IteratorHelper>();
    snapshot->mWantDirs = true;
    for (UTF16String& volume : platform::ListVolumes()) snapshot->mEntries.push_back(std::move(volume));
    snapshot->mAtEnd = snapshot->mEntries.empty();
    return DirIterator(std::move(snapshot));
}

Dir::DirIterator Dir::EndVolumes() { return DirIterator(EndSnapshot()); }

void Dir::Delete() const {
    fs::TreeFailure failure;
    const fs::Status status = fs::RemoveTree(mHelper.Path(), failure);
    if (status.Ok()) return;
    if (failure.mIsFolder) impl::RaiseWith<dir_exception>(status, Dir(DirHelper(failure.mPath)));
    impl::RaiseWith<file_delete_exception>(status, File(FileHelper(failure.mPath)));
}

}  // namespace velmora::filesupport
