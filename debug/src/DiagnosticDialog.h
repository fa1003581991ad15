// debug/src/DiagnosticDialog.h — what the contract and the assert dialog share: the styles of
// their items and how each opens.
#pragma once

#include "velmora/utility/DialogService.h"

#include <cstdint>

namespace velmora::debug::impl {

inline constexpr std::uint32_t kDefaultPushButtonStyle = 0x50030001;  // child, visible, group, tab stop
inline constexpr std::uint32_t kPushButtonStyle = 0x50030000;
inline constexpr std::uint32_t kStaticTextStyle = 0x50000000;  // child, visible

/// The opening of a diagnostic dialog: the library's icon at the top left, and "@0" in the
/// title replaced by the client name.
void OpenDiagnosticDialog(utility::DialogSession& ioSession);

}  // namespace velmora::debug::impl
