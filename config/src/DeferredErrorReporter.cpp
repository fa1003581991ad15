// Deferred error reporters: registration with the manager, recording and the second report.
#include "velmora/config/DeferredErrorReporter.h"

#include <mutex>
#include <string>
#include <utility>

namespace velmora::config {

namespace {

void SwapValues(ReplacementValue& ioLeft, ReplacementValue& ioRight) noexcept {
    std::swap(ioLeft.mType, ioRight.mType);
    std::swap(ioLeft.mUnsigned, ioRight.mUnsigned);
    std::swap(ioLeft.mSigned, ioRight.mSigned);
    std::swap(ioLeft.mDouble, ioRight.mDouble);
    ioLeft.mString.swap(ioRight.mString);
}

}  // namespace

DeferredErrorReporter::DeferredErrorReporter(bool inReportErrorWhenFinished)
    : mReportErrorWhenFinished(inReportErrorWhenFinished) {
    ErrorManager* manager = ErrorManager::Get();
    manager->AddDeferredErrorReporter(this);
    mRegisteredWith = manager;
}

DeferredErrorReporter::DeferredErrorReporter(const DeferredErrorReporter& inOther)
    : utility::RefCountedObject(inOther), mReportErrorWhenFinished(inOther.mReportErrorWhenFinished) {
    const std::lock_guard<std::mutex> lock(inOther.mKeptLock);
    CopyKeptState(inOther);
}

DeferredErrorReporter& DeferredErrorReporter::operator=(const DeferredErrorReporter& inOther) {
    if (this != &inOther) {
        const std::scoped_lock lock(mKeptLock, inOther.mKeptLock);
        mReportErrorWhenFinished = inOther.mReportErrorWhenFinished;
        CopyKeptState(inOther);
    }
    return *this;
}

DeferredErrorReporter::~DeferredErrorReporter() {
    // Not ErrorManager::Get: it throws when the host has already uninstalled its manager.
    if (mRegisteredWith != nullptr) mRegisteredWith->RemoveDeferredErrorReporter(this);
}

void DeferredErrorReporter::CopyKeptState(const DeferredErrorReporter& inOther) {
    mLevel = inOther.mLevel;
    mKey = inOther.mKey;
    mDomain = inOther.mDomain;
    mCode = inOther.mCode;
    mValue1 = inOther.mValue1;
    mValue2 = inOther.mValue2;
    mValue3 = inOther.mValue3;
    mValue4 = inOther.mValue4;
    mErrorsSinceFinish = inOther.mErrorsSinceFinish;
    mFinishCount = inOther.mFinishCount;
}

void DeferredErrorReporter::Finish() {
    ErrorLevel level;
    std::string key;
    unsigned long domain;
    long code;
    ReplacementValue values[4];
    {
        const std::lock_guard<std::mutex> lock(mKeptLock);
        ++mFinishCount;
        if (!mReportErrorWhenFinished || mErrorsSinceFinish <= 0) return;
        level = mLevel;
        key = mKey;
        domain = mDomain;
        code = mCode;
        values[0] = mValue1;
        values[1] = mValue2;
        values[2] = mValue3;
        values[3] = mValue4;
        mErrorsSinceFinish = 0;
    }
    // Outside the lock: HandleError may raise errors that this reporter records.
    ErrorManager::Get()->HandleError(level, key.c_str(), domain, code, true, values[0], values[1], values[2],
                                     values[3]);
}

void DeferredErrorReporter::SetLastError(ErrorLevel inLevel, const char* inKey, unsigned long inDomain,
                                         long inCode, const ReplacementValue& inValue1,
                                         const ReplacementValue& inValue2, const ReplacementValue& inValue3,
                                         const ReplacementValue& inValue4) {
    // Copied before the lock and swapped in under it, so the kept error is always one whole
    // error (a failed copy keeps nothing) and the replaced one is freed after the lock.
    std::string key = inKey != nullptr ? inKey : "";
    ReplacementValue values[4] = {inValue1, inValue2, inValue3, inValue4};
    const std::lock_guard<std::mutex> lock(mKeptLock);
    ++mErrorsSinceFinish;
    mLevel = inLevel;
    mKey.swap(key);
    mDomain = inDomain;
    mCode = inCode;
    SwapValues(mValue1, values[0]);
    SwapValues(mValue2, values[1]);
    SwapValues(mValue3, values[2]);
    SwapValues(mValue4, values[3]);
}

}  // namespace velmora::config
