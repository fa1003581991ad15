// Fuzzes the trace store's reader: any text parses without a fault, every entry holds both
// values, each line is read on its own (the text gives what its lines give one by one), and
// what is written back (with the file's CR LF ends too) reads as the same entries.
#include "debug/src/StoreText.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/LineByLine.h"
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

std::string Text(const velmora::UTF8String& inText) { return std::string(inText.begin(), inText.end()); }

// Every entry of the store; each must hold both values.
std::vector<Entry> All(const PropList& inStore) {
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
        entries.emplace_back(name, enabled, volume);
    }
    return entries;
}

// The entries a save keeps: names that break no line.
std::vector<Entry> Writable(const PropList& inStore) {
    std::vector<Entry> entries = All(inStore);
    std::erase_if(entries, [](const Entry& inEntry) {
        return std::get<0>(inEntry).find_first_of(Key("\t\r\n")) != velmora::UTF8String::npos;
    });
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    if (inSize > velmora::fuzz::kMaxInput) return 0;
    const std::string_view text(reinterpret_cast<const char*>(inData), inSize);
    PropList store;
    impl::ParseTraceStoreText(text, store);
    const std::vector<Entry> entries = Writable(store);

    PropList byLines;
    velmora::fuzz::ReadLineByLine(text, impl::ParseTraceStoreText, byLines);
    Check(All(byLines) == All(store));
    for (const Entry& entry : All(store))
        Check(std::get<0>(entry).find_first_of(Key("\t\n")) == velmora::UTF8String::npos);

    const std::string saved = Text(impl::TraceStoreText(store));
    std::string onDisk;
    for (const char c : saved) onDisk += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& written : {saved, onDisk}) {
        PropList again;
        impl::ParseTraceStoreText(written, again);
        Check(Writable(again) == entries);
        Check(Text(impl::TraceStoreText(again)) == saved);
    }
    return 0;
}
