// The key-file parser: one pass over the lines, values kept raw until asked for.
#include "platform/linux/KeyFile.h"

#include "platform/linux/AsciiText.h"

#include <algorithm>
#include <cstddef>

namespace velmora::platform::impl {
namespace {

// The result is a view into the caller's text and copies nothing, so it must not outlive that
// text.
std::string_view Trimmed(std::string_view inText) {
    while (!inText.empty() && IsBlank(inText.front())) inText.remove_prefix(1);
    while (!inText.empty() && IsBlank(inText.back())) inText.remove_suffix(1);
    return inText;
}

// Appends without clearing ioOut, which lets StringList build one piece over several calls. An
// unknown escape keeps both its bytes, and a lone backslash at the end stays too.
void AppendUnescaped(std::string_view inRaw, std::string& ioOut) {
    for (std::size_t i = 0; i < inRaw.size(); ++i) {
        if (inRaw[i] != '\\' || i + 1 == inRaw.size()) {
            ioOut += inRaw[i];
            continue;
        }
        switch (inRaw[i + 1]) {
            case 's':
                ioOut += ' ';
                break;
            case 'n':
                ioOut += '\n';
                break;
            case 't':
                ioOut += '\t';
                break;
            case 'r':
                ioOut += '\r';
                break;
            case '\\':
                ioOut += '\\';
                break;
            default:
                ioOut += '\\';
                continue;  // the next byte is read as itself
        }
        ++i;
    }
}

}  // namespace

// Replaces what an earlier call stored. One malformed line empties mGroups again, so after false
// no lookup finds a half-read file.
bool KeyFile::Parse(std::string_view inText) {
    mGroups.clear();
    // The group that receives entries; null until the first header, so an entry ahead of any
    // header fails the parse.
    Group* current = nullptr;
    while (!inText.empty()) {
        const std::size_t end = inText.find('\n');
        std::string_view line = inText.substr(0, end);
        inText.remove_prefix(end == std::string_view::npos ? inText.size() : end + 1);
        // Trailing blanks belong to the value, so the '\r' of a CRLF line end has to go before the
        // value is taken from line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const std::string_view content = Trimmed(line);
        if (content.empty() || content.front() == '#') continue;
        if (content.front() == '[') {
            // The shortest header has three bytes, such as [a]; "[]" is refused.
            if (content.size() < 3 || content.back() != ']') return (mGroups.clear(), false);
            const std::string_view name = content.substr(1, content.size() - 2);
            if (name.find_first_of("[]") != std::string_view::npos) return (mGroups.clear(), false);
            const auto found = std::find_if(mGroups.begin(), mGroups.end(),
                                            [&](const Group& inGroup) { return inGroup.mName == name; });
            // A repeated header continues the earlier group, which keeps group names unique.
            // Should emplace_back move the groups, the old pointer does no harm, because current
            // is replaced in the same statement.
            current = found != mGroups.end() ? &*found : &mGroups.emplace_back(Group{std::string(name), {}});
            continue;
        }
        const std::size_t equals = content.find('=');
        if (current == nullptr || equals == std::string_view::npos) return (mGroups.clear(), false);
        const std::string_view key = Trimmed(content.substr(0, equals));
        if (key.empty()) return (mGroups.clear(), false);
        // Blanks after "=" are dropped, trailing ones are part of the value.
        std::string_view value = line.substr(line.find('=') + 1);
        while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
        // The first entry for a key wins; later duplicates in the same group are dropped without
        // failing the parse.
        const bool known = std::any_of(current->mEntries.begin(), current->mEntries.end(),
                                       [&](const auto& inEntry) { return inEntry.first == key; });
        if (!known) current->mEntries.emplace_back(std::string(key), std::string(value));
    }
    return true;
}

// Gives the raw, still escaped value. Null means that the group or key is absent, while "key="
// gives a pointer to an empty string. The pointer leads into mGroups, so the next Parse
// invalidates it.
const std::string* KeyFile::Find(std::string_view inGroup, std::string_view inKey) const {
    for (const Group& group : mGroups) {
        if (group.mName != inGroup) continue;
        for (const auto& [key, value] : group.mEntries)
            if (key == inKey) return &value;
        // Parse merges groups of the same name, so no later one can match.
        return nullptr;
    }
    return nullptr;
}

std::optional<std::string> KeyFile::String(std::string_view inGroup, std::string_view inKey) const {
    const std::string* raw = Find(inGroup, inKey);
    if (raw == nullptr) return std::nullopt;
    std::string value;
    AppendUnescaped(*raw, value);
    return value;
}

// Splits the raw value before unescaping, since afterwards an escaped semicolon would look like a
// separator. The value "a;b\;c;" gives "a" and "b;c". Empty parts are dropped, and a missing key
// gives the same empty list as an empty value.
std::vector<std::string> KeyFile::StringList(std::string_view inGroup, std::string_view inKey) const {
    std::vector<std::string> parts;
    const std::string* raw = Find(inGroup, inKey);
    if (raw == nullptr) return parts;
    std::string_view rest = *raw;
    std::string piece;
    while (!rest.empty()) {
        // A backslash and the byte after it are stepped over as a pair, so in "a\\;b" the two
        // backslashes belong together and the ';' does split.
        std::size_t split = 0;
        while (split < rest.size() && rest[split] != ';')
            split += rest[split] == '\\' && split + 1 < rest.size() ? 2 : 1;
        std::string_view part = rest.substr(0, split);
        // The last part may have no ';' behind it; min keeps the removal within the view.
        rest.remove_prefix(std::min(split + 1, rest.size()));
        // "\;" is a semicolon inside a part; the other escapes are String's.
        piece.clear();
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (part[i] != '\\' || i + 1 == part.size()) {
                piece += part[i];
            } else if (part[i + 1] == ';') {
                piece += ';';
                ++i;
            } else {
                // The call gets the two-byte escape from the old i; i++ then passes the backslash
                // and the loop's own ++i the byte after it.
                AppendUnescaped(part.substr(i++, 2), piece);
            }
        }
        if (!piece.empty()) parts.push_back(piece);
    }
    return parts;
}

// Lists keys in the order in which they first appeared; an unknown group gives an empty list.
std::vector<std::string> KeyFile::Keys(std::string_view inGroup) const {
    std::vector<std::string> keys;
    for (const Group& group : mGroups) {
        if (group.mName != inGroup) continue;
        for (const auto& entry : group.mEntries) keys.push_back(entry.first);
    }
    return keys;
}

// Undoes in advance what Parse and String do to a value, and leaves no line break that would end
// the entry early. A ';' passes unchanged, so the result suits String, whereas StringList would
// split there.
std::string EscapeKeyFileValue(std::string_view inValue) {
    std::string escaped;
    escaped.reserve(inValue.size());
    for (std::size_t i = 0; i < inValue.size(); ++i) {
        switch (inValue[i]) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case ' ':
                // Parse drops blanks after '=', so a leading space has to be written as \s. Two
                // spaces and "a" become "\s a": the backslash ends the run of blanks, and the
                // later space survives as it is.
                escaped += i == 0 ? "\\s" : " ";
                break;
            default:
                escaped += inValue[i];
        }
    }
    return escaped;
}

}  // namespace velmora::platform::impl
