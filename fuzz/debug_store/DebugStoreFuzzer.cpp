// Fuzzes the debug store's reader: any text parses without a fault, and what is written back
// with the file's CR LF ends reads as the same entries, for keys and values that a line holds.
#include "debug/src/StoreText.h"
#include "fuzz/FuzzCheck.h"
#include "velmora/proplist/PropList.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using velmora::fuzz::Check;
using velmora::proplist::PropList;
namespace impl = velmora::debug::impl;

namespace {

using Entry = std::pair<velmora::UTF8String, velmora::UTF8String>;

velmora::UTF8String Bytes(std::string_view inText) {
    return velmora::UTF8String(reinterpret_cast<const unsigned char*>(inText.data()), inText.size());
}

std::vector<Entry> Entries(const PropList& inStore) {
    std::list<velmora::UTF8String> keys;
    inStore.GetPropertyNames(keys);
    std::vector<Entry> entries;
    for (const velmora::UTF8String& key : keys) {
        velmora::UTF8String value;
        Check(inStore.GetValue(key, value));
        entries.emplace_back(key, value);
    }
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    if (inSize > velmora::fuzz::kMaxInput) return 0;
    PropList store;
    impl::ParseDebugStoreText(std::string_view(reinterpret_cast<const char*>(inData), inSize), store);

    // Keys and values with a line end or a key with a TAB cannot make the round trip.
    PropList kept;
    for (const Entry& entry : Entries(store)) {
        if (entry.first.find_first_of(Bytes("\t\r\n")) != velmora::UTF8String::npos) continue;
        if (entry.second.find('\n') != velmora::UTF8String::npos) continue;
        kept.SetValue(entry.first, entry.second);
    }
    const velmora::UTF8String saved = impl::DebugStoreText(kept);
    std::string onDisk;
    for (const unsigned char c : saved) onDisk += c == '\n' ? std::string("\r\n") : std::string(1, static_cast<char>(c));
    PropList again;
    impl::ParseDebugStoreText(onDisk, again);
    Check(Entries(again) == Entries(kept));
    return 0;
}
