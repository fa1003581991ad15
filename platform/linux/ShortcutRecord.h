// platform/linux/ShortcutRecord.h — the bytes of a shortcut file: a Desktop Entry of Type=Link.
#pragma once

#include <string>
#include <string_view>

namespace velmora::platform::impl {

/// The whole file, UTF-8 with LF: "[Desktop Entry]", "Type=Link", "Name=", "Comment=" and
/// "URL=" lines, the three values escaped for a key file. inName and inComment are UTF-8 text;
/// inURL is ASCII.
std::string EncodeLinkRecord(std::string_view inName, std::string_view inComment, std::string_view inURL);

/// What a record says.
enum class LinkRecordKind {
    kMalformed,  ///< not a link record
    kLocalPath,  ///< a file URL of this machine; outPath holds its path bytes (absolute)
    kElsewhere,  ///< any other URL, or none (an empty value)
};

/// Reads the bytes of a shortcut file; keys may come in any order and comments are ignored.
/// outPath is written only for kLocalPath.
LinkRecordKind DecodeLinkRecord(std::string_view inBytes, std::string& outPath);

}  // namespace velmora::platform::impl
