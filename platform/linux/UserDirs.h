// platform/linux/UserDirs.h — the reader of user-dirs.dirs, where the desktop names the user's
// documents, music and other folders.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::platform::impl {

/// The folder that inText assigns to inKey ("XDG_DOCUMENTS_DIR"). Lines are shell assignments
/// KEY="$HOME/path", KEY="$HOME" or KEY="/path", blanks before KEY allowed; "#" starts a
/// comment line; inside the quotes a backslash takes the next byte literally. "$HOME" is
/// replaced by inHome. Of several valid assignments the last counts; any other form (no quotes,
/// a relative path, another variable) is passed over. Nothing without a valid one.
std::optional<std::string> UserDirFromText(std::string_view inText, std::string_view inKey,
                                           std::string_view inHome);

}  // namespace velmora::platform::impl
