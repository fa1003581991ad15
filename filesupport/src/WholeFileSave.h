// filesupport/src/WholeFileSave.h — replacing a file's whole content through a byte stream, so
// that either the old file stays or the complete new one is there.
#pragma once

#include "platform/FileSystem.h"
#include "velmora/filesupport/ByteStream.h"
#include "velmora/filesupport/File.h"

#include <functional>

namespace velmora::filesupport::impl {

/// Throws the create_exception subclass that a failure to create inFile with inStatus calls for,
/// carrying the OS's error number.
[[noreturn]] void ThrowCreateFailure(const File& inFile, const platform::fs::Status& inStatus);

/// Calls inWrite with an output stream over a new hidden file beside inTarget, syncs that file
/// and renames it over inTarget (see platform::fs::AtomicSave); inWrite must have written
/// everything, flushed, when it returns. Failing to make the new file or to replace inTarget
/// throws as File::Create would for inTarget, a failed sync io_error, and what inWrite throws
/// passes through. On every failure the new file is removed and inTarget stays as it was.
void SaveWholeFile(const File& inTarget, const std::function<void(OByteStream&)>& inWrite);

}  // namespace velmora::filesupport::impl
