// debug/src/StoreText.h — the text forms of the trace store and the debug store.
#pragma once

#include "velmora/UTFString.h"

#include <cstdint>
#include <string_view>

namespace velmora::proplist {
class PropList;
}  // namespace velmora::proplist

namespace velmora::debug::impl {

/// The keys of a category's sub-list in the trace store, and the master category's name.
inline constexpr std::string_view kMasterCategory = "Master";
inline constexpr std::string_view kEnabledKey = "Enabled";
inline constexpr std::string_view kVolumeKey = "Volume";

/// What ends a field or a line of a store file. A key or a category name holding one of
/// kFieldBreaks, or a debug value holding one of kLineBreaks, cannot be set.
inline constexpr std::string_view kFieldBreaks = "\t\r\n";
inline constexpr std::string_view kLineBreaks = "\r\n";

/// Whether inText holds any of the bytes of inBytes.
bool HoldsAnyOf(const UTF8String& inText, std::string_view inBytes) noexcept;

/// The number at the start of inText as a stream reads a long in the classic locale: white
/// space skipped, a sign, decimal digits up to the first other character. 0 when there is no
/// number or it does not fit 32 bits.
std::int32_t ParseStoreNumber(std::string_view inText) noexcept;

/// Adds to ioStore one sub-list ("Enabled" bool, "Volume" Int32) per "name TAB enabled TAB
/// volume" line of inText. Only the number 1 enables; a trailing CR is ignored by the number
/// reader; a last line without its LF counts; a line without two TABs is skipped.
void ParseTraceStoreText(std::string_view inText, proplist::PropList& ioStore);

/// The store's lines in key order with LF ends. A name holding one of kFieldBreaks would break
/// its line and is left out.
UTF8String TraceStoreText(const proplist::PropList& inStore);

/// Adds to ioStore one UTF-8 text per "key TAB value" line of inText; the CR of a CR LF end is
/// not part of the value, a last line without its LF counts, and a line without a TAB is
/// skipped.
void ParseDebugStoreText(std::string_view inText, proplist::PropList& ioStore);

/// The store's "key TAB value" lines in key order with LF ends; a key without a UTF-8 text gives
/// an empty value. An entry whose line would read back as something else (a key holding TAB or
/// LF, a value holding LF) is left out.
UTF8String DebugStoreText(const proplist::PropList& inStore);

}  // namespace velmora::debug::impl
