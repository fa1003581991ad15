// debug/src/DialogText.h — the texts the diagnostic dialogs take from the host: captions and the
// client name.
#pragma once

#include "velmora/UTFString.h"

namespace velmora::debug::impl {

/// The caption of message key inKey: the installed localiser's text for the whole key, or
/// inDefault, the key's text after "=", while none is installed.
UTF16String DialogCaption(const char* inKey, const char* inDefault);

/// The client name, which fills "@0" in the dialogs' titles and messages.
UTF16String DialogClientName();

}  // namespace velmora::debug::impl
