// Deferred error reporters: registration with the manager, recording and the second report.
#include "velmora/config/DeferredErrorReporter.h"

namespace velmora::config {

DeferredErrorReporter::DeferredErrorReporter(bool inReportErrorWhenFinished)
    : mReportErrorWhenFinished(inReportErrorWhenFinished) {
    ErrorManager* manager = ErrorManager::Get();
    manager->AddDeferredErrorReporter(this);
    mRegisteredWith = manager;
}

DeferredErrorReporter::DeferredErrorReporter(const DeferredErrorReporter& inOther)
    : utility::RefCountedObject(inOther), mReportErrorWhenFinished(inOther.mReportErrorWhenFinished) {
    CopyKeptState(inOther);
}

DeferredErrorReporter& DeferredErrorReporter::operator=(const DeferredErrorReporter& inOther) {
    if (this != &inOther) {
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
    ++mFinishCount;
    if (!mReportErrorWhenFinished || mErrorsSinceFinish <= 0) return;
    mErrorsSinceFinish = 0;
    ErrorManager::Get()->HandleError(mLevel, mKey.c_str(), mDomain, mCode, true, mValue1, mValue2, mValue3,
                                     mValue4);
}

void DeferredErrorReporter::SetLastError(ErrorLevel inLevel, const char* inKey, unsigned long inDomain,
                                         long inCode, const ReplacementValue& inValue1,
                                         const ReplacementValue& inValue2, const ReplacementValue& inValue3,
                                         const ReplacementValue& inValue4) {
    ++mErrorsSinceFinish;
    mLevel = inLevel;
    mKey = inKey != nullptr ? inKey : "";
    mDomain = inDomain;
    mCode = inCode;
    mValue1 = inValue1;
    mValue2 = inValue2;
    mValue3 = inValue3;
    mValue4 = inValue4;
}

}  // namespace velmora::config
