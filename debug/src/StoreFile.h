// debug/src/StoreFile.h — the files of the trace and debug stores in the preferences folder.
#pragma once

#include "velmora/UTFString.h"

#include <optional>
#include <string>

namespace velmora::debug::impl {

/// The whole content of the file inName (ASCII) in Dir::PrefDir, or nothing when no such file
/// exists. Raises dir_exception when the preferences folder cannot be made, and the platform
/// byte streams' exceptions when the file cannot be read.
std::optional<std::string> ReadStoreFile(const char* inName);

/// Replaces the file inName in Dir::PrefDir by inText, LF written as CR LF, atomically; false
/// leaves the old file. Raises dir_exception when the preferences folder cannot be made.
bool WriteStoreFile(const char* inName, const UTF8String& inText);

}  // namespace velmora::debug::impl
