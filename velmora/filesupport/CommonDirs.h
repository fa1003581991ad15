// velmora/filesupport/CommonDirs.h — the folders of an application's own installation, with
// the overrides a host may set for them.
#pragma once

#include "velmora/Export.h"
#include "velmora/filesupport/Dir.h"
#include "velmora/filesupport/File.h"

/// Each getter returns its stored value, filling it from its default at the first call that
/// finds it empty; an override replaces the stored value, and an empty override makes the next
/// call compute the default again. The defaults below Dir::AppDir are taken from it at that
/// first call, so set SetAppDirOverride and the others before querying any of them.
/// Thread-safe: one lock guards all stored values.
namespace velmora::filesupport::commondirs {

/// Dir::AppDir until overridden.
VELMORA_API Dir ExecutableDir();
/// Dir::AppDir until overridden.
VELMORA_API Dir ResourcesDir();
/// AppDir/Plug-ins until overridden.
VELMORA_API Dir PluginsDir();
/// AppDir/Required until overridden.
VELMORA_API Dir RequiredPluginsDir();
/// The machine-wide plug-ins shared by the maker's programs: /opt/Kelto/Common/Plug-ins; empty
/// (and asked again at the next call) when the programs folder cannot be named.
VELMORA_API Dir AllUserPluginsDir();
/// A copy of AllUserPluginsDir, taken at its own first call.
VELMORA_API Dir UserPluginsDir();
/// The running program's file; empty while the OS does not tell.
VELMORA_API File MainExecutableFile();

VELMORA_API void SetExecutableDirOverride(const Dir& inDir);
VELMORA_API void SetResourcesDirOverride(const Dir& inDir);
VELMORA_API void SetPluginsDirOverride(const Dir& inDir);
VELMORA_API void SetRequiredPluginsDirOverride(const Dir& inDir);
VELMORA_API void SetMainExecutableOverride(const File& inFile);
/// Makes Dir::AppDir and Dir::PackageDir answer inDir's path from the next call on, even after
/// they were queried; an empty inDir lets them ask the OS again.
VELMORA_API void SetAppDirOverride(const Dir& inDir);
/// The same as SetAppDirOverride.
VELMORA_API void SetPackageDirOverride(const Dir& inDir);

}  // namespace velmora::filesupport::commondirs
