// String utilities: line endings, replacement, placeholders, hexadecimal digits, surrogates and
// full-width digits.
#include "velmora/utility/StringUtils.h"

#include "text/src/StringUtilsImpl.h"
#include "velmora/utility/CaseMapping.h"

#include <utility>

namespace velmora::utility {
namespace impl {
namespace {

constexpr unsigned short kCR = 0x000D;
constexpr unsigned short kLF = 0x000A;
constexpr unsigned short kAt = 0x0040;
constexpr unsigned short kFullwidthFirst = 0xFF01;
constexpr unsigned short kFullwidthLast = 0xFF1F;
constexpr unsigned short kFullwidthOffset = 0xFEE0;

constexpr bool IsDigit(unsigned short inUnit) { return inUnit >= 0x30 && inUnit <= 0x39; }

constexpr bool IsHexDigit(unsigned short inUnit) { return IsDigit(inUnit) || (inUnit >= 0x41 && inUnit <= 0x46); }

}  // namespace

LineBreakMatch FindLineBreak(const UTF16String& inText, std::size_t inStart, std::size_t inEnd) {
    for (std::size_t p = inStart; p != inEnd; ++p) {
        if (inText[p] == kCR) {
            if (p + 1 != inEnd && inText[p + 1] == kLF) return {inText.substr(p, 2), p};
            return {inText.substr(p, 1), p};
        }
        if (inText[p] == kLF) return {inText.substr(p, 1), p};
    }
    return {UTF16String(), inEnd};
}

}  // namespace impl

UTF16String GetLineEnding(LineEndingType inType) {
    switch (inType) {
        case kLineEndingCRLF: return UTF16String({impl::kCR, impl::kLF});
        case kLineEndingCR: return UTF16String(1, impl::kCR);
        case kLineEndingLF: return UTF16String(1, impl::kLF);
    }
    return UTF16String();
}

void ConvertLineEndings(LineEndingType inType, UTF16String& ioText) {
    const UTF16String wanted = GetLineEnding(inType);
    // With no ending to write, the rewrite would drop some texts' breaks and keep others'.
    if (wanted.empty()) return;

    // The result is built only from the first break that needs rewriting on; copied is where
    // ioText has not been copied into it yet.
    UTF16String result;
    std::size_t copied = 0;
    std::size_t position = 0;
    const std::size_t end = ioText.size();
    for (;;) {
        const impl::LineBreakMatch found = impl::FindLineBreak(ioText, position, end);
        if (found.mText.empty() && result.empty()) return;
        position = found.mPosition + found.mText.size();
        if (found.mText != wanted) {
            result.append(ioText, copied, found.mPosition - copied);
            if (found.mText.empty()) break;
            result += wanted;
            copied = position;
        }
        if (position == end) {
            // Every break had the wanted form: the text stays as it is, buffer and all.
            if (result.empty()) return;
            result.append(ioText, copied, end - copied);
            break;
        }
    }
    ioText = std::move(result);
}

void ReplaceAllStringInString(UTF16String& ioText, const UTF16String& inFind, const UTF16String& inReplace) {
    // The empty text is found everywhere; replacing it would never end.
    if (inFind.empty()) return;
    std::size_t found = ioText.find(inFind);
    if (found == UTF16String::npos) return;
    // One pass over the original: what follows an inserted text is the original text behind the
    // occurrence it replaced, so searching there finds what an in-place rewrite would.
    UTF16String result;
    std::size_t copied = 0;
    do {
        result.append(ioText, copied, found - copied);
        result += inReplace;
        copied = found + inFind.size();
        found = ioText.find(inFind, copied);
    } while (found != UTF16String::npos);
    result.append(ioText, copied, UTF16String::npos);
    ioText = std::move(result);
}

UTF16String ReplaceInString(const UTF16String& inPattern, const UTF16String& inReplace0,
                            const UTF16String& inReplace1, const UTF16String& inReplace2,
                            const UTF16String& inReplace3, const UTF16String& inReplace4,
                            const UTF16String& inReplace5, const UTF16String& inReplace6,
                            const UTF16String& inReplace7, const UTF16String& inReplace8,
                            const UTF16String& inReplace9) {
    const UTF16String* const replacements[] = {&inReplace0, &inReplace1, &inReplace2, &inReplace3, &inReplace4,
                                               &inReplace5, &inReplace6, &inReplace7, &inReplace8, &inReplace9};
    UTF16String result;
    result.reserve(inPattern.size());
    const std::size_t size = inPattern.size();
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned short unit = inPattern[i];
        if (unit != impl::kAt || i + 1 == size) {
            result.push_back(unit);
            continue;
        }
        const unsigned short next = inPattern[++i];
        if (impl::IsDigit(next)) {
            result += *replacements[next - 0x30];
        } else if (next == impl::kAt) {
            result.push_back(impl::kAt);
        } else {
            result.push_back(unit);
            result.push_back(next);
        }
    }
    return result;
}

void ValidateForHex(UTF16String& ioText) {
    const UTF16String upper = UpperCase(ioText);
    UTF16String digits;
    for (unsigned short unit : upper)
        if (impl::IsHexDigit(unit)) digits.push_back(unit);
    ioText = std::move(digits);
}

UnicodeSurrogateT UnicodeSurrogate(unsigned short inUnit) {
    // Moves D800-DFFF to 0000-07FF, so one comparison rules out every other unit.
    const unsigned shifted = (inUnit + 0x2800u) % 0x10000u;
    if (shifted > 0x07FF) return kUnicodeSurrogateNone;
    return inUnit < 0xDC00 ? kUnicodeSurrogateHigh : kUnicodeSurrogateLow;
}

bool ToNumericCase(unsigned short& ioUnit) {
    if (ioUnit < impl::kFullwidthFirst || ioUnit > impl::kFullwidthLast) return false;
    ioUnit = static_cast<unsigned short>(ioUnit - impl::kFullwidthOffset);
    return true;
}

bool ToNumericCase(UTF16String& ioText) {
    bool changed = false;
    for (unsigned short& unit : ioText) changed |= ToNumericCase(unit);
    return changed;
}

}  // namespace velmora::utility
