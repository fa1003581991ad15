// filesupport/src/PathParts.h — how a path splits into its folder, name and extension, and how
// a name joins a folder; shared by File and Dir.
#pragma once

#include "velmora/UTFString.h"

#include <cstddef>
#include <string>

namespace velmora::filesupport::impl {

inline constexpr unsigned short kSeparator = '/';

/// True for exactly "/".
bool IsRoot(const UTF16String& inPath) noexcept;

/// The index of the last "/", or npos: a missing separator counts as the largest index.
std::size_t LastSeparator(const UTF16String& inPath) noexcept;

/// The text before the last "/": empty without one and for the root, "/" for a path directly
/// below the root.
UTF16String ParentText(const UTF16String& inPath);

/// ParentText with one trailing "/" removed (never the root's): the path a Parent() is built from.
UTF16String ParentFolderText(const UTF16String& inPath);

/// The text after the last "/"; the whole path without one, and "/" for the root.
UTF16String NamePart(const UTF16String& inPath);

/// The index of the extension's dot, or npos when the path has no extension: the last dot must
/// follow the last "/", so a path without any "/" never has one.
std::size_t ExtensionDot(const UTF16String& inPath) noexcept;

/// Removes one trailing "/" unless the path is the root.
void RemoveTrailingSeparator(UTF16String& ioPath) noexcept;

/// inFolder, "/" and inName, not normalised: inName alone for an empty folder, and no doubled
/// "/" after the root.
UTF16String JoinAlways(const UTF16String& inFolder, const UTF16String& inName);

/// The OS bytes of a path, or the empty text when the path holds U+0000.
std::string MultiByteText(const UTF16String& inPath);

}  // namespace velmora::filesupport::impl
