// text/src/CaseTable.h — the generated rows from which the case map is filled.
#pragma once

#include <cstddef>

namespace velmora::utility::impl {

/// One generated row: a key and its three mappings, each NUL-terminated. Lower is always one
/// unit; upper and fold have one to three units, as many in fold as in upper.
struct CaseRow {
    unsigned short mKey;
    unsigned short mLower[2];
    unsigned short mUpper[4];
    unsigned short mFold[4];
};

inline constexpr std::size_t kCaseRowCount = 1446;

/// Every row, in ascending order of key (the order carries no meaning for the map).
extern const CaseRow kCaseRows[kCaseRowCount];

}  // namespace velmora::utility::impl
