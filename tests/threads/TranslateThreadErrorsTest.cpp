/*
 * Checks the function that runs a callable, reports Boost's refusals of a thread or a lock to the
 * error manager, and lets the exception go on to the caller. A table of throwing functions is run
 * under a manager that returns and one that throws, comparing the type that comes out and the
 * error recorded. The remaining tests cover plain results and a lock that Boost itself refuses. A
 * recording manager is created before each call, so that it is there to receive the report.
 */
#include "velmora/threads/TranslateThreadErrors.h"

#include "tests/support/RecordingErrorManager.h"
#include "tests/support/ThrownType.h"

#include <gtest/gtest.h>
#include <boost/thread/lock_types.hpp>
#include <boost/thread/mutex.hpp>

#include <new>
#include <stdexcept>
#include <string>

namespace velmora::threads {
namespace {

using testing::RecordedErrorException;
using testing::RecordingErrorManager;
using testing::ThrownType;
using testing::TypeName;

// A rethrow by value would slice this back to boost::lock_error.
struct DerivedLockError : boost::lock_error {};

struct TranslateCase {
    const char* mName;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*mThrow)();
    const char* mKey;  // null: passes untranslated
    // Compared only for rows with a key; the 0 in the others is not looked at.
    long mCode;
    // Name of the type actually thrown, which must also come out again unless a throwing manager
    // steps in.
    std::string mType;
};

// The first two rows are translated and the other three pass through. boost::thread_exception is
// the base class of both translated types, so a handler written for the base would wrongly report
// the third row.
const TranslateCase kTranslateCases[] = {
    {"ThreadResourceError", [] { throw boost::thread_resource_error(); },
     config::keys::kNotEnoughThreadResources, config::kErrorNotEnoughThreadResources,
     TypeName<boost::thread_resource_error>()},
    {"LockErrorSubclass", [] { throw DerivedLockError(); }, config::keys::kFailedToAcquireThreadLock,
     config::kErrorFailedToAcquireThreadLock, TypeName<DerivedLockError>()},
    // What Boost's barrier throws for a count of 0.
    {"OtherThreadException", [] { throw boost::thread_exception(22, "count cannot be zero."); }, nullptr, 0,
     TypeName<boost::thread_exception>()},
    {"InvalidArgument", [] { throw std::invalid_argument("x"); }, nullptr, 0,
     TypeName<std::invalid_argument>()},
    {"BadAlloc", [] { throw std::bad_alloc(); }, nullptr, 0, TypeName<std::bad_alloc>()},
};

TEST(TranslateThreadErrorsTest, ReportsTheTwoRefusalsThenRethrowsThemAndPassesEverythingElse) {
    for (const RecordingErrorManager::Mode mode :
         {RecordingErrorManager::Mode::kReturn, RecordingErrorManager::Mode::kThrow}) {
        for (const TranslateCase& c : kTranslateCases) {
            SCOPED_TRACE(std::string(c.mName) +
                         (mode == RecordingErrorManager::Mode::kThrow ? " throwing" : " returning"));
            // A new manager for each row starts its count at 0, so the checks below see this row's
            // errors alone.
            RecordingErrorManager manager(mode);
            const std::string thrown = ThrownType([&c] { TranslateThreadErrors(c.mThrow); });
            // Untranslated exceptions give the same result in both modes, because the manager is
            // not called for them.
            if (c.mKey == nullptr) {
                EXPECT_EQ(thrown, c.mType);
                EXPECT_EQ(manager.ErrorCount(), 0u);
                continue;
            }
            // A throwing manager's own exception wins over the Boost one.
            EXPECT_EQ(thrown, mode == RecordingErrorManager::Mode::kThrow ? TypeName<RecordedErrorException>()
                                                                          : c.mType);
            // Stops the test if nothing was recorded, since LastError below needs an error to
            // return.
            ASSERT_EQ(manager.ErrorCount(), 1u);
            const testing::RecordedError error = manager.LastError();
            EXPECT_TRUE(testing::IsLibraryError(error, config::kErrorLevelNonFatal, c.mKey,
                                                config::kErrorDomainThreads, c.mCode));
            // The report carries no replacement values for its message, whichever of the two
            // errors it is.
            for (const config::ReplacementValue& value : error.mValues)
                EXPECT_EQ(value.mType, config::ReplacementValue::kNone);
        }
    }
}

TEST(TranslateThreadErrorsTest, ReturnsTheResultUnchanged) {
    RecordingErrorManager manager;
    int target = 0;
    EXPECT_EQ(TranslateThreadErrors([] { return 42L; }), 42L);
    EXPECT_EQ(TranslateThreadErrors([&target] { return &target; }), &target);
    EXPECT_TRUE(TranslateThreadErrors([] { return true; }));
    EXPECT_EQ(manager.ErrorCount(), 0u);
}

TEST(TranslateThreadErrorsTest, AReallyRefusedLockIsReported) {
    RecordingErrorManager manager;
    boost::mutex mutex;
    // The lock already owns the mutex. Locking it again makes unique_lock throw lock_error from
    // its own ownership check, so the call does not block on the mutex.
    boost::unique_lock<boost::mutex> lock(mutex);
    // The manager returns here, so the Boost exception still reaches the caller after the report.
    EXPECT_THROW(TranslateThreadErrors([&lock] { lock.lock(); }), boost::lock_error);
    ASSERT_EQ(manager.ErrorCount(), 1u);
    EXPECT_TRUE(testing::IsLibraryError(manager.LastError(), config::kErrorLevelNonFatal,
                                        config::keys::kFailedToAcquireThreadLock, config::kErrorDomainThreads,
                                        config::kErrorFailedToAcquireThreadLock));
}

}  // namespace
}  // namespace velmora::threads
