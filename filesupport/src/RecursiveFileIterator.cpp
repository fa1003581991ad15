// The depth-first walk over the files below a folder.
#include "velmora/filesupport/RecursiveFileIterator.h"

#include "debug/src/ContractViolation.h"
#include "platform/FileSystem.h"

#include <cxxabi.h>

namespace velmora::filesupport {

// A forced unwind reaches its handler as a null object (see Errors.cpp).
__attribute__((no_sanitize("null")))
RecursiveFileIterator::RecursiveFileIterator(const Dir& inRoot, bool inResolveAliases) {
    try {
        mAtEnd = false;
        mResolveAliases = inResolveAliases;
        mCurrentDir = inRoot;
        Enter(inRoot);
        mFiles = inRoot.BeginFiles(inResolveAliases);
        mFilesEnd = inRoot.EndFiles();
        mLevels.emplace_back(inRoot.BeginSubdirs(inResolveAliases), inRoot.EndSubdirs());
        if (mFiles == mFilesEnd) Advance();
    } catch (abi::__forced_unwind&) {
        // Thread cancellation unwinds with this; swallowing it aborts the process.
        throw;
    } catch (...) {
        *this = RecursiveFileIterator();
    }
}

bool RecursiveFileIterator::Enter(const Dir& inFolder) {
    platform::fs::EntryInfo info;
    // A folder that cannot be described cannot be listed either; nothing to guard.
    if (!platform::fs::QueryEntry(inFolder.Helper().Path(), true, info).Ok()) return true;
    return mEntered.emplace(info.mDevice, info.mInode).second;
}

void RecursiveFileIterator::Advance() {
    if (mAtEnd) return;
    if (mFiles != mFilesEnd) {
        ++mFiles;
        if (mFiles != mFilesEnd) return;
    }
    while (!mLevels.empty()) {
        Level& top = mLevels.back();
        if (top.first == top.second) {
            mLevels.pop_back();
            continue;
        }
        const Dir folder = *top.first;
        ++top.first;
        if (!Enter(folder)) continue;
        mCurrentDir = folder;
        mFiles = folder.BeginFiles(mResolveAliases);
        mFilesEnd = folder.EndFiles();
        mLevels.emplace_back(folder.BeginSubdirs(mResolveAliases), folder.EndSubdirs());
        if (mFiles != mFilesEnd) return;
    }
    mAtEnd = true;
}

RecursiveFileIterator& RecursiveFileIterator::operator++() {
    Advance();
    return *this;
}

RecursiveFileIterator RecursiveFileIterator::operator++(int) {
    RecursiveFileIterator before(*this);
    Advance();
    return before;
}

File RecursiveFileIterator::operator*() const {
    if (mAtEnd) {
        debug::impl::ReportInputContractViolation("iterator stands on a file",
                                                  "filesupport/src/RecursiveFileIterator.cpp", __LINE__);
        return File();
    }
    return *mFiles;
}

bool RecursiveFileIterator::operator==(const RecursiveFileIterator& inOther) const {
    if (mAtEnd || inOther.mAtEnd) return mAtEnd == inOther.mAtEnd;
    return mResolveAliases == inOther.mResolveAliases && mFiles == inOther.mFiles &&
           mFilesEnd == inOther.mFilesEnd && mLevels == inOther.mLevels;
}

}  // namespace velmora::filesupport
