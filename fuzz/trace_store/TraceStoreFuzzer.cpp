// Fuzzes the trace store's reader: any text parses without a fault, every entry holds both
// values, and what is written back (with the file's CR LF ends too) reads as the same entries.
#include "debug/src/StoreText.h"
#include "fuzz/FuzzCheck.h"
#include "velmora/proplist/PropList.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

using velmora::fuzz::Check;
using velmora::proplist::PropList;
namespace impl = velmora::debug::impl;

namespace {

using Entry = std::tuple<velmora::UTF8String, bool, std::int32_t>;

velmora::UTF8String Key(std::string_view inKey) {
    return velmora::UTF8String(reinterpret_cast<const unsigned char*>(inKey.data()), inKey.size());
}

// The entries a save keeps: names that break no line.
std::vector<Entry> Writable(const PropList& inStore) {
    std::list<velmora::UTF8String> names;
    inStore.GetPropertyNames(names);
    std::vector<Entry> entries;
    for (const velmora::UTF8String& name : names) {
        const PropList* entry = inStore.GetSubList(name);
        Check(entry != nullptr);
        bool enabled = false;
        std::int32_t volume = 0;
        Check(entry->GetValue(Key(impl::kEnabledKey), enabled));
        Check(entry->GetValue(Key(impl::kVolumeKey), volume));
        if (name.find_first_of(Key("\t\r\n")) == velmora::UTF8String::npos) entries.emplace_back(name, enabled, volume);
    }
    return entries;
}

std::string Text(const velmora::UTF8String& inText) { return std::string(inText.begin(), inText.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    if (inSize > velmora::fuzz::kMaxInput) return 0;
    PropList store;
    impl::ParseTraceStoreText(std::string_view(reinterpret_cast<const char*>(inData), inSize), store);
    const std::vector<Entry> entries = Writable(store);

    const std::string saved = Text(impl::TraceStoreText(store));
    std::string onDisk;
    for (const char c : saved) onDisk += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& text : {saved, onDisk}) {
        PropList again;
        impl::ParseTraceStoreText(text, again);
        Check(Writable(again) == entries);
        Check(Text(impl::TraceStoreText(again)) == saved);
    }
    return 0;
}
