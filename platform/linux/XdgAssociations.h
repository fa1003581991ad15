// platform/linux/XdgAssociations.h — the parsers of the freedesktop MIME database that the
// association lookup reads: shared-mime-info globs2 lines and desktop-entry Exec lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::platform::impl {

/// The best glob found so far for an extension.
struct GlobMatch {
    int mWeight = -1;  ///< -1: none yet
    std::string mMimeType;
};

/// Reads a globs2 text (lines "weight:type:glob[:flags]", "#" comments, malformed lines passed
/// over). A glob counts when it is "*" followed by inExtension, compared without regard to ASCII
/// case unless its flags hold "cs". A glob replaces ioBest only with a higher weight, so among
/// equals the first one read stays.
void ScanGlobs2(std::string_view inText, std::string_view inExtension, GlobMatch& ioBest);

/// Splits an Exec value (key-file escapes already undone) into its program, the first word with
/// the Exec quoting undone ("..." with \" \` \$ \\ inside), and the arguments after it, blanks
/// around them dropped and kept as written. False for an empty value or an unclosed quote.
bool SplitExec(std::string_view inExec, std::string& outProgram, std::string& outArguments);

}  // namespace velmora::platform::impl
