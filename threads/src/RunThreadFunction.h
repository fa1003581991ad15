// The body that every thread the library starts for a caller's function runs.
#pragma once

#include <boost/function.hpp>

#include <string>

namespace velmora::threads {

/// Calls inFunction when it is not empty; the name travels with it for debugging only.
/// Catches nothing.
void RunThreadFunction(const std::string& inName, const boost::function0<void>& inFunction);

}  // namespace velmora::threads
