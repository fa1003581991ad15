// Fuzzes the key-file parser and the Exec line splitter: any text parses or is refused without
// a fault, every value written back escaped reads the same, and a failed parse keeps nothing.
#include "fuzz/FuzzCheck.h"
#include "platform/linux/KeyFile.h"
#include "platform/linux/XdgAssociations.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using velmora::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    if (inSize > velmora::fuzz::kMaxInput) return 0;
    using velmora::platform::impl::KeyFile;
    const std::string_view text(reinterpret_cast<const char*>(inData), inSize);

    KeyFile file;
    const bool parsed = file.Parse(text);
    if (!parsed) Check(file.Keys("Desktop Entry").empty() && file.Find("Desktop Entry", "Exec") == nullptr);
    for (const std::string& key : file.Keys("Desktop Entry")) {
        const std::string value = *file.String("Desktop Entry", key);
        file.StringList("Desktop Entry", key);
        std::string program;
        std::string arguments;
        if (velmora::platform::impl::SplitExec(value, program, arguments)) Check(!program.empty());

        // A value without a line break survives being written and read again.
        if (value.find_first_of("\r\n") != std::string::npos) continue;
        KeyFile again;
        Check(again.Parse("[G]\nK=" + velmora::platform::impl::EscapeKeyFileValue(value) + "\n"));
        Check(again.String("G", "K") == value);
    }
    return 0;
}
