// xml/src/ParseFailure.h — why the last parse on this thread failed, for the error a loader raises.
#pragma once

#include <string>

namespace velmora::xml::impl {

/// The reason the last parse of the library's own parser on this thread failed, in a few English
/// words ("No such file or directory", "not well-formed (syntax error) at line 1, column 0");
/// empty after a success, after ClearParseFailure, and when a host's parser did the parsing.
const std::string& LastParseFailure() noexcept;

void ClearParseFailure() noexcept;

}  // namespace velmora::xml::impl
