// platform/Associations.h — the program registered to open files of an extension.
#pragma once

#include "platform/NativePath.h"
#include "velmora/UTFString.h"

#include <functional>
#include <optional>

namespace velmora::platform::assoc {

/// The command line that opens files whose names end in inExtension (".txt", the dot included),
/// in the form "\"<absolute program>\" <arguments>" (just the quoted program when there are no
/// arguments), so the program is the text between the first two double quotes. Nothing when the
/// extension has no default application or the application's program is not installed.
///
/// On Linux the answer comes from the freedesktop MIME database, read afresh at every call: the
/// extension's MIME type from the shared-mime-info "globs2" files (the highest weight wins;
/// ASCII case is ignored unless the glob is marked "cs"; "__NOGLOBS__" drops a type's globs
/// from the folders of lower precedence), then the application for that type from the
/// "mimeapps.list" files and the "mimeinfo.cache" files: the first installed one of any list's
/// "[Default Applications]", else the first installed one of the "[Added Associations]" and
/// caches in precedence order, less what a "[Removed Associations]" of the same or a higher
/// list removed; a desktop's own "<desktop>-mimeapps.list" gives defaults only. A type without
/// an application takes that of the nearest type it is a subclass of (the "subclasses" files).
/// A desktop id may name a file in a folder below "applications" ("kde4-x.desktop" for
/// kde4/x.desktop). The application's desktop file gives the program of its Exec line (looked
/// up on PATH when it names no folder) and the arguments. The folders are those of
/// XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CONFIG_HOME, XDG_CONFIG_DIRS and XDG_CURRENT_DESKTOP, with
/// the usual defaults; a relative one counts as unset. Thread-safe while no thread changes the
/// environment.
std::optional<UTF16String> OpenCommandForExtension(PathView inExtension);

/// What answers instead of the system in a test: given the extension, a raw command line or
/// nothing.
using AssociationProvider = std::function<std::optional<UTF16String>(PathView inExtension)>;

/// Test seam: from now on OpenCommandForExtension returns what inProvider returns; an empty
/// provider restores the system lookup. Thread-safe.
void SetAssociationProviderForTesting(AssociationProvider inProvider);

}  // namespace velmora::platform::assoc
