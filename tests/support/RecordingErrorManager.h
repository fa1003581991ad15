// tests/support/RecordingErrorManager.h — an error manager that records every error it is handed.
#pragma once

#include "velmora/config/Errors.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::testing {

/// One HandleError call with all nine arguments; the key is copied, so it outlives the caller's text.
struct RecordedError {
    config::ErrorLevel mLevel = config::kErrorLevelFatal;
    std::string mKey;
    unsigned long mDomain = 0;
    long mCode = 0;
    bool mDeferrable = false;
    std::array<config::ReplacementValue, 4> mValues;
};

/// Success when inError has this level, key (compared as text), domain and code and was raised
/// deferrable, as every error the library raises is; otherwise a message naming what differs.
::testing::AssertionResult IsLibraryError(const RecordedError& inError, config::ErrorLevel inLevel,
                                          const char* inKey, unsigned long inDomain, long inCode);

/// What a throwing RecordingErrorManager raises: the error it has just recorded.
class RecordedErrorException : public std::runtime_error {
public:
    explicit RecordedErrorException(RecordedError inError);
    const RecordedError& Error() const noexcept { return mError; }

private:
    RecordedError mError;
};

/// Installs itself as the process's error manager for its lifetime and restores the manager
/// that was installed before. Every HandleError call is recorded first, then the manager
/// returns or throws RecordedErrorException, as its mode says. PurgeMemory answers through a
/// hook (false without one) and counts its calls. Recording, the hook and the counts are safe
/// on any thread, so worker threads may raise errors into it.
class RecordingErrorManager : public config::ErrorManager {
public:
    enum class Mode { kReturn, kThrow };

    explicit RecordingErrorManager(Mode inMode = Mode::kReturn);
    ~RecordingErrorManager() override;

    void HandleError(config::ErrorLevel inLevel, const char* inKey, unsigned long inDomain, long inCode,
                     bool inDeferrable, const config::ReplacementValue& inValue1,
                     const config::ReplacementValue& inValue2, const config::ReplacementValue& inValue3,
                     const config::ReplacementValue& inValue4) const override;
    bool PurgeMemory(unsigned int inSize) override;

    void SetMode(Mode inMode);
    /// Answers PurgeMemory from now on; an empty hook answers false.
    void SetPurgeMemoryHook(std::function<bool(unsigned int)> inHook);

    /// A copy of every error recorded so far, oldest first.
    std::vector<RecordedError> Errors() const;
    std::size_t ErrorCount() const;
    /// The newest error; fails the running test when nothing was recorded.
    RecordedError LastError() const;
    /// The sizes PurgeMemory was asked about, oldest first.
    std::vector<unsigned int> PurgeMemoryCalls() const;
    /// Forgets the recorded errors and purge calls.
    void Clear();

private:
    config::ErrorManager* mPrevious;
    mutable std::mutex mMutex;
    Mode mMode;
    std::function<bool(unsigned int)> mPurgeHook;
    mutable std::vector<RecordedError> mErrors;
    std::vector<unsigned int> mPurgeCalls;
};

}  // namespace velmora::testing
