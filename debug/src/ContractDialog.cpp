// The contract dialog: a modal dialog from an in-memory template, run on a thread of its own
// while the failing thread waits.
#include "velmora/debug/Debug.h"

#include "velmora/config/ErrorKeys.h"
#include "velmora/utility/StringUtils.h"
#include "velmora/utility/UTFConversion.h"
#include "config/src/DialogTemplateBuilder.h"
#include "debug/src/DiagnosticDialog.h"
#include "debug/src/DialogText.h"
#include "debug/src/MessageTrace.h"
#include "platform/Dialog.h"

namespace velmora::utility {
namespace {

constexpr std::int32_t kContinueButtonId = 14200;
constexpr std::int32_t kMessageTextId = 14251;
constexpr std::int32_t kUnaddressedId = -1;

std::intptr_t ContractDialogProc(DialogSession& ioSession, std::uint32_t inMessage, std::uintptr_t inWParam,
                                 std::intptr_t /*inLParam*/) {
    if (inMessage == platform::kWmInitDialog) {
        debug::impl::OpenDiagnosticDialog(ioSession);
        return 1;
    }
    if (inMessage == platform::kWmCommand && (inWParam & 0xFFFF) == kContinueButtonId) {
        ioSession.End(ioSession.IsControlKeyDown() ? 1 : 0);
        return 1;
    }
    return 0;
}

// The dialog thread's body: 1 when the dialog was closed asking for a break, else 0, also when
// no dialog could be shown or anything on the way threw.
int ContractDialogThreadProc(const UTF16String& inMessage) noexcept {
    try {
        const std::optional<ScreenInfo> screen = platform::GetScreenInfo();
        if (!screen) return 0;
        const UTF16String title = debug::impl::DialogCaption(config::keys::kContractDialogTitle, "@0 Debug Event");
        const UTF16String button = debug::impl::DialogCaption(config::keys::kContractDialogContinueButton, "Continue");
        const UTF16String error = ReplaceInString(
            debug::impl::DialogCaption(config::keys::kContractDialogErrorMessage, "@0 has encountered an error."),
            debug::impl::DialogClientName());

        config::DialogTemplateBuilder dialog;
        config::AppendDialogHeader(dialog, 3, 300, 100, title, config::MessageFontOf(*screen));
        config::AppendDialogItem(dialog, debug::impl::kDefaultPushButtonStyle, 225, 75, 60, 14, kContinueButtonId,
                                 platform::kButtonClassAtom, button);
        config::AppendDialogItem(dialog, debug::impl::kStaticTextStyle, 42, 12, 294, 12, kUnaddressedId,
                                 platform::kStaticClassAtom, error);
        config::AppendDialogItem(dialog, debug::impl::kStaticTextStyle, 42, 30, 250, 30, kMessageTextId,
                                 platform::kStaticClassAtom, inMessage);
        // Owned by no window: the failing thread's windows are not this thread's.
        const std::intptr_t result =
            platform::RunModalDialog(dialog.Data(), dialog.Size(), nullptr, &ContractDialogProc, 0);
        return result > 0 ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// Whether the dialog was closed asking for a break; false when no thread could show it.
bool RunContractDialog(const char* inText) {
    const UTF16String message = AsciiToUTF16(inText);
    int exitCode = 0;
    if (!platform::RunOnOwnThreadAndWait([&] { exitCode = ContractDialogThreadProc(message); })) return false;
    return exitCode == 1;
}

}  // namespace

void ThreadSafeMessageDialog(const char* inText) noexcept {
    debug::impl::TraceMessageDialogText(inText);
    try {
        if (RunContractDialog(inText != nullptr ? inText : "")) debug::VEL_DebugBreak();
    } catch (...) {
        debug::VEL_DebugBreak();
    }
}

}  // namespace velmora::utility
