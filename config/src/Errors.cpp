// The error funnel: the installed manager, the dispatch of one error to it, the manager's
// default hooks and the allocation failure handler.
#include "velmora/config/Errors.h"

#include "velmora/config/DeferredErrorReporter.h"

#include <cxxabi.h>

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>

namespace velmora::config {

namespace {

// What operator new calls after a failed allocation: returning asks it to try again.
void PurgeOrFail() {
    // The size of the failed request does not reach a handler here.
    if (ErrorManagerNewHandler(0) == 0) throw std::bad_alloc();
}

}  // namespace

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

ErrorManager::NewHandlerInitializer::NewHandlerInitializer() noexcept
    : mPreviousHandler(std::set_new_handler(&PurgeOrFail)) {}

ErrorManager::NewHandlerInitializer::NewHandlerInitializer(const NewHandlerInitializer&) noexcept
    : NewHandlerInitializer() {}

ErrorManager::NewHandlerInitializer::~NewHandlerInitializer() { std::set_new_handler(mPreviousHandler); }

ErrorManager::ErrorManager() = default;
ErrorManager::~ErrorManager() = default;

bool ErrorManager::PurgeMemory(unsigned int) { return false; }
void ErrorManager::IncrementLazilyDisplayErrors() {}
void ErrorManager::DecrementLazilyDisplayErrors() {}

// The C++ runtime hands a forced unwind to its handler as a null object; binding the reference
// is how the ABI means it to be caught, so the null-reference check is off here.
__attribute__((no_sanitize("null"))) long ErrorManager::ExecuteFunctionWithTopLevelExceptionHandler(
    boost::function0<long> inFunction) {
    try {
        return inFunction();
    } catch (abi::__forced_unwind&) {
        // Thread cancellation unwinds with this; swallowing it aborts the process.
        throw;
    } catch (...) {
        return 1;
    }
}

boost::intrusive_ptr<DeferredErrorReporter> ErrorManager::NewDeferredErrorReporter(
    bool inReportErrorWhenFinished) {
    return boost::intrusive_ptr<DeferredErrorReporter>(new DeferredErrorReporter(inReportErrorWhenFinished));
}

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
    const auto it = std::find(mReporters.begin(), mReporters.end(), inReporter);
    if (it != mReporters.end()) mReporters.erase(it);
}

void ErrorManager::ThrowErrorDispatch(ErrorLevel inLevel, const char* inKey, unsigned long inDomain,
                                      long inCode, bool inDeferrable, const ReplacementValue& inValue1,
                                      const ReplacementValue& inValue2, const ReplacementValue& inValue3,
                                      const ReplacementValue& inValue4) const {
    // Only the newest reporter records; recording never replaces the host's handling.
    if (inDeferrable && !mReporters.empty())
        mReporters.front()->SetLastError(inLevel, inKey, inDomain, inCode, inValue1, inValue2, inValue3, inValue4);
    HandleError(inLevel, inKey, inDomain, inCode, inDeferrable, inValue1, inValue2, inValue3, inValue4);
}

int ErrorManagerNewHandler(std::size_t inSize) {
    // Read the pointer directly: Get would throw a logic error out of operator new.
    ErrorManager* manager = ErrorManager::S_managerP.load();
    if (manager == nullptr) return 0;
    const auto size = static_cast<unsigned int>(inSize > UINT_MAX ? UINT_MAX : inSize);
    return manager->PurgeMemory(size) ? 1 : 0;
}

void ThrowError(ErrorLevel inLevel, const char* inKey, unsigned long inDomain, long inCode, bool inDeferrable,
                const ReplacementValue& inValue1, const ReplacementValue& inValue2,
                const ReplacementValue& inValue3, const ReplacementValue& inValue4) {
    ErrorManager::Get()->ThrowErrorDispatch(inLevel, inKey, inDomain, inCode, inDeferrable, inValue1, inValue2,
                                            inValue3, inValue4);
}

void TestThrowError(bool inFatal) {
    if (inFatal) {
        ThrowError(kErrorLevelFatal, keys::kFatalTest, kErrorDomainConfig, kErrorFatalTest, true);
        return;
    }
    ThrowError(kErrorLevelNonFatal, keys::kNonFatalTest, kErrorDomainConfig, kErrorNonFatalTest, true,
               ReplacementValue(-2147483648LL), ReplacementValue(4294967295ULL), ReplacementValue(29.2334));
}

}  // namespace velmora::config
