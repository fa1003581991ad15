// The console's delimiter tokenizer and blank/tab trimming.
#include "velmora/console/Tokenizer.h"

#include <algorithm>
#include <cstddef>

namespace velmora::console {
namespace {

constexpr unsigned short kTrimUnits[] = {u' ', u'\t'};
constexpr std::size_t kTrimCount = sizeof kTrimUnits / sizeof kTrimUnits[0];

}  // namespace

Tokenizer::Tokenizer(const UTF16String& inSource, const UTF16String& inDelimiters, int inPosition)
    : mSource(&inSource), mDelimiters(inDelimiters), mPosition(inPosition < 0 ? -1 : inPosition) {}

UTF16String Tokenizer::NextToken() {
    if (mPosition == -1) return UTF16String();
    const std::size_t length = mSource->size();
    const std::size_t start = std::min(static_cast<std::size_t>(mPosition), length);
    std::size_t end = mDelimiters.empty() ? UTF16String::npos : mSource->find_first_of(mDelimiters, start);
    if (end == UTF16String::npos) end = length;
    UTF16String token = mSource->substr(start, end - start);
    // In size_t: end + 1 never wraps, and a delimiter as the last unit ends the walk.
    mPosition = end + 1 >= length ? -1 : static_cast<int>(end + 1);
    return token;
}

void Tokenizer::SetDelimiters(const UTF16String& inDelimiters) { mDelimiters = inDelimiters; }

void TrimLeft(UTF16String& ioText) { ioText.erase(0, ioText.find_first_not_of(kTrimUnits, 0, kTrimCount)); }

void TrimRight(UTF16String& ioText) {
    const std::size_t last = ioText.find_last_not_of(kTrimUnits, UTF16String::npos, kTrimCount);
    ioText.erase(last == UTF16String::npos ? 0 : last + 1);
}

void Trim(UTF16String& ioText) {
    TrimLeft(ioText);
    TrimRight(ioText);
}

}  // namespace velmora::console
