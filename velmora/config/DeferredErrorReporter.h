// velmora/config/DeferredErrorReporter.h — a counted recorder of the errors of one stretch of
// work that reports the last of them again when the stretch is finished.
#pragma once

#include "velmora/Export.h"
#include "velmora/config/Errors.h"
#include "velmora/utility/RefCountedObject.h"

#include <mutex>
#include <string>

namespace velmora::config {

/// While registered, the newest reporter keeps a copy of every deferrable error the installed
/// manager dispatches (the host's HandleError still sees each one at once); Finish hands the
/// last kept error to HandleError once more. Reporters nest like a stack: destroying the newest
/// makes the previous one record again. Usually made by ErrorManager::NewDeferredErrorReporter
/// and held through boost::intrusive_ptr. Recording, Finish and copies are serialised per
/// reporter, so any thread may raise errors into it; registration takes no lock: create and
/// destroy reporters only while no other thread raises errors.
class VELMORA_API DeferredErrorReporter : public utility::RefCountedObject {
public:
    /// Registers the reporter with the installed manager, in front of any other.
    /// Throws std::logic_error when no manager is installed; nothing is registered then.
    explicit DeferredErrorReporter(bool inReportErrorWhenFinished = true);
    /// Copies the flag, the kept error and both counts; the copy is not registered.
    DeferredErrorReporter(const DeferredErrorReporter& inOther);
    /// Copies the flag, the kept error and both counts; registration stays as it was.
    DeferredErrorReporter& operator=(const DeferredErrorReporter& inOther);
    /// Unregisters from the manager it registered with, which must still exist.
    ~DeferredErrorReporter() override;

    /// Counts the call; when the flag is set and errors were kept since the last reporting
    /// Finish, passes the last one straight to the installed manager's HandleError (deferrable
    /// true), not through the dispatch. Throws std::logic_error when there is something to
    /// report and no manager is installed; HandleError's exceptions pass through.
    virtual void Finish();

    bool GetReportErrorWhenFinished() const noexcept { return mReportErrorWhenFinished; }
    /// Takes effect at the next Finish.
    void SetReportErrorWhenFinished(bool inReport) noexcept { mReportErrorWhenFinished = inReport; }

protected:
    bool mReportErrorWhenFinished;
    /// -1 until an error is kept.
    ErrorLevel mLevel = static_cast<ErrorLevel>(-1);
    std::string mKey;
    unsigned long mDomain = kErrorDomainUnset;
    long mCode = 0;
    ReplacementValue mValue1;
    ReplacementValue mValue2;
    ReplacementValue mValue3;
    ReplacementValue mValue4;
    int mErrorsSinceFinish = 0;
    int mFinishCount = 0;

private:
    friend class ErrorManager;

    // Called by the manager's dispatch for every deferrable error while this is the newest reporter.
    void SetLastError(ErrorLevel inLevel, const char* inKey, unsigned long inDomain, long inCode,
                      const ReplacementValue& inValue1, const ReplacementValue& inValue2,
                      const ReplacementValue& inValue3, const ReplacementValue& inValue4);
    void CopyKeptState(const DeferredErrorReporter& inOther);

    // Remembered so the reporter leaves the list it is in, even after the host swapped managers.
    ErrorManager* mRegisteredWith = nullptr;
    // Guards the kept error and both counts, which raising threads write concurrently.
    mutable std::mutex mKeptLock;
};

}  // namespace velmora::config
