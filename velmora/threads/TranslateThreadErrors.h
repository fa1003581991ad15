// velmora/threads/TranslateThreadErrors.h — reports Boost.Thread's refusals through the error
// funnel and lets them continue.
#pragma once

#include "velmora/config/ErrorKeys.h"
#include "velmora/config/Errors.h"

#include <boost/thread/exceptions.hpp>

#include <utility>

namespace velmora::threads {

/// Calls inFunction (callable without arguments) and returns its result unchanged. A
/// boost::thread_resource_error is first reported through config::ThrowError as non-fatal
/// 106/20 (kNotEnoughThreadResources), a boost::lock_error as 106/21
/// (kFailedToAcquireThreadLock), both deferrable and without values; when the error manager
/// returns, the caught exception itself is rethrown, never a copy of its base. A manager that
/// throws wins with its own exception. Every other exception passes untouched. Keeps no state;
/// safe on any thread.
template <class Function>
decltype(auto) TranslateThreadErrors(Function&& inFunction) {
    try {
        return std::forward<Function>(inFunction)();
    } catch (const boost::thread_resource_error&) {
        config::ThrowError(config::kErrorLevelNonFatal, config::keys::kNotEnoughThreadResources,
                           config::kErrorDomainThreads, config::kErrorNotEnoughThreadResources, true);
        throw;
    } catch (const boost::lock_error&) {
        config::ThrowError(config::kErrorLevelNonFatal, config::keys::kFailedToAcquireThreadLock,
                           config::kErrorDomainThreads, config::kErrorFailedToAcquireThreadLock, true);
        throw;
    }
}

}  // namespace velmora::threads
