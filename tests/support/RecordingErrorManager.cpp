// An error manager that records every error it is handed, for tests.
#include "tests/support/RecordingErrorManager.h"

#include <utility>

namespace velmora::testing {

::testing::AssertionResult IsLibraryError(const RecordedError& inError, config::ErrorLevel inLevel,
                                          const char* inKey, unsigned long inDomain, long inCode) {
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    // The result starts as a failure and gathers one message for each mismatch, so a single run
    // names every field that differs. The flag decides at the end whether that text is returned or
    // dropped for a plain success.
    bool same = true;
    if (inError.mLevel != inLevel) {
        result << "level " << inError.mLevel << " instead of " << inLevel << "; ";
        same = false;
    }
    // This compares a std::string with a C string, so inKey must not be null here, although
    // HandleError itself accepts a null key.
    if (inError.mKey != inKey) {
        result << "key \"" << inError.mKey << "\" instead of \"" << inKey << "\"; ";
        same = false;
    }
    // Domain and code are reported as a pair even when just one differs, such as "error 3/5
    // instead of 3/7".
    if (inError.mDomain != inDomain || inError.mCode != inCode) {
        result << "error " << inError.mDomain << "/" << inError.mCode << " instead of " << inDomain << "/" << inCode
               << "; ";
        same = false;
    }
    if (!inError.mDeferrable) {
        result << "not deferrable";
        same = false;
    }
    return same ? ::testing::AssertionSuccess() : result;
}

// The base class is initialised before mError, so what() gets its copy of the key before inError
// is moved from.
RecordedErrorException::RecordedErrorException(RecordedError inError)
    : std::runtime_error(inError.mKey), mError(std::move(inError)) {}

// The previous manager is read before Set replaces it, and all members exist by the time the body
// runs, so an error arriving right after the installation finds a working mutex and list.
RecordingErrorManager::RecordingErrorManager(Mode inMode)
    : mPrevious(config::ErrorManager::S_managerP.load()), mMode(inMode) {
    config::ErrorManager::Set(this);
}

// Nested recorders must be destroyed in reverse order of construction, or this puts back a manager
// other than the one in force before them.
RecordingErrorManager::~RecordingErrorManager() { config::ErrorManager::Set(mPrevious); }

void RecordingErrorManager::HandleError(config::ErrorLevel inLevel, const char* inKey, unsigned long inDomain,
                                        long inCode, bool inDeferrable, const config::ReplacementValue& inValue1,
                                        const config::ReplacementValue& inValue2,
                                        const config::ReplacementValue& inValue3,
                                        const config::ReplacementValue& inValue4) const {
    // Building a std::string from a null pointer is undefined, so a null key is recorded as empty
    // text.
    RecordedError error{inLevel,  inKey != nullptr ? inKey : "", inDomain, inCode, inDeferrable,
                        {inValue1, inValue2, inValue3, inValue4}};
    Mode mode;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // A copy is stored because the local record may be moved into the exception below.
        mErrors.push_back(error);
        // The mode is read under the same lock as the append, so a SetMode on another thread
        // applies either before or after this error as a whole.
        mode = mMode;
    }
    if (mode == Mode::kThrow) throw RecordedErrorException(std::move(error));
}

bool RecordingErrorManager::PurgeMemory(unsigned int inSize) {
    // The hook is copied so that it stays alive while it runs, even if SetPurgeMemoryHook replaces
    // it meanwhile.
    std::function<bool(unsigned int)> hook;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mPurgeCalls.push_back(inSize);
        hook = mPurgeHook;
    }
    // Called outside the lock: a hook may raise an error into this manager.
    return hook ? hook(inSize) : false;
}

void RecordingErrorManager::SetMode(Mode inMode) {
    std::lock_guard<std::mutex> lock(mMutex);
    mMode = inMode;
}

void RecordingErrorManager::SetPurgeMemoryHook(std::function<bool(unsigned int)> inHook) {
    std::lock_guard<std::mutex> lock(mMutex);
    mPurgeHook = std::move(inHook);
}

std::vector<RecordedError> RecordingErrorManager::Errors() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mErrors;
}

std::size_t RecordingErrorManager::ErrorCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mErrors.size();
}

RecordedError RecordingErrorManager::LastError() const {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mErrors.empty()) {
        ADD_FAILURE() << "no error was recorded";
        // ADD_FAILURE does not leave the function, so the caller goes on with a default record:
        // fatal level, empty key, domain and code 0.
        return RecordedError{};
    }
    return mErrors.back();
}

std::vector<unsigned int> RecordingErrorManager::PurgeMemoryCalls() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPurgeCalls;
}

// The mode, the purge hook and the installation itself stay as they are.
void RecordingErrorManager::Clear() {
    std::lock_guard<std::mutex> lock(mMutex);
    mErrors.clear();
    mPurgeCalls.clear();
}

}  // namespace velmora::testing
