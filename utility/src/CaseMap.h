// utility/src/CaseMap.h — the case map behind the case functions and its one-time fill.
#pragma once

#include <atomic>
#include <map>

#include "velmora/UTFString.h"

namespace velmora::utility::impl {

/// The three mappings of one key; in the table every member is non-empty.
struct CaseEntry {
    CaseEntry() = default;
    /// Copies each NUL-terminated text.
    CaseEntry(const unsigned short* inLower, const unsigned short* inUpper, const unsigned short* inFold);
    CaseEntry(UTF16String inLower, UTF16String inUpper, UTF16String inFold);

    UTF16String mLower;
    UTF16String mUpper;
    UTF16String mFold;
};

/// The library's single case table. After the fill it is only read, from any thread.
struct CaseMap {
    std::map<unsigned short, CaseEntry> mEntries;
    /// Set, with release order, once every entry is in.
    std::atomic<bool> mFilledB{false};
};

/// The table, filled on the first call. Latecomers wait for a fill in progress; a fill that
/// throws leaves the flag clear and the next call fills again. Safe on any thread.
const CaseMap& GetCaseMap();

/// Whether the table has been filled; fills nothing. Safe on any thread.
bool IsCaseMapFilled();

/// Inserts every generated row into ioMap, finding or creating each key's entry before
/// assigning it, so a map left half-filled by an exception ends with each key once.
void FillCaseMap(CaseMap& ioMap);

/// inText with each unit that has an entry replaced by the entry's inMember string.
UTF16String ConvertCase(const UTF16String& inText, UTF16String CaseEntry::*inMember);

}  // namespace velmora::utility::impl
