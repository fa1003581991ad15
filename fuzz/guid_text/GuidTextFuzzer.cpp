// Feeds arbitrary bytes to the GUID text parser, as 8-bit and as 16-bit text. What parses must
// be the 36-character form and print back as its lower-case self; what fails must leave zero.
#include "velmora/utility/Guid.h"

#include "velmora/config/Errors.h"

#include "fuzz/FuzzCheck.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace velmora;
using velmora::fuzz::Check;

class CountingManager : public config::ErrorManager {
public:
    void HandleError(config::ErrorLevel, const char*, unsigned long, long inCode, bool, const config::ReplacementValue&,
                     const config::ReplacementValue&, const config::ReplacementValue&,
                     const config::ReplacementValue&) const override {
        if (inCode != config::kErrorMalformedGUID) std::abort();
        ++mErrors;
    }
    mutable int mErrors = 0;
};

void CheckOne(const utility::Guid& inGuid, const std::string& inText, CountingManager& inManager) {
    const UTF16String printed = inGuid.AsString();
    if (inManager.mErrors != 0) {
        Check(inGuid == utility::Guid());
        return;
    }
    Check(inText.size() == 36 && printed.size() == 36);
    for (std::size_t i = 0; i < 36; ++i)
        Check(printed[i] == static_cast<unsigned short>(std::tolower(static_cast<unsigned char>(inText[i]))));
    Check(utility::Guid(printed) == inGuid);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > velmora::fuzz::kMaxInput) return 0;
    CountingManager manager;
    config::ErrorManager::Set(&manager);

    const std::string text(reinterpret_cast<const char*>(data), size);
    const utility::Guid narrow(text);
    const int narrowErrors = manager.mErrors;
    CheckOne(narrow, text, manager);

    // Widened byte by byte, the same text must parse the same way.
    manager.mErrors = 0;
    const utility::Guid wide(UTF16String(text.begin(), text.end()));
    Check(wide == narrow && manager.mErrors == narrowErrors);

    config::ErrorManager::Set(nullptr);
    return 0;
}
