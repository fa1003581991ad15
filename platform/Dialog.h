// platform/Dialog.h — modal dialogs from in-memory templates: the strict template decoder, the
// run of one dialog through the installed presenter, the screen metrics and the dialog thread.
#pragma once

#include "velmora/utility/DialogService.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace velmora::platform {

/// Predefined control classes of a template item, by atom.
inline constexpr std::uint16_t kButtonClassAtom = 0x0080;
inline constexpr std::uint16_t kStaticClassAtom = 0x0082;

/// The messages a dialog procedure receives.
inline constexpr std::uint32_t kWmInitDialog = 0x0110;  ///< wParam 0, lParam the caller's parameter
inline constexpr std::uint32_t kWmCommand = 0x0111;     ///< wParam's low word the control id, lParam 0

/// A dialog procedure: answers non-zero for a message it handled. It may throw; the dialog then
/// ends as not shown.
using DialogProc = std::intptr_t (*)(utility::DialogSession& ioSession, std::uint32_t inMessage,
                                     std::uintptr_t inWParam, std::intptr_t inLParam);

/// Decodes the extended dialog template of inSize bytes at inTemplate into outDialog. The
/// template must be exactly that long: signature 1/0xFFFF, the font block when the style has
/// DS_SETFONT, every name-or-ordinal in one of its three forms, every string terminated, every
/// item at a multiple of 4 bytes from the start, nothing left over. Returns inSize, or -1 for a
/// malformed template (outDialog is then unspecified). Thread-safe.
std::ptrdiff_t DecodeDialogTemplate(const void* inTemplate, std::size_t inSize,
                                    utility::DialogDescription& outDialog) noexcept;

/// Runs the dialog of the template at inTemplate modally on the calling thread (the layer's
/// DialogBoxIndirectParam): decodes it, sends kWmInitDialog with inParam to inProc, then hands
/// the session to the installed presenter (unless the procedure ended it already). Returns what the procedure passed to End, or -1 when
/// the template is malformed, the presenter could not show it or threw, or the procedure threw.
/// inOwner is the owner window, unused here. Thread-safe; never throws.
std::intptr_t RunModalDialog(const void* inTemplate, std::size_t inSize, void* inOwner, DialogProc inProc,
                             std::intptr_t inParam) noexcept;

/// See utility::SetDialogPresenter.
std::shared_ptr<utility::DialogPresenter> SetDialogPresenter(std::shared_ptr<utility::DialogPresenter> inPresenter);

/// The screen's pixel density and message font, or nothing when there is no display. Thread-safe.
std::optional<utility::ScreenInfo> GetScreenInfo();

/// See utility::SetScreenInfo.
std::optional<utility::ScreenInfo> SetScreenInfo(std::optional<utility::ScreenInfo> inScreen);

/// inNumber * inNumerator / inDenominator through a 64-bit product, rounded half away from
/// zero; -1 when inDenominator is 0 or the result does not fit 32 bits.
std::int32_t MulDiv(std::int32_t inNumber, std::int32_t inNumerator, std::int32_t inDenominator) noexcept;

/// Calls inBody on a thread of its own and returns once it has ended; false, without calling
/// it, when no thread could be started. The wait ignores thread interruption. inBody must not
/// throw. Thread-safe.
bool RunOnOwnThreadAndWait(const std::function<void()>& inBody) noexcept;

namespace testing {
/// Makes the next inCount thread starts of RunOnOwnThreadAndWait fail; 0 ends the fault. Only
/// tests call this.
void FailNextThreadStarts(int inCount) noexcept;
/// Makes the "tty" presenter use inPath instead of /dev/tty (null restores it). Only tests call
/// this.
void SetDialogTerminalPath(const char* inPath);
}  // namespace testing

}  // namespace velmora::platform
