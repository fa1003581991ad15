// The dialogs' captions and client name.
#include "debug/src/DialogText.h"

#include "velmora/config/ClientIdentity.h"
#include "velmora/config/Localizer.h"
#include "velmora/utility/UTFConversion.h"

namespace velmora::debug::impl {

UTF16String DialogCaption(const char* inKey, const char* inDefault) {
    // One load, so a localiser uninstalled meanwhile is never asked.
    if (config::Localizer* localizer = config::Localizer::S_localizerP.load())
        return localizer->Localize(inKey);
    return utility::AsciiToUTF16(inDefault);
}

UTF16String DialogClientName() { return config::GetClientName(); }

}  // namespace velmora::debug::impl
