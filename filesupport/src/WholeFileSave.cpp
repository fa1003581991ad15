// Whole-file saves through the platform file streams: a temporary file, synced and renamed.
#include "filesupport/src/WholeFileSave.h"

#include "velmora/filesupport/FileExceptions.h"
#include "velmora/filesupport/PlatformByteStream.h"

namespace velmora::filesupport::impl {

void SaveWholeFile(const File& inTarget, const std::function<void(OByteStream&)>& inWrite) {
    namespace fs = platform::fs;
    fs::AtomicSave save;
    const fs::Status begun = save.Begin(inTarget.Helper().FullNativePath());
    if (!begun.Ok()) ThrowCreateFailure(inTarget, begun);
    {
        const File temporary{FileHelper(save.TemporaryPath())};
        try {
            OPlatformByteStream out(temporary);
            inWrite(out);
        } catch (const file_not_found_exception& e) {
            // The hidden file is an implementation detail; the caller asked about its target.
            file_not_found_exception missing(inTarget);
            missing.SetErrorNumber(e.GetErrorNumber());
            throw missing;
        } catch (const io_error& e) {
            throw io_error(inTarget.FullPath(), "save", e.GetErrorNumber());
        }
    }
    if (const fs::Status synced = save.SyncContent(); !synced.Ok())
        throw io_error(inTarget.FullPath(), "save", synced.mNative);
    const fs::Status committed = save.Commit();
    if (!committed.Ok()) ThrowCreateFailure(inTarget, committed);
}

}  // namespace velmora::filesupport::impl
