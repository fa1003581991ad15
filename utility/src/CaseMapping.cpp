// The case functions over the case map, and the map's one-time fill.
#include "velmora/utility/CaseMapping.h"

#include "utility/src/CaseMap.h"
#include "utility/src/CaseTable.h"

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
    ioMap.mFilledB.store(true, std::memory_order_release);
}

const CaseMap& GetCaseMap() {
    static std::once_flag sFill;
    CaseMap& map = CaseMapStorage();
    // call_once makes latecomers wait and runs the fill again after an exception.
    std::call_once(sFill, FillCaseMap, map);
    return map;
}

bool IsCaseMapFilled() { return CaseMapStorage().mFilledB.load(std::memory_order_acquire); }

UTF16String ConvertCase(const UTF16String& inText, UTF16String CaseEntry::*inMember) {
    UTF16String result;
    result.reserve(inText.size());
    // Reached only inside the loop, so converting an empty text never fills the table.
    const CaseMap* map = nullptr;
    for (unsigned short unit : inText) {
        if (map == nullptr) map = &GetCaseMap();
        const auto found = map->mEntries.find(unit);
        if (found == map->mEntries.end())
            result.push_back(unit);
        else
            result.append(found->second.*inMember);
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
