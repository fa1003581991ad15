// platform/Clipboard.h — the clipboard slot and the one operation the library needs of it.
#pragma once

#include "velmora/utility/Clipboard.h"

#include <memory>

namespace velmora::platform {

/// Puts inText on the installed clipboard; false when none is installed, it refuses or throws.
/// Thread-safe; never throws.
bool SetClipboardText(const UTF16String& inText) noexcept;

/// See utility::SetClipboard.
std::shared_ptr<utility::Clipboard> SetClipboard(std::shared_ptr<utility::Clipboard> inClipboard);

}  // namespace velmora::platform
