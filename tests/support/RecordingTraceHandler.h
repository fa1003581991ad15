// tests/support/RecordingTraceHandler.h — a trace handler that records every text it is handed.
#pragma once

#include "velmora/debug/TraceManager.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace velmora::testing {

/// Installs itself as the master trace handler for its lifetime and uninstalls itself at the
/// end. Each text is recorded first, then an optional hook runs on the tracing thread. Safe on
/// any thread.
class RecordingTraceHandler : public debug::TraceHandler {
public:
    explicit RecordingTraceHandler(std::function<void()> inHook = {}) : mHook(std::move(inHook)) {
        debug::InstallMasterTraceHandler(this);
    }
    ~RecordingTraceHandler() override { debug::RemoveMasterTraceHandler(); }

    RecordingTraceHandler(const RecordingTraceHandler&) = delete;
    RecordingTraceHandler& operator=(const RecordingTraceHandler&) = delete;

    void HandleTrace(const UTF8String& inText) override {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mTexts.emplace_back(inText.begin(), inText.end());
        }
        if (mHook) mHook();
    }

    std::vector<std::string> Texts() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mTexts;
    }

private:
    std::function<void()> mHook;
    mutable std::mutex mMutex;
    std::vector<std::string> mTexts;
};

}  // namespace velmora::testing
