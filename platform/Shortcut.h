// platform/Shortcut.h — shortcut files: small files the library writes and follows to reach
// another file or folder.
#pragma once

#include "platform/FileSystem.h"
#include "platform/NativePath.h"
#include "velmora/UTFString.h"

#include <cstddef>

/// A shortcut is a plain file, so copying, listing and deleting it treat it like any other; only
/// the library reads it as a link. On Linux it is a freedesktop Desktop Entry of Type=Link whose
/// URL is the target's file:// URL, the record file managers show as a link to a location.
/// Symbolic links are not shortcuts: the OS follows them by itself. Paths as in FileSystem.h; no
/// function throws (std::bad_alloc aside). Thread-safe, with the races against other processes
/// that files have.
namespace velmora::platform::shortcut {

/// Reading refuses a larger file as no shortcut.
inline constexpr std::size_t kMaxShortcutBytes = 64 * 1024;

/// What a shortcut leads to.
struct Link {
    /// True when it leads to a path of this machine; false for another place (a web URL, a
    /// file of another host, or nothing).
    bool mIsPath = false;
    /// The target's absolute path when mIsPath, else empty. Whether it exists is not checked.
    UTF16String mTarget;
};

/// Writes the shortcut file inShortcut, replacing a file of that name whole (the old one stays
/// when writing fails), to lead to inTarget, which a relative path makes absolute against the
/// working directory; an empty inTarget leads nowhere. inDescription is kept as the entry's
/// comment and its name is inShortcut's name without the extension. The target is not checked.
/// Fails as fs::WriteWholeFile does; kInvalidName when inTarget holds U+0000, and
/// kPathNotFound for a relative inTarget while the working directory has been removed.
fs::Status Write(PathView inShortcut, PathView inTarget, PathView inDescription);

/// Reads the shortcut file at inShortcut into outLink (written only on success). Fails as
/// fs::OpenExisting and NativeFile::Read do, and with kInvalidData when the file is larger than
/// kMaxShortcutBytes or is not a shortcut: not a key file, no "Desktop Entry" group, a Type
/// other than Link, no URL, or a file URL whose escapes are broken or hold a NUL byte.
fs::Status Read(PathView inShortcut, Link& outLink);

}  // namespace velmora::platform::shortcut
