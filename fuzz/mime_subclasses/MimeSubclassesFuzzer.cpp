// Fuzzes the subclasses reader: any text is read without a fault, every pair holds two
// non-empty words of one line, and reading the text again appends the same pairs.
#include "fuzz/FuzzCheck.h"
#include "platform/linux/XdgAssociations.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using velmora::fuzz::Check;

namespace {

bool IsWord(const std::string& inWord) {
    return !inWord.empty() && inWord.find_first_of(" \n") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    if (inSize > velmora::fuzz::kMaxInput) return 0;
    const std::string_view text(reinterpret_cast<const char*>(inData), inSize);
    std::vector<std::pair<std::string, std::string>> parents;
    velmora::platform::impl::ScanSubclasses(text, parents);
    for (const auto& [child, parent] : parents)
        Check(IsWord(child) && IsWord(parent) && child.front() != '#');
    const std::size_t count = parents.size();
    velmora::platform::impl::ScanSubclasses(text, parents);
    Check(parents.size() == 2 * count);
    for (std::size_t i = 0; i < count; ++i) Check(parents[i] == parents[count + i]);
    return 0;
}
