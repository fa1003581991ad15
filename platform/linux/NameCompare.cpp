// Width, kana and case folding of file names, and their order by code point.
#include "platform/NameCompare.h"

#include "velmora/utility/CaseMapping.h"

#include <algorithm>
#include <cstdint>

namespace velmora::platform {
namespace {

constexpr unsigned short kVoicedMark = 0xFF9E;      // half-width katakana voiced sound mark
constexpr unsigned short kSemiVoicedMark = 0xFF9F;  // half-width katakana semi-voiced sound mark

// The half-width katakana U+FF61..U+FF9D as their ordinary forms: the <narrow> compatibility
// mappings of the Unicode Character Database. The two marks after them are handled apart.
constexpr unsigned short kHalfwidthKatakana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3,
};
static_assert(std::size(kHalfwidthKatakana) == kVoicedMark - 0xFF61);

// The half-width Hangul U+FFA0..U+FFDC as compatibility jamo; 0 marks the unassigned gaps.
constexpr unsigned short kHalfwidthHangul[] = {
    0x3164, 0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136, 0x3137, 0x3138, 0x3139, 0x313A, 0x313B, 0x313C,
    0x313D, 0x313E, 0x313F, 0x3140, 0x3141, 0x3142, 0x3143, 0x3144, 0x3145, 0x3146, 0x3147, 0x3148, 0x3149,
    0x314A, 0x314B, 0x314C, 0x314D, 0x314E, 0,      0,      0,      0x314F, 0x3150, 0x3151, 0x3152, 0x3153,
    0x3154, 0,      0,      0x3155, 0x3156, 0x3157, 0x3158, 0x3159, 0x315A, 0,      0,      0x315B, 0x315C,
    0x315D, 0x315E, 0x315F, 0x3160, 0,      0,      0x3161, 0x3162, 0x3163,
};
static_assert(std::size(kHalfwidthHangul) == 0xFFDD - 0xFFA0);

// U+FFE0..U+FFEE: full-width signs, then half-width symbols; 0 marks U+FFE7, which is unassigned.
constexpr unsigned short kWidthSigns[] = {
    0x00A2, 0x00A3, 0x00AC, 0x00AF, 0x00A6, 0x00A5, 0x20A9, 0,
    0x2502, 0x2190, 0x2191, 0x2192, 0x2193, 0x25A0, 0x25CB,
};
static_assert(std::size(kWidthSigns) == 0xFFEF - 0xFFE0);

// The unit of another width that names the same character, or the unit itself.
unsigned short FoldWidth(unsigned short inUnit) {
    if (inUnit >= 0xFF01 && inUnit <= 0xFF5E) return static_cast<unsigned short>(inUnit - 0xFEE0);
    if (inUnit == 0x3000) return 0x0020;
    if (inUnit == 0xFF5F) return 0x2985;
    if (inUnit == 0xFF60) return 0x2986;
    if (inUnit >= 0xFF61 && inUnit < kVoicedMark) return kHalfwidthKatakana[inUnit - 0xFF61];
    if (inUnit == kVoicedMark) return 0x3099;
    if (inUnit == kSemiVoicedMark) return 0x309A;
    if (inUnit >= 0xFFA0 && inUnit <= 0xFFDC) {
        const unsigned short jamo = kHalfwidthHangul[inUnit - 0xFFA0];
        return jamo != 0 ? jamo : inUnit;
    }
    if (inUnit >= 0xFFE0 && inUnit <= 0xFFEE) {
        const unsigned short sign = kWidthSigns[inUnit - 0xFFE0];
        return sign != 0 ? sign : inUnit;
    }
    return inUnit;
}

// Hiragana as katakana, the iteration marks included.
unsigned short FoldKana(unsigned short inUnit) {
    if ((inUnit >= 0x3041 && inUnit <= 0x3096) || inUnit == 0x309D || inUnit == 0x309E)
        return static_cast<unsigned short>(inUnit + 0x60);
    return inUnit;
}

// The katakana that inKana becomes with a voiced mark, or 0 when it takes none.
unsigned short WithVoicedMark(unsigned short inKana) {
    if (inKana >= 0x30AB && inKana <= 0x30C1 && (inKana - 0x30AB) % 2 == 0) return inKana + 1;  // KA..TI
    if (inKana == 0x30C4 || inKana == 0x30C6 || inKana == 0x30C8) return inKana + 1;            // TU, TE, TO
    if (inKana >= 0x30CF && inKana <= 0x30DB && (inKana - 0x30CF) % 3 == 0) return inKana + 1;  // HA..HO
    switch (inKana) {
        case 0x30A6:
            return 0x30F4;  // U
        case 0x30EF:
            return 0x30F7;  // WA
        case 0x30F0:
            return 0x30F8;  // WI
        case 0x30F1:
            return 0x30F9;  // WE
        case 0x30F2:
            return 0x30FA;  // WO
        case 0x30FD:
            return 0x30FE;  // iteration mark
        default:
            return 0;
    }
}

// The katakana that inKana becomes with a semi-voiced mark, or 0 when it takes none.
unsigned short WithSemiVoicedMark(unsigned short inKana) {
    if (inKana >= 0x30CF && inKana <= 0x30DB && (inKana - 0x30CF) % 3 == 0) return inKana + 2;  // HA..HO
    return 0;
}

UTF16String Fold(PathView inName) {
    const PathView name = inName.substr(0, inName.find(static_cast<unsigned short>(0)));
    UTF16String folded;
    folded.reserve(name.size());
    for (const unsigned short unit : name) {
        // A half-width mark joins the kana before it, as the full-width text writes one unit.
        if ((unit == kVoicedMark || unit == kSemiVoicedMark) && !folded.empty()) {
            const unsigned short merged =
                unit == kVoicedMark ? WithVoicedMark(folded.back()) : WithSemiVoicedMark(folded.back());
            if (merged != 0) {
                folded.back() = merged;
                continue;
            }
        }
        folded.push_back(FoldKana(FoldWidth(unit)));
    }
    return utility::FoldCase(folded);
}

// Surrogates above the rest of the BMP, so that UTF-16 units order as the code points they form.
std::uint32_t CodePointRank(unsigned short inUnit) {
    if (inUnit < 0xD800) return inUnit;
    return inUnit < 0xE000 ? inUnit + 0x2000u : inUnit - 0x800u;
}

}  // namespace

int CompareFoldedNames(PathView inLeft, PathView inRight) {
    const UTF16String left = Fold(inLeft);
    const UTF16String right = Fold(inRight);
    const auto [l, r] = std::mismatch(left.begin(), left.end(), right.begin(), right.end());
    if (l == left.end()) return r == right.end() ? 0 : -1;
    if (r == right.end()) return 1;
    return CodePointRank(*l) < CodePointRank(*r) ? -1 : 1;
}

}  // namespace velmora::platform
