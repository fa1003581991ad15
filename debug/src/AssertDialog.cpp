// The assert dialog: a modal dialog from an in-memory template with six answers, run on a
// thread of its own while the asserting thread waits.
#include "debug/src/AssertDialog.h"

#include "velmora/config/ErrorKeys.h"
#include "velmora/debug/Assert.h"
#include "velmora/debug/Debug.h"
#include "velmora/utility/UTFConversion.h"
#include "config/src/DialogTemplateBuilder.h"
#include "debug/src/DiagnosticDialog.h"
#include "debug/src/DialogText.h"
#include "platform/Clipboard.h"
#include "platform/Dialog.h"
#include "platform/Process.h"
#include "text/src/UTFConversionImpl.h"

#include <atomic>
#include <optional>
#include <string>

namespace velmora::debug::impl {
namespace {

// The dialog's result when it was not shown: no thread, no display, a presenter that failed or
// threw, or anything on the dialog thread that threw.
constexpr long kNotShown = -1;

// What a 500-unit text buffer with its NUL holds of each text copied.
constexpr std::size_t kCopiedUnits = 499;

constexpr int kKilledStatus = 255;

constinit std::atomic<bool> gAssertsDisabled{false};

struct AssertDialogRequest {
    std::string mTitle;
    std::string mDetails;
};

// inText cut to kCopiedUnits, or one unit less where the cut would split a surrogate pair.
UTF16String CutForCopy(UTF16String inText) {
    if (inText.size() > kCopiedUnits) {
        std::size_t keep = kCopiedUnits;
        if (utility::impl::IsHighSurrogate(inText[keep - 1]) && utility::impl::IsLowSurrogate(inText[keep]))
            --keep;
        inText.resize(keep);
    }
    return inText;
}

void CopyAssertTextToClipboard(const utility::DialogSession& inSession) {
    UTF16String text = CutForCopy(inSession.GetItemText(kTitleTextId));
    text.push_back(u'\n');
    text += CutForCopy(inSession.GetItemText(kDetailsTextId));
    // A clipboard that refuses leaves nothing to do: the dialog stays as it is.
    platform::SetClipboardText(text);
}

std::intptr_t AssertDialogProc(utility::DialogSession& ioSession, std::uint32_t inMessage,
                               std::uintptr_t inWParam, std::intptr_t /*inLParam*/) {
    if (inMessage == platform::kWmInitDialog) {
        OpenDiagnosticDialog(ioSession);
        return 1;
    }
    if (inMessage != platform::kWmCommand) return 0;
    switch (static_cast<std::int32_t>(inWParam & 0xFFFF)) {
        case kDebugButtonId:
            ioSession.End(kAssertBreak);
            return 1;
        case kIgnoreOnceButtonId:
            ioSession.End(kAssertIgnoreOnce);
            return 1;
        case kIgnoreAlwaysButtonId:
            ioSession.End(kAssertIgnoreAlways);
            return 1;
        case kDisableAssertsButtonId:
            ioSession.End(kAssertDisable);
            return 1;
        case kKillProcessButtonId:
            ioSession.End(kAssertKillProcess);
            return 1;
        case kCopyButtonId:
            CopyAssertTextToClipboard(ioSession);
            return 1;
        default:
            return 0;
    }
}

long AssertDialogThreadProc(const AssertDialogRequest& inRequest) noexcept {
    try {
        const std::optional<utility::ScreenInfo> screen = platform::GetScreenInfo();
        if (!screen) return kNotShown;
        struct Button {
            std::int16_t mX;
            std::int32_t mId;
            const char* mKey;
            const char* mCaption;
        };
        // Copy and Debug are both default buttons.
        const Button buttons[] = {
            {342, kCopyButtonId, config::keys::kAssertDialogCopyButton, "Copy"},
            {282, kDebugButtonId, config::keys::kAssertDialogDebugButton, "Debug"},
            {222, kIgnoreOnceButtonId, config::keys::kAssertDialogIgnoreOnceButton, "Ignore Once"},
            {162, kIgnoreAlwaysButtonId, config::keys::kAssertDialogIgnoreAlwaysButton, "Ignore Always"},
            {102, kDisableAssertsButtonId, config::keys::kAssertDialogDisableAssertsButton,
             "Disable Asserts"},
            {42, kKillProcessButtonId, config::keys::kAssertDialogKillProcessButton, "Kill Process"},
        };

        config::DialogTemplateBuilder dialog;
        config::AppendDialogHeader(dialog, 8, 405, 217,
                                   DialogCaption(config::keys::kDefaultAssertDialogTitle, "@0 Debug Event"),
                                   config::MessageFontOf(*screen));
        for (const Button& button : buttons) {
            config::AppendDialogItem(dialog,
                                     button.mId == kCopyButtonId || button.mId == kDebugButtonId
                                         ? kDefaultPushButtonStyle
                                         : kPushButtonStyle,
                                     button.mX, 198, 55, 14, button.mId, platform::kButtonClassAtom,
                                     DialogCaption(button.mKey, button.mCaption));
        }
        config::AppendDialogItem(dialog, kStaticTextStyle, 42, 30, 380, 157, kDetailsTextId,
                                 platform::kStaticClassAtom,
                                 utility::AsciiToUTF16(inRequest.mDetails.c_str()));
        config::AppendDialogItem(dialog, kStaticTextStyle, 42, 12, 380, 12, kTitleTextId,
                                 platform::kStaticClassAtom, utility::AsciiToUTF16(inRequest.mTitle.c_str()));
        // Owned by no window: the asserting thread's windows are not this thread's.
        return static_cast<long>(
            platform::RunModalDialog(dialog.Data(), dialog.Size(), nullptr, &AssertDialogProc, 0));
    } catch (...) {
        return kNotShown;
    }
}

long RunAssertDialog(const char* inTitle, const char* inDetails) {
    const AssertDialogRequest request{inTitle != nullptr ? inTitle : "",
                                      inDetails != nullptr ? inDetails : ""};
    long result = kNotShown;
    if (!platform::RunOnOwnThreadAndWait([&] { result = AssertDialogThreadProc(request); })) return kNotShown;
    return result;
}

}  // namespace

long ShowAssertDialog(const char* inTitle, const char* inText) noexcept {
    if (gAssertsDisabled.load(std::memory_order_relaxed)) return kAssertIgnoreAlways;
    try {
        switch (RunAssertDialog(inTitle, inText)) {
            // Only a real click on Debug breaks; a dialog nobody saw lets the program go on.
            case kNotShown:
            case kAssertIgnoreOnce:
                return kAssertIgnoreOnce;
            case kAssertBreak:
                return kAssertBreak;
            case kAssertKillProcess:
                gAssertsDisabled.store(true, std::memory_order_relaxed);
                platform::TerminateCurrentProcess(kKilledStatus);
            case kAssertDisable:
                gAssertsDisabled.store(true, std::memory_order_relaxed);
                return kAssertIgnoreAlways;
            case kAssertIgnoreAlways:
                return kAssertIgnoreAlways;
            default:
                break;
        }
    } catch (...) {
    }
    VEL_DebugBreak();
    return kAssertFailed;
}

namespace testing {
void ResetAssertsDisabled() noexcept { gAssertsDisabled.store(false, std::memory_order_relaxed); }
}  // namespace testing

}  // namespace velmora::debug::impl
