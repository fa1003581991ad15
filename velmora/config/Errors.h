// velmora/config/Errors.h — the error funnel: levels, domains, placeholder values and the
// host-installed error manager that decides how an error reaches the user.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"
#include "velmora/config/ErrorKeys.h"

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/noncopyable.hpp>

#include <atomic>
#include <cstddef>
#include <list>

namespace velmora::config {

class DeferredErrorReporter;

/// Severity passed first to ThrowError.
enum ErrorLevel : int {
    kErrorLevelFatal = 0,     ///< failed input contract checks, the fatal self-test
    kErrorLevelNonFatal = 1,  ///< every other error the library raises
};

/// Error domains: the raising area of an error. Codes are numbered within a domain.
inline constexpr unsigned long kErrorDomainConfig = 100;
inline constexpr unsigned long kErrorDomainPropList = 104;
inline constexpr unsigned long kErrorDomainUtility = 105;
inline constexpr unsigned long kErrorDomainThreads = 106;
inline constexpr unsigned long kErrorDomainGeom = 107;
/// The domain of a deferred reporter that has recorded nothing; never raised.
inline constexpr unsigned long kErrorDomainUnset = 110;

/// One placeholder value ("^1".."^4") of an error message. Plain value; not thread-safe.
class VELMORA_API ReplacementValue {
public:
    enum ValueType : int { kNone = 0, kSigned = 1, kUnsigned = 2, kDouble = 3, kString = 4 };

    /// Holds nothing; allocates nothing.
    ReplacementValue() noexcept = default;
    ReplacementValue(long long inValue) noexcept;
    ReplacementValue(long inValue) noexcept;
    ReplacementValue(unsigned long long inValue) noexcept;
    ReplacementValue(unsigned long inValue) noexcept;
    ReplacementValue(double inValue) noexcept;
    /// Copies the text.
    ReplacementValue(const UTF16String& inValue);

    ReplacementValue(const ReplacementValue&) = default;
    ReplacementValue& operator=(const ReplacementValue&) = default;
    ~ReplacementValue() = default;

    /// Sets the three numbers to 0; the type and the text stay.
    void Init() noexcept;

    int mType = kNone;
    unsigned long long mUnsigned = 0;
    long long mSigned = 0;
    double mDouble = 0.0;
    UTF16String mString;
};

/// The host's decision point for every error the library raises. A host derives from it,
/// installs one instance with Set before calling the library, and uninstalls it (Set(nullptr))
/// before destroying it. The funnel takes no lock: HandleError runs on the raising thread.
class VELMORA_API ErrorManager : private boost::noncopyable {
public:
    /// Keeps the allocation failure handler installed for its lifetime: while one lives, a
    /// failing operator new asks the installed manager's PurgeMemory and retries while it
    /// answers true, and fails with std::bad_alloc otherwise (and when no manager is installed).
    /// The library makes none; a host that wants the purge hook keeps one alive. Nested
    /// initializers and a handler the host installed before are restored in reverse order.
    class VELMORA_API NewHandlerInitializer {
    public:
        NewHandlerInitializer() noexcept;
        /// Installs the handler as the default constructor does.
        NewHandlerInitializer(const NewHandlerInitializer&) noexcept;
        /// Does nothing.
        NewHandlerInitializer& operator=(const NewHandlerInitializer&) noexcept { return *this; }
        /// Reinstalls the handler that was installed when this one was made.
        ~NewHandlerInitializer();

    private:
        void (*mPreviousHandler)();
    };

    ErrorManager();
    /// Frees the reporter list (not the reporters); the installed pointer stays as it is.
    virtual ~ErrorManager();

    /// Asked to free memory after an allocation of inSize bytes failed (0 when the size is not
    /// known); true asks the caller to try again. The base answers false. Called on the
    /// allocating thread, possibly while the heap is exhausted.
    virtual bool PurgeMemory(unsigned int inSize);
    /// Hooks for the host's own use; the base does nothing and the library never calls them.
    virtual void IncrementLazilyDisplayErrors();
    virtual void DecrementLazilyDisplayErrors();
    /// Calls inFunction and returns its result; returns 1 when it throws anything (or is empty).
    /// The exception is neither reported nor traced. Thread cancellation passes through.
    virtual long ExecuteFunctionWithTopLevelExceptionHandler(boost::function0<long> inFunction);
    /// A new reporter registered with the installed manager, held once. Needs
    /// velmora/config/DeferredErrorReporter.h to be used; throws std::logic_error when no
    /// manager is installed.
    virtual boost::intrusive_ptr<DeferredErrorReporter> NewDeferredErrorReporter(bool inReportErrorWhenFinished);
    /// The host's handling of one error; may return or throw.
    virtual void HandleError(ErrorLevel inLevel, const char* inKey, unsigned long inDomain, long inCode,
                             bool inDeferrable, const ReplacementValue& inValue1,
                             const ReplacementValue& inValue2, const ReplacementValue& inValue3,
                             const ReplacementValue& inValue4) const = 0;

    /// Installs inManager (null uninstalls); takes no ownership.
    static void Set(ErrorManager* inManager) noexcept;
    /// The installed manager; throws std::logic_error when none is installed.
    static ErrorManager* Get();

    /// True while at least one deferred reporter is registered.
    bool IsErrorReportingDeferred() const noexcept;
    /// Lets the newest reporter record a deferrable error, then always calls HandleError.
    void ThrowErrorDispatch(ErrorLevel inLevel, const char* inKey, unsigned long inDomain, long inCode,
                            bool inDeferrable, const ReplacementValue& inValue1,
                            const ReplacementValue& inValue2, const ReplacementValue& inValue3,
                            const ReplacementValue& inValue4) const;

    /// The installed manager; null at load.
    static std::atomic<ErrorManager*> S_managerP;

protected:
    void AddDeferredErrorReporter(DeferredErrorReporter* inReporter);
    void RemoveDeferredErrorReporter(DeferredErrorReporter* inReporter);

private:
    friend class DeferredErrorReporter;
    std::list<DeferredErrorReporter*> mReporters;  // newest first
};

/// Asks the installed manager's PurgeMemory about a failed allocation of inSize bytes (clamped to
/// the largest unsigned int): 1 to retry, 0 to fail, 0 as well when no manager is installed.
VELMORA_API int ErrorManagerNewHandler(std::size_t inSize);

/// Hands one error to the installed manager (std::logic_error when none is installed).
/// Returns only when the manager's HandleError returns; its exceptions pass through.
VELMORA_API void ThrowError(ErrorLevel inLevel, const char* inKey, unsigned long inDomain, long inCode,
                            bool inDeferrable, const ReplacementValue& inValue1 = ReplacementValue(),
                            const ReplacementValue& inValue2 = ReplacementValue(),
                            const ReplacementValue& inValue3 = ReplacementValue(),
                            const ReplacementValue& inValue4 = ReplacementValue());

/// Raises the library's self-test error: with inFatal, level fatal, kFatalTest, 100/21 and no
/// values; otherwise level non-fatal, kNonFatalTest, 100/20 and the values -2147483648 (signed),
/// 4294967295 (unsigned) and 29.2334. Deferrable; fails as ThrowError does.
VELMORA_API void TestThrowError(bool inFatal);

}  // namespace velmora::config
