// The dialogs' captions and client name.
#include "debug/src/DialogText.h"

#include "velmora/utility/UTFConversion.h"

namespace velmora::debug::impl {

// The library has no localiser slot and no client identity yet: the default texts hold.
UTF16String DialogCaption(const char* /*inKey*/, const char* inDefault) { return utility::AsciiToUTF16(inDefault); }

UTF16String DialogClientName() { return utility::AsciiToUTF16("No Client Name"); }

}  // namespace velmora::debug::impl
