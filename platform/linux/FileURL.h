// platform/linux/FileURL.h — local file:// URLs to OS path bytes and back; shared by the XML
// reader, which opens documents named by URL, and the shortcut files, which record one.
#pragma once

#include <string>
#include <string_view>

namespace velmora::platform::impl {

/// What a text is, read as a URL.
enum class FileURLKind {
    kNotAURL,    ///< no "scheme://" in front: a plain path
    kLocalFile,  ///< a file URL of this machine (host empty or "localhost"); outPath holds its path
    kNotLocal,   ///< another scheme, another host, or no path after the host
    kBadEscape,  ///< a "%" not followed by two hexadecimal digits
    kNulByte,    ///< "%00" or a NUL byte in the path, which would cut it short at the OS
};

/// Reads inText (bytes; non-ASCII characters stand for their UTF-8 bytes). A scheme is a letter
/// followed by letters, digits, "+", "-" or ".", at least two characters, then "://"; it and the
/// host compare without regard to ASCII case. The path runs from the first "/" after the host
/// to the first "?" or "#", each %XX decoded to one byte. outPath is written only for
/// kLocalFile. Thread-safe.
FileURLKind DecodeFileURL(std::string_view inText, std::string& outPath);

/// "file://" and inAbsolutePath with every byte but the unreserved ones (letters, digits,
/// "-", ".", "_", "~") and "/" written as %XX in upper-case hexadecimal, so the URL is ASCII and
/// DecodeFileURL gives inAbsolutePath back whatever its bytes. Thread-safe.
std::string EncodeFileURL(std::string_view inAbsolutePath);

}  // namespace velmora::platform::impl
