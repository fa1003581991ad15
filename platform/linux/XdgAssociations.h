// platform/linux/XdgAssociations.h — the parsers of the freedesktop MIME database that the
// association lookup reads: shared-mime-info globs2 and subclasses lines, desktop-entry Exec
// lines.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::platform::impl {

/// What the globs2 files read so far, highest precedence first, say about an extension.
struct GlobMatch {
    int mWeight = -1;  ///< -1: none yet
    std::string mMimeType;
    /// Types that a file marked "__NOGLOBS__": their globs in the files after it do not count.
    std::set<std::string, std::less<>> mClosedTypes;
};

/// Reads a globs2 text (lines "weight:type:glob[:flags]", "#" comments, malformed lines passed
/// over). A glob counts when it is "*" followed by inExtension, compared without regard to ASCII
/// case unless its flags hold "cs", and its type is not closed by an earlier file. A glob
/// replaces the best match only with a higher weight, so among equals the first one read stays.
/// A "__NOGLOBS__" glob closes its type for the files read after this one.
void ScanGlobs2(std::string_view inText, std::string_view inExtension, GlobMatch& ioBest);

/// Appends the pairs (type, parent type) of a subclasses text (lines "type parent", "#"
/// comments, malformed lines passed over) in file order.
void ScanSubclasses(std::string_view inText, std::vector<std::pair<std::string, std::string>>& ioParents);

/// Splits an Exec value (key-file escapes already undone) into its program, the first word with
/// the Exec quoting undone ("..." with \" \` \$ \\ inside), and the arguments after it, blanks
/// around them dropped and kept as written. False for an empty value or an unclosed quote.
bool SplitExec(std::string_view inExec, std::string& outProgram, std::string& outArguments);

}  // namespace velmora::platform::impl
