// debug/src/AssertDialog.h — the assert dialog and the answers its buttons give.
#pragma once

#include <cstdint>

namespace velmora::debug::impl {

/// The dialog's controls.
inline constexpr std::int32_t kDebugButtonId = 14200;
inline constexpr std::int32_t kIgnoreOnceButtonId = 14201;
inline constexpr std::int32_t kIgnoreAlwaysButtonId = 14202;
inline constexpr std::int32_t kDisableAssertsButtonId = 14203;
inline constexpr std::int32_t kKillProcessButtonId = 14204;
inline constexpr std::int32_t kCopyButtonId = 14205;
inline constexpr std::int32_t kTitleTextId = 14250;
inline constexpr std::int32_t kDetailsTextId = 14251;


/// Shows inTitle and inText (UTF-8; null counts as empty) in the assert dialog and returns the
/// AssertResult: kAssertIgnoreAlways at once while asserts are disabled; kAssertIgnoreOnce when
/// the dialog cannot be shown; kAssertFailed, after a debugger break, for an answer the dialog
/// has no button for or when preparing it throws. Disable Asserts disables them for the process
/// and answers kAssertIgnoreAlways; Kill Process disables them and ends the process with
/// status 255. Thread-safe; never throws.
long ShowAssertDialog(const char* inTitle, const char* inText) noexcept;

namespace testing {
/// Enables asserts again after Disable Asserts. Only tests call this.
void ResetAssertsDisabled() noexcept;
}  // namespace testing

}  // namespace velmora::debug::impl
