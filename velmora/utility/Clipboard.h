// velmora/utility/Clipboard.h — the clipboard the library's dialogs copy text to, as the host
// provides it.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

#include <memory>

namespace velmora::utility {

/// The system clipboard, provided by a host that has one. The assert dialog's Copy button puts
/// its text here.
class VELMORA_API Clipboard {
public:
    virtual ~Clipboard();

    /// Replaces the clipboard's content with inText (UTF-16, without a NUL). Returns false,
    /// leaving the content as it was, when the clipboard cannot be had (busy, no display). Called
    /// on a dialog's thread, possibly from several at once; an exception counts as false.
    virtual bool SetText(const UTF16String& inText) = 0;
};

/// Installs inClipboard for the copies made from now on and returns the one installed before
/// (null when it was the default). Null restores the default, which refuses every copy. The
/// library shares ownership with a copy still using it. Thread-safe.
VELMORA_API std::shared_ptr<Clipboard> SetClipboard(std::shared_ptr<Clipboard> inClipboard);

}  // namespace velmora::utility
