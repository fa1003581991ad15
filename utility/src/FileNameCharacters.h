// utility/src/FileNameCharacters.h — the characters no portable file name may hold, as a
// constant that needs nothing built at load.
#pragma once

#include <string_view>

namespace velmora::utility::impl {

/// The units of FileUtils::kIllegalFileNameCharacters, in its order.
inline constexpr std::u16string_view kIllegalFileNameUnits = u"\\/:*?\"<>|";

constexpr bool IsIllegalFileNameUnit(unsigned short inUnit) noexcept {
    return kIllegalFileNameUnits.find(static_cast<char16_t>(inUnit)) != std::u16string_view::npos;
}

}  // namespace velmora::utility::impl
