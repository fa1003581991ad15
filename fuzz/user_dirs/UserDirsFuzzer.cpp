// Fuzzes the user-dirs.dirs reader: any text is read without a fault, a folder found is the
// home folder or below it or another absolute path, and reading again gives the same answer.
#include "fuzz/FuzzCheck.h"
#include "platform/linux/UserDirs.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using velmora::fuzz::Check;
using velmora::platform::impl::UserDirFromText;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    if (inSize > velmora::fuzz::kMaxInput) return 0;
    const std::string_view text(reinterpret_cast<const char*>(inData), inSize);
    for (const std::string_view key : {"XDG_DOCUMENTS_DIR", "X", ""}) {
        const std::optional<std::string> folder = UserDirFromText(text, key, "/home/u");
        if (folder)
            Check(!folder->empty() && folder->front() == '/' && folder->find('\n') == std::string::npos);
        Check(UserDirFromText(text, key, "/home/u") == folder);
    }
    return 0;
}
