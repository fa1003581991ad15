// platform/Folders.h — where the OS keeps the running program, temporary files, per-user
// settings, documents and shared programs.
#pragma once

#include "velmora/UTFString.h"

#include <cstdint>

/// Paths in the library's normal form. No function throws (std::bad_alloc aside); each is safe
/// on any thread while no thread changes the environment.
namespace velmora::platform::folders {

/// The running program's file (the executable, not this library); empty when the OS does not
/// tell.
UTF16String ExecutablePath();

/// TMPDIR when it is an absolute path, else "/tmp"; one trailing "/" removed unless the path
/// is "/".
UTF16String TemporaryFolder();

/// The folders of KnownFolder.
enum class FolderId : std::uint8_t {
    kUserSettings,  ///< XDG_CONFIG_HOME, else $HOME/.config; created (0700) when missing
    kDocuments,     ///< XDG_DOCUMENTS_DIR of user-dirs.dirs, else $HOME; created when missing
    kSharedFiles,   ///< /usr/local/share
    kPrograms,      ///< /opt, where add-on programs go
};

/// The answer of KnownFolder.
inline constexpr std::int32_t kFolderFound = 0;
inline constexpr std::int32_t kFolderMissing = 1;           ///< the path is named but no folder is there
inline constexpr std::int32_t kFolderFailed = -2147467259;  ///< no path: no home folder, or creating failed

struct KnownFolderResult {
    std::int32_t mStatus = kFolderFailed;
    UTF16String mPath;  ///< empty with kFolderFailed
};

/// The path of inId. HOME counts only when absolute, else the password database's home; XDG
/// values count only when absolute, else the default applies. Creating makes every missing
/// level.
KnownFolderResult KnownFolder(FolderId inId);

}  // namespace velmora::platform::folders
