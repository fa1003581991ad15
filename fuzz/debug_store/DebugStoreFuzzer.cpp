// Fuzzes the debug store's reader: any text parses without a fault, each line is read on its own
// (the text gives what its lines give one by one), and every entry read, written back with the
// file's CR LF ends, reads as itself.
#include "debug/src/StoreText.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/LineByLine.h"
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
    const std::string_view text(reinterpret_cast<const char*>(inData), inSize);
    PropList store;
    impl::ParseDebugStoreText(text, store);

    PropList byLines;
    velmora::fuzz::ReadLineByLine(text, impl::ParseDebugStoreText, byLines);
    Check(Entries(byLines) == Entries(store));

    // No key read holds a TAB or an LF and no value an LF, so every entry makes the round trip.
    for (const Entry& entry : Entries(store)) {
        Check(entry.first.find_first_of(Bytes("\t\n")) == velmora::UTF8String::npos);
        Check(entry.second.find('\n') == velmora::UTF8String::npos);
    }
    const velmora::UTF8String saved = impl::DebugStoreText(store);
    std::string onDisk;
    for (const unsigned char c : saved)
        onDisk += c == '\n' ? std::string("\r\n") : std::string(1, static_cast<char>(c));
    PropList again;
    impl::ParseDebugStoreText(onDisk, again);
    Check(Entries(again) == Entries(store));
    Check(impl::DebugStoreText(again) == saved);
    return 0;
}
