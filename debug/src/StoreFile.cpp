// The files of the trace and debug stores.
#include "debug/src/StoreFile.h"

#include "velmora/filesupport/Dir.h"
#include "velmora/filesupport/File.h"
#include "velmora/filesupport/PlatformByteStream.h"
#include "velmora/utility/FileUtils.h"
#include "velmora/utility/UTFConversion.h"

#include "filesupport/src/LongBlocks.h"

namespace velmora::debug::impl {
namespace {

// Reads and replaces whole store files by bare name, looking the name up in the preferences folder
// anew on every call.
filesupport::File StoreFile(const char* inName) {
    return filesupport::File(filesupport::Dir::PrefDir(), utility::AsciiToUTF16(inName));
}

}  // namespace

std::optional<std::string> ReadStoreFile(const char* inName) {
    const filesupport::File file = StoreFile(inName);
    // A missing file is an ordinary outcome: DebugDatabase::Load then parses nothing and starts
    // without entries.
    if (!file.Exists()) return std::nullopt;
    filesupport::IPlatformByteStream in(file);
    // The string gets its full size first because the block is read straight into its storage.
    std::string text(static_cast<std::size_t>(in.Length()), '\0');
    filesupport::impl::ReadLongBlock(in, reinterpret_cast<unsigned char*>(text.data()), text.size());
    return text;
}

bool WriteStoreFile(const char* inName, const UTF8String& inText) {
    return utility::FileUtils::SimpleWriteStringToFile(StoreFile(inName).FullPath(), inText);
}

}  // namespace velmora::debug::impl
