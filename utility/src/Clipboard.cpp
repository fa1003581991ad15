// The host's entry to the clipboard slot of the platform layer.
#include "velmora/utility/Clipboard.h"

#include "platform/Clipboard.h"

#include <utility>

namespace velmora::utility {

std::shared_ptr<Clipboard> SetClipboard(std::shared_ptr<Clipboard> inClipboard) {
    return platform::SetClipboard(std::move(inClipboard));
}

}  // namespace velmora::utility
