// The text forms of the trace store and the debug store.
#include "debug/src/StoreText.h"

#include "velmora/debug/TraceManager.h"
#include "velmora/proplist/PropList.h"

#include <charconv>
#include <limits>
#include <list>

namespace velmora::debug::impl {
namespace {

// Converts property lists to and from text with one entry per line and TABs between fields.
// Parsing walks the lines, cuts fields off the front and sets the values in the list as it goes,
// so entries already there under other names stay. Writing asks the list for its names and skips
// entries whose line could not be read back as the same entry.
UTF8String Bytes(std::string_view inText) {
    return UTF8String(reinterpret_cast<const unsigned char*>(inText.data()), inText.size());
}

// Calls inVisit with every line of inText, without its LF; a last line without one counts too.
template <class Visit>
void ForEachLine(std::string_view inText, const Visit& inVisit) {
    while (!inText.empty()) {
        const std::size_t end = inText.find('\n');
        // Without a further LF, end is npos and substr yields the whole rest. A text that ends in
        // LF gives no extra empty line.
        inVisit(inText.substr(0, end));
        if (end == std::string_view::npos) return;
        inText.remove_prefix(end + 1);
    }
}

// Takes the field before the first TAB off ioLine; false, ioLine untouched, when it has none.
bool TakeField(std::string_view& ioLine, std::string_view& outField) {
    const std::size_t tab = ioLine.find('\t');
    if (tab == std::string_view::npos) return false;
    outField = ioLine.substr(0, tab);
    // Only the first TAB is used up: "a TAB b TAB c" yields "a" and leaves "b TAB c".
    ioLine.remove_prefix(tab + 1);
    return true;
}

}  // namespace

bool HoldsAnyOf(const UTF8String& inText, std::string_view inBytes) noexcept {
    for (const unsigned char c : inText) {
        // Single bytes suffice for TAB, CR and LF, since no byte of a multi-byte UTF-8 sequence
        // equals one of them.
        if (inBytes.find(static_cast<char>(c)) != std::string_view::npos) return true;
    }
    return false;
}

std::int32_t ParseStoreNumber(std::string_view inText) noexcept {
    std::size_t at = 0;
    // The classic locale's white space.
    while (at < inText.size() && (inText[at] == ' ' || (inText[at] >= '\t' && inText[at] <= '\r'))) ++at;
    bool negative = false;
    if (at < inText.size() && (inText[at] == '+' || inText[at] == '-')) negative = inText[at++] == '-';
    long long value = 0;
    bool anyDigit = false;
    for (; at < inText.size() && inText[at] >= '0' && inText[at] <= '9'; ++at) {
        anyDigit = true;
        value = value * 10 + (inText[at] - '0');
        // The limit is one above the largest positive number so that "-2147483648" gets through.
        // Leaving at once also keeps a long run of digits from overflowing value.
        if (value > std::numeric_limits<std::int32_t>::max() + 1LL) return 0;
    }
    if (!anyDigit) return 0;
    if (negative) value = -value;
    // An unsigned "2147483648" passed the loop's limit and is refused here.
    if (value > std::numeric_limits<std::int32_t>::max()) return 0;
    return static_cast<std::int32_t>(value);
}

void ParseTraceStoreText(std::string_view inText, proplist::PropList& ioStore) {
    ForEachLine(inText, [&ioStore](std::string_view inLine) {
        std::string_view name;
        std::string_view enabled;
        if (!TakeField(inLine, name) || !TakeField(inLine, enabled)) return;
        // Created only once both TABs were found, so a malformed line leaves no empty category
        // behind.
        proplist::PropList* entry = ioStore.NewSubList(Bytes(name));
        entry->SetValue(Bytes(kEnabledKey), ParseStoreNumber(enabled) == 1);
        entry->SetValue(Bytes(kVolumeKey), ParseStoreNumber(inLine));
    });
}

UTF8String TraceStoreText(const proplist::PropList& inStore) {
    std::list<UTF8String> names;
    inStore.GetPropertyNames(names);
    UTF8String text;
    for (const UTF8String& name : names) {
        const proplist::PropList* entry = inStore.GetSubList(name);
        if (entry == nullptr || HoldsAnyOf(name, kFieldBreaks)) continue;
        // These starting values are for a sub-list that lacks one of the two keys.
        bool enabled = true;
        std::int32_t volume = kDefaultTraceVolume;
        entry->GetValue(Bytes(kEnabledKey), enabled);
        entry->GetValue(Bytes(kVolumeKey), volume);
        // The longest volume, "-2147483648", takes 11 characters.
        char digits[16];
        const char* const end = std::to_chars(digits, digits + sizeof digits, volume).ptr;
        text += name;
        text += '\t';
        text += enabled ? '1' : '0';
        text += '\t';
        text.append(reinterpret_cast<const unsigned char*>(digits), static_cast<std::size_t>(end - digits));
        text += '\n';
    }
    return text;
}

void ParseDebugStoreText(std::string_view inText, proplist::PropList& ioStore) {
    ForEachLine(inText, [&ioStore](std::string_view inLine) {
        std::string_view key;
        // Only the key is cut off, so a value may itself hold TABs.
        if (!TakeField(inLine, key)) return;
        // Just one CR goes: a value that ends in its own CR before the CR LF keeps it.
        if (!inLine.empty() && inLine.back() == '\r') inLine.remove_suffix(1);
        ioStore.SetValue(Bytes(key), Bytes(inLine));
    });
}

UTF8String DebugStoreText(const proplist::PropList& inStore) {
    std::list<UTF8String> keys;
    inStore.GetPropertyNames(keys);
    UTF8String text;
    for (const UTF8String& key : keys) {
        UTF8String value;
        inStore.GetValue(key, value);
        // Only what would be read back as another entry is left out: a lone CR, which an older
        // file may hold, reads back as written.
        if (HoldsAnyOf(key, "\t\n") || HoldsAnyOf(value, "\n")) continue;
        text += key;
        text += '\t';
        text += value;
        text += '\n';
    }
    return text;
}

}  // namespace velmora::debug::impl
