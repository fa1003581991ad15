// text/src/StringUtilsImpl.h — the line-break search under ConvertLineEndings.
#pragma once

#include "velmora/UTFString.h"

#include <cstddef>

namespace velmora::utility::impl {

/// A line break found in a text: its one or two units and the position of the first; empty
/// text and the end position when there is none.
struct LineBreakMatch {
    UTF16String mText;
    std::size_t mPosition;
};

/// The first line break in [inStart, inEnd) of inText: CR LF, a CR not followed by LF (also
/// at inEnd), or an LF on its own. A break is never split at inEnd.
LineBreakMatch FindLineBreak(const UTF16String& inText, std::size_t inStart, std::size_t inEnd);

}  // namespace velmora::utility::impl
