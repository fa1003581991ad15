// platform/linux/XdgBase.h — the freedesktop base-directory rules: the home folder, the
// per-user folders and the search lists that XDG variables name.
#pragma once

#include <string>
#include <vector>

namespace velmora::platform::impl {

/// The variable's value, empty when it is unset.
std::string Environment(const char* inName);

/// The non-empty parts of inList between inSeparator characters.
std::vector<std::string> SplitList(const std::string& inList, char inSeparator);

/// The user's home folder: HOME when it is an absolute path, else the password database's
/// entry for the real user; empty when neither gives an absolute path.
std::string HomeFolder();

/// The per-user folder an XDG variable names (XDG_CONFIG_HOME, XDG_DATA_HOME). A value that is
/// not absolute counts as unset, as the base-directory rules demand, and gives the home folder
/// followed by inHomeDefault ("/.config"); empty when there is no home folder either.
std::string UserFolder(const char* inVariable, const char* inHomeDefault);

/// UserFolder, then the absolute entries of the ":"-list inListVariable (inListDefault when it
/// is unset or empty), in precedence order.
std::vector<std::string> BaseFolders(const char* inHomeVariable, const char* inHomeDefault,
                                     const char* inListVariable, const char* inListDefault);

}  // namespace velmora::platform::impl
