// The case functions over the case map, and the map's one-time fill.
#include "velmora/utility/CaseMapping.h"

#include "utility/src/CaseMap.h"
#include "utility/src/CaseTable.h"

#include <memory>
#include <mutex>
#include <utility>

namespace velmora::utility {
namespace impl {
namespace {

// Built empty at the first use, torn down at unload.
CaseMap& CaseMapStorage() {
    static CaseMap sMap;
    return sMap;
}

}  // namespace

CaseEntry::CaseEntry(const unsigned short* inLower, const unsigned short* inUpper, const unsigned short* inFold)
    : mLower(inLower), mUpper(inUpper), mFold(inFold) {}

CaseEntry::CaseEntry(UTF16String inLower, UTF16String inUpper, UTF16String inFold)
    : mLower(std::move(inLower)), mUpper(std::move(inUpper)), mFold(std::move(inFold)) {}

void FillCaseMap(CaseMap& ioMap) {
    for (const CaseRow& row : kCaseRows) {
        CaseEntry& entry = ioMap.mEntries[row.mKey];
        entry = CaseEntry(row.mLower, row.mUpper, row.mFold);
    }
    // Map nodes never move, so the index may point into them.
    for (const auto& [key, entry] : ioMap.mEntries) {
        std::unique_ptr<CaseMap::Page>& page = ioMap.mPages[key >> 8];
        if (!page) page = std::make_unique<CaseMap::Page>();
        (*page)[key & 0xFF] = &entry;
    }
    ioMap.mFilledB.store(true, std::memory_order_release);
}

const CaseMap& GetCaseMap() {
    static std::once_flag sFill;
    CaseMap& map = CaseMapStorage();
    // call_once makes latecomers wait and runs the fill again after an exception.
    std::call_once(sFill, [&map] { FillCaseMap(map); });
    return map;
}

bool IsCaseMapFilled() { return CaseMapStorage().mFilledB.load(std::memory_order_acquire); }

UTF16String ConvertCase(const UTF16String& inText, UTF16String CaseEntry::*inMember) {
    // Reached only for a non-empty text, so converting an empty one never fills the table.
    if (inText.empty()) return UTF16String();
    const CaseMap& map = GetCaseMap();

    // Unit for unit into a result of the same length, as long as every mapping has one unit.
    const std::size_t size = inText.size();
    UTF16String result(size, 0);
    unsigned short* out = result.data();
    std::size_t i = 0;
    for (; i < size; ++i) {
        const unsigned short unit = inText[i];
        const CaseEntry* entry = map.Find(unit);
        if (entry == nullptr) {
            out[i] = unit;
        } else if ((entry->*inMember).size() == 1) {
            out[i] = (entry->*inMember)[0];
        } else {
            break;
        }
    }
    if (i == size) return result;

    // From the first longer mapping on: measure the rest, then write it in place.
    std::size_t length = i;
    for (std::size_t k = i; k < size; ++k) {
        const CaseEntry* entry = map.Find(inText[k]);
        length += entry == nullptr ? 1 : (entry->*inMember).size();
    }
    result.resize(length);
    out = result.data() + i;
    for (; i < size; ++i) {
        const unsigned short unit = inText[i];
        const CaseEntry* entry = map.Find(unit);
        if (entry == nullptr) {
            *out++ = unit;
        } else {
            for (unsigned short mapped : entry->*inMember) *out++ = mapped;
        }
    }
    return result;
}

}  // namespace impl

UTF16String LowerCase(const UTF16String& inText) { return impl::ConvertCase(inText, &impl::CaseEntry::mLower); }

UTF16String UpperCase(const UTF16String& inText) { return impl::ConvertCase(inText, &impl::CaseEntry::mUpper); }

UTF16String FoldCase(const UTF16String& inText) { return impl::ConvertCase(inText, &impl::CaseEntry::mFold); }

void ToLowerCase(UTF16String& ioText) { ioText = LowerCase(ioText); }

void ToUpperCase(UTF16String& ioText) { ioText = UpperCase(ioText); }

void ToFoldCase(UTF16String& ioText) { ioText = FoldCase(ioText); }

}  // namespace velmora::utility
