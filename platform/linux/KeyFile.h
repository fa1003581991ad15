// platform/linux/KeyFile.h — the freedesktop key-file syntax of desktop entries, mimeapps.list
// and mimeinfo.cache: groups of key=value lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::platform::impl {

/// One parsed key file. Lines are "[Group]" headers, "key=value" pairs (blanks around "=" are
/// ignored; "Name[de]" is a key of its own), blank lines and "#" comments; a CR before the LF is
/// dropped. Of a key given twice in a group the first counts, and a group given twice is one
/// group. Values are kept raw; String and StringList undo the escapes. Plain value.
class KeyFile {
public:
    /// Parses inText, replacing what was held. False, holding nothing, when a line is none of
    /// the above, a pair comes before any group, or a key or group name is empty.
    bool Parse(std::string_view inText);

    /// The raw value, or null when the group or the key is missing.
    const std::string* Find(std::string_view inGroup, std::string_view inKey) const;

    /// The value with "\s", "\n", "\t", "\r" and "\\" undone; any other backslash stays as it
    /// is. Nothing when the key is missing.
    std::optional<std::string> String(std::string_view inGroup, std::string_view inKey) const;

    /// The value split at each ";" that is not written "\;", each part unescaped as String does;
    /// a trailing ";" ends the last part, and empty parts are dropped. Empty when the key is
    /// missing.
    std::vector<std::string> StringList(std::string_view inGroup, std::string_view inKey) const;

    /// The keys of a group in file order, empty for a missing group.
    std::vector<std::string> Keys(std::string_view inGroup) const;

private:
    struct Group {
        std::string mName;
        std::vector<std::pair<std::string, std::string>> mEntries;
    };

    std::vector<Group> mGroups;
};

/// inValue written so that KeyFile::String reads it back: backslash, LF, TAB and CR escaped,
/// and a leading blank as "\s" (the parser drops blanks after "=").
std::string EscapeKeyFileValue(std::string_view inValue);

}  // namespace velmora::platform::impl
