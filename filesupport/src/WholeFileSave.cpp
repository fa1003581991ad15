// Whole-file saves through the platform file streams: a temporary file, synced and renamed.
#include "filesupport/src/WholeFileSave.h"

#include "velmora/filesupport/FileExceptions.h"
#include "velmora/filesupport/PlatformByteStream.h"

namespace velmora::filesupport::impl {

void SaveWholeFile(const File& inTarget, const std::function<void(OByteStream&)>& inWrite) {
    namespace fs = platform::fs;
    fs::AtomicSave save;
    const fs::Status begun = save.Begin(inTarget.Helper().FullNativePath());
    if (!begun.Ok()) ThrowCreateFailure(inTarget, begun.mError);
    {
        const File temporary{FileHelper(save.TemporaryPath())};
        try {
            OPlatformByteStream out(temporary);
            inWrite(out);
        } catch (const file_not_found_exception&) {
            // The hidden file is an implementation detail; the caller asked about its target.
            throw file_not_found_exception(inTarget);
        }
    }
    if (!save.SyncContent().Ok()) throw io_error();
    const fs::Status committed = save.Commit();
    if (!committed.Ok()) ThrowCreateFailure(inTarget, committed.mError);
}

}  // namespace velmora::filesupport::impl
