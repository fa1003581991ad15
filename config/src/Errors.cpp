// The error funnel: the installed manager and the dispatch of one error to it.
#include "velmora/config/Errors.h"

#include <stdexcept>

namespace velmora::config {

constinit std::atomic<ErrorManager*> ErrorManager::S_managerP{nullptr};

ReplacementValue::ReplacementValue(long long inValue) noexcept : mType(kSigned), mSigned(inValue) {}
ReplacementValue::ReplacementValue(long inValue) noexcept : mType(kSigned), mSigned(inValue) {}
ReplacementValue::ReplacementValue(unsigned long long inValue) noexcept
    : mType(kUnsigned), mUnsigned(inValue) {}
ReplacementValue::ReplacementValue(unsigned long inValue) noexcept : mType(kUnsigned), mUnsigned(inValue) {}
ReplacementValue::ReplacementValue(double inValue) noexcept : mType(kDouble), mDouble(inValue) {}
ReplacementValue::ReplacementValue(const UTF16String& inValue) : mType(kString), mString(inValue) {}

void ReplacementValue::Init() noexcept {
    mUnsigned = 0;
    mSigned = 0;
    mDouble = 0.0;
}

ErrorManager::ErrorManager() = default;
ErrorManager::~ErrorManager() = default;

bool ErrorManager::PurgeMemory(unsigned int) { return false; }
void ErrorManager::IncrementLazilyDisplayErrors() {}
void ErrorManager::DecrementLazilyDisplayErrors() {}

void ErrorManager::Set(ErrorManager* inManager) noexcept { S_managerP.store(inManager); }

ErrorManager* ErrorManager::Get() {
    ErrorManager* manager = S_managerP.load();
    if (manager == nullptr)
        throw std::logic_error("vel::config::ErrorManager not initialized. Check vel/config/Errors.");
    return manager;
}

bool ErrorManager::IsErrorReportingDeferred() const noexcept { return !mReporters.empty(); }

void ErrorManager::AddDeferredErrorReporter(DeferredErrorReporter* inReporter) {
    if (inReporter != nullptr) mReporters.push_front(inReporter);
}

void ErrorManager::RemoveDeferredErrorReporter(DeferredErrorReporter* inReporter) {
    for (auto it = mReporters.begin(); it != mReporters.end(); ++it) {
        if (*it == inReporter) {
            mReporters.erase(it);
            return;
        }
    }
}

void ErrorManager::ThrowErrorDispatch(ErrorLevel inLevel, const char* inKey, unsigned long inDomain,
                                      long inCode, bool inDeferrable, const ReplacementValue& inValue1,
                                      const ReplacementValue& inValue2, const ReplacementValue& inValue3,
                                      const ReplacementValue& inValue4) const {
    HandleError(inLevel, inKey, inDomain, inCode, inDeferrable, inValue1, inValue2, inValue3, inValue4);
}

void ThrowError(ErrorLevel inLevel, const char* inKey, unsigned long inDomain, long inCode, bool inDeferrable,
                const ReplacementValue& inValue1, const ReplacementValue& inValue2,
                const ReplacementValue& inValue3, const ReplacementValue& inValue4) {
    ErrorManager::Get()->ThrowErrorDispatch(inLevel, inKey, inDomain, inCode, inDeferrable, inValue1, inValue2,
                                            inValue3, inValue4);
}

}  // namespace velmora::config
