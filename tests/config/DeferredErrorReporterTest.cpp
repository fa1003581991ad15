/*
 * Checks how a reporter keeps the last error raised while it is registered and sends it to the
 * error manager again at Finish. Raise passes an error through ThrowError; the newest registered
 * reporter records it, and the installed RecordingErrorManager logs it, so a replay shows up as
 * one more logged error. Constructing a reporter joins the list of the manager installed at that
 * moment, so the manager must come first. The later tests cover copies, nesting, throwing managers
 * and managers that are removed or replaced while a reporter lives.
 */
#include "velmora/config/DeferredErrorReporter.h"

#include "tests/support/RecordingErrorManager.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <stdexcept>

namespace velmora::config {
namespace {

using velmora::testing::RecordedError;
using velmora::testing::RecordedErrorException;
using velmora::testing::RecordingErrorManager;

// Opens the protected state of the reporter to the tests. The inherited constructors register as
// the base does, while copies go through the base's copy operations.
class ProbeReporter : public DeferredErrorReporter {
public:
    using DeferredErrorReporter::DeferredErrorReporter;
    int Kept() const { return mErrorsSinceFinish; }
    int Finishes() const { return mFinishCount; }
    long KeptCode() const { return mCode; }
    int KeptLevel() const { return mLevel; }
    unsigned long KeptDomain() const { return mDomain; }
};

// The code tells the errors of a test apart. The fixed 2.5 and u"x" make every error carry a
// floating-point and a string value besides the one the test chooses.
void Raise(long inCode, const ReplacementValue& inValue = ReplacementValue()) {
    ThrowError(kErrorLevelNonFatal, keys::kMalformedGUID, kErrorDomainUtility, inCode, true, inValue,
               ReplacementValue(2.5), ReplacementValue(u"x"_u16));
}

// Compares every field of each value, whatever its type, so a replay must also preserve the fields
// that the type does not use. mDeferrable is not compared; the test for Finish checks it
// separately.
void ExpectSameError(const RecordedError& inFirst, const RecordedError& inSecond) {
    EXPECT_EQ(inFirst.mLevel, inSecond.mLevel);
    EXPECT_EQ(inFirst.mKey, inSecond.mKey);
    EXPECT_EQ(inFirst.mDomain, inSecond.mDomain);
    EXPECT_EQ(inFirst.mCode, inSecond.mCode);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(inFirst.mValues[i].mType, inSecond.mValues[i].mType);
        EXPECT_EQ(inFirst.mValues[i].mSigned, inSecond.mValues[i].mSigned);
        EXPECT_EQ(inFirst.mValues[i].mUnsigned, inSecond.mValues[i].mUnsigned);
        EXPECT_EQ(inFirst.mValues[i].mDouble, inSecond.mValues[i].mDouble);
        EXPECT_EQ(inFirst.mValues[i].mString, inSecond.mValues[i].mString);
    }
}

TEST(DeferredErrorReporterTest, StartsEmpty) {
    RecordingErrorManager manager;
    ProbeReporter reporter;
    EXPECT_TRUE(reporter.GetReportErrorWhenFinished());
    EXPECT_EQ(reporter.KeptLevel(), -1);
    EXPECT_EQ(reporter.KeptDomain(), kErrorDomainUnset);
    EXPECT_EQ(reporter.KeptCode(), 0);
    EXPECT_EQ(reporter.Kept(), 0);
    EXPECT_EQ(reporter.Finishes(), 0);
}

TEST(DeferredErrorReporterTest, FinishReportsTheKeptErrorAgainAsDeferrable) {
    RecordingErrorManager manager;
    ProbeReporter reporter;
    // The error reaches the manager at once as well as being kept, so entry 0 is the original and
    // entry 1 the replay.
    Raise(kErrorMalformedGUID, ReplacementValue(-7L));
    reporter.Finish();

    const auto errors = manager.Errors();
    ASSERT_EQ(errors.size(), 2u);
    ExpectSameError(errors[0], errors[1]);
    EXPECT_TRUE(errors[1].mDeferrable);
    EXPECT_EQ(reporter.Kept(), 0);
    EXPECT_EQ(reporter.KeptCode(), kErrorMalformedGUID);  // kept after Finish; only the count resets
}

TEST(DeferredErrorReporterTest, FinishReportsOnlyTheLastOfSeveralErrors) {
    RecordingErrorManager manager;
    ProbeReporter reporter;
    Raise(1, ReplacementValue(1L));
    Raise(2, ReplacementValue(u"second"_u16));
    // The count covers both errors although only the newest is held. Finish therefore adds a
    // single entry, and the log has 2 + 1 = 3.
    EXPECT_EQ(reporter.Kept(), 2);
    reporter.Finish();

    const auto errors = manager.Errors();
    ASSERT_EQ(errors.size(), 3u);
    ExpectSameError(errors[2], errors[1]);
}

TEST(DeferredErrorReporterTest, FinishWithNothingToReportCallsNothingButCounts) {
    struct Case {
        const char* mName;
        bool mFlag;
        int mErrorsBefore;
        int mFinishes;
        std::size_t mExpectedErrors;  // seen by HandleError in all
    };
    // The total is the errors raised plus at most one replay. In the last case the first Finish
    // replays and resets the count, so the second finds nothing: 1 + 1 = 2.
    constexpr Case kCases[] = {
        {"NoError", true, 0, 1, 0},
        {"FlagFalse", false, 1, 1, 1},
        {"SecondFinishWithoutNewError", true, 1, 2, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mName);
        RecordingErrorManager manager;
        ProbeReporter reporter(c.mFlag);
        // The first error has code 0, the same as an empty reporter's code, and is still replayed
        // when the flag is set. It is the count, not the code, that decides whether there is
        // something to report.
        for (int i = 0; i < c.mErrorsBefore; ++i) Raise(i);
        for (int i = 0; i < c.mFinishes; ++i) reporter.Finish();
        EXPECT_EQ(manager.ErrorCount(), c.mExpectedErrors);
        EXPECT_EQ(reporter.Finishes(), c.mFinishes);
    }
}

TEST(DeferredErrorReporterTest, FlagChangedAfterErrorsCountsAtTheNextFinish) {
    RecordingErrorManager manager;
    ProbeReporter reporter(false);
    Raise(3);
    // Errors are kept even while the flag is false; the flag is consulted only in Finish, so
    // setting it now still replays the earlier error.
    reporter.SetReportErrorWhenFinished(true);
    reporter.Finish();
    EXPECT_EQ(manager.ErrorCount(), 2u);
}

TEST(DeferredErrorReporterTest, ThrowingManagerInFinishPropagatesAfterTheCountIsReset) {
    RecordingErrorManager manager;
    ProbeReporter reporter;
    Raise(4);
    // Switched only after Raise, which would otherwise throw itself. Finish resets the count
    // before it reports, so an exception cannot make a later Finish send the same error again.
    manager.SetMode(RecordingErrorManager::Mode::kThrow);
    EXPECT_THROW(reporter.Finish(), RecordedErrorException);
    EXPECT_EQ(reporter.Kept(), 0);
    EXPECT_EQ(reporter.Finishes(), 1);
}

TEST(DeferredErrorReporterTest, ErrorRecordedBeforeAThrowingManagerThrows) {
    RecordingErrorManager manager(RecordingErrorManager::Mode::kThrow);
    ProbeReporter reporter;
    EXPECT_THROW(Raise(5), RecordedErrorException);
    // The reporter records before the manager handles the error, so the record survives the
    // exception.
    EXPECT_EQ(reporter.Kept(), 1);
    EXPECT_EQ(reporter.KeptCode(), 5);
}

TEST(DeferredErrorReporterTest, NestedReportersRecordInTheNewestOnly) {
    RecordingErrorManager manager;
    ProbeReporter outer;
    {
        // While it lives, the inner reporter takes the errors in place of the outer one. Its
        // destructor removes it at the end of the block, and recording returns to the outer one.
        ProbeReporter inner;
        Raise(6);
        EXPECT_EQ(inner.Kept(), 1);
        EXPECT_EQ(outer.Kept(), 0);
    }
    Raise(7);  // the older one is exposed again
    EXPECT_EQ(outer.Kept(), 1);
    EXPECT_EQ(outer.KeptCode(), 7);
    EXPECT_TRUE(manager.IsErrorReportingDeferred());
}

TEST(DeferredErrorReporterTest, CopyIsNotRegisteredAndItsDestructionChangesNothing) {
    RecordingErrorManager manager;
    ProbeReporter original;
    Raise(8);
    {
        // The copy takes over the kept error and its count but does not join the manager's list,
        // so later errors still go to the original.
        ProbeReporter copy(original);
        EXPECT_EQ(copy.Kept(), 1);
        EXPECT_EQ(copy.KeptCode(), 8);
        Raise(9);
        EXPECT_EQ(copy.KeptCode(), 8);  // records nothing
        EXPECT_EQ(original.KeptCode(), 9);
    }
    // Raised after the copy is gone, to show that its destructor did not remove the original's
    // registration.
    Raise(10);
    EXPECT_EQ(original.KeptCode(), 10);
}

TEST(DeferredErrorReporterTest, AssignmentCopiesTheKeptErrorButNotTheRegistration) {
    RecordingErrorManager manager;
    ProbeReporter registered;
    ProbeReporter copy(registered);
    Raise(11);
    // The copy was made before the error, so this assignment clears the count. The next Raise
    // shows that the target kept its place in the list.
    registered = copy;  // takes the empty state, stays registered
    EXPECT_EQ(registered.Kept(), 0);
    Raise(12);
    EXPECT_EQ(registered.KeptCode(), 12);

    copy = registered;  // the unregistered copy stays unregistered
    Raise(13);
    // The copy holds 12 from the assignment; a registered one would have recorded 13.
    EXPECT_EQ(copy.KeptCode(), 12);
}

TEST(DeferredErrorReporterTest, ConstructionWithoutManagerIsALogicError) {
    ErrorManager::Set(nullptr);
    EXPECT_THROW(ProbeReporter(), std::logic_error);
}

TEST(DeferredErrorReporterTest, FinishWithoutManagerThrowsAfterResettingTheCount) {
    RecordingErrorManager manager;
    ProbeReporter reporter;
    Raise(14);
    ErrorManager::Set(nullptr);
    EXPECT_THROW(reporter.Finish(), std::logic_error);
    EXPECT_EQ(reporter.Kept(), 0);
    // Installs the manager again before the locals are destroyed, the reporter first and then the
    // manager.
    ErrorManager::Set(&manager);
}

TEST(DeferredErrorReporterTest, DestroyedWhileNoManagerIsInstalledLeavesTheListItJoined) {
    RecordingErrorManager manager;
    // Allocated with new so that its destruction can be placed exactly while no manager is
    // installed.
    auto* reporter = new ProbeReporter;
    ErrorManager::Set(nullptr);
    EXPECT_NO_THROW(delete reporter);
    // The reporter must leave the list of the manager it joined, not that of the current one, as
    // there is none here.
    EXPECT_FALSE(manager.IsErrorReportingDeferred());
    ErrorManager::Set(&manager);
}

TEST(DeferredErrorReporterTest, DestroyedAfterTheHostSwappedManagersLeavesTheListItJoined) {
    RecordingErrorManager first;
    auto* reporter = new ProbeReporter;
    {
        // Constructing the second manager makes it the current one, while the reporter is still in
        // the first one's list.
        RecordingErrorManager second;
        delete reporter;
        EXPECT_FALSE(second.IsErrorReportingDeferred());
    }
    EXPECT_FALSE(first.IsErrorReportingDeferred());
}

}  // namespace
}  // namespace velmora::config
