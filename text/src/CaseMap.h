// text/src/CaseMap.h — the case map behind the case functions and its one-time fill.
#pragma once

#include "velmora/UTFString.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>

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
    using Page = std::array<const CaseEntry*, 256>;

    /// The entry of inUnit, or null: two indexed loads instead of a walk down the tree.
    const CaseEntry* Find(unsigned short inUnit) const {
        const std::unique_ptr<Page>& page = mPages[inUnit >> 8];
        return page ? (*page)[inUnit & 0xFF] : nullptr;
    }

    std::map<unsigned short, CaseEntry> mEntries;
    /// An index into mEntries by high and then low byte, with a page only where keys lie;
    /// built by the fill after the entries.
    std::array<std::unique_ptr<Page>, 256> mPages;
    /// Set, with release order, once every entry and the index are in.
    std::atomic<bool> mFilledB{false};
};

/// The table, filled on the first call. Latecomers wait for a fill in progress; a fill that
/// throws leaves the flag clear and the next call fills again. Safe on any thread.
const CaseMap& GetCaseMap();

/// Whether the table has been filled; fills nothing. Safe on any thread.
bool IsCaseMapFilled();

/// Inserts every generated row into ioMap, finding or creating each key's entry before
/// assigning it, so a map left half-filled by an exception ends with each key once; then
/// indexes the entries and sets the filled flag.
void FillCaseMap(CaseMap& ioMap);

/// inText with each unit that has an entry replaced by the entry's inMember string. Blocks that
/// map unit for unit without a lookup are tested with vector compares and mapped whole.
UTF16String ConvertCase(const UTF16String& inText, UTF16String CaseEntry::*inMember);

/// ConvertCase with the eight-unit blocks alone, or with sixteen-unit ones first where inWide
/// (which needs a CPU with AVX2).
UTF16String ConvertCaseOn(const UTF16String& inText, UTF16String CaseEntry::*inMember, bool inWide);

/// Whether this CPU runs the sixteen-unit blocks; decided once, at the first call.
bool HasWideCaseBlocks() noexcept;

/// The same, one lookup per unit: the reference the block path is held to.
UTF16String ConvertCasePortable(const UTF16String& inText, UTF16String CaseEntry::*inMember);

}  // namespace velmora::utility::impl
