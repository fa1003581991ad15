// fuzz/LineByLine.h — feeds a text to a line reader one line at a time, the oracle for readers
// whose records end at their line end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace velmora::fuzz {

/// Calls inRead (line, ioInto) for every line of inText without its LF, in order; a last line
/// without an LF is passed too.
template <class Read, class Into>
void ReadLineByLine(std::string_view inText, const Read& inRead, Into& ioInto) {
    for (std::size_t at = 0; at < inText.size();) {
        const std::size_t end = std::min(inText.find('\n', at), inText.size());
        inRead(inText.substr(at, end - at), ioInto);
        at = end + 1;
    }
}

}  // namespace velmora::fuzz
