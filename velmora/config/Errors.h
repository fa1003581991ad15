// velmora/config/Errors.h — the error funnel: levels, domains, placeholder values and the
// host-installed error manager that decides how an error reaches the user.
#pragma once

#include <atomic>
#include <cstddef>
#include <list>

#include <boost/noncopyable.hpp>

#include "velmora/Export.h"
#include "velmora/config/ErrorKeys.h"
#include "velmora/UTFString.h"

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
    ErrorManager();
    /// Frees the reporter list (not the reporters); the installed pointer stays as it is.
    virtual ~ErrorManager();

    /// Asked to free memory after an allocation of inSize bytes failed; true means retry.
    virtual bool PurgeMemory(unsigned int inSize);
    virtual void IncrementLazilyDisplayErrors();
    virtual void DecrementLazilyDisplayErrors();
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

/// Hands one error to the installed manager (std::logic_error when none is installed).
/// Returns only when the manager's HandleError returns; its exceptions pass through.
VELMORA_API void ThrowError(ErrorLevel inLevel, const char* inKey, unsigned long inDomain, long inCode,
                            bool inDeferrable, const ReplacementValue& inValue1 = ReplacementValue(),
                            const ReplacementValue& inValue2 = ReplacementValue(),
                            const ReplacementValue& inValue3 = ReplacementValue(),
                            const ReplacementValue& inValue4 = ReplacementValue());

}  // namespace velmora::config
