// The contract dialog's switch and text, and the debugger break.
#include "velmora/debug/Debug.h"

#include "velmora/config/Errors.h"

#include "debug/src/ContractViolation.h"
#include "platform/ContractDialog.h"
#include "platform/Debugger.h"

#include <atomic>
#include <charconv>
#include <string>

namespace velmora::debug {
namespace {

constinit std::atomic<bool> gContractDialogOn{true};

}  // namespace

void EnableContractDialog() noexcept { gContractDialogOn.store(true, std::memory_order_relaxed); }

void DisableContractDialog() noexcept { gContractDialogOn.store(false, std::memory_order_relaxed); }

bool BreakAfterContractDialog(const char*, const char* inFile, long inLine) noexcept {
    if (!gContractDialogOn.load(std::memory_order_relaxed)) return false;
    try {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof(digits), inLine).ptr;
        std::string text;
        text.reserve(32);
        text += '[';
        text += inFile != nullptr ? inFile : "";
        text += '-';
        text.append(digits, end);
        text += "]\r\n";
        if (platform::ShowContractDialog(text) == platform::ContractDialogResult::kBreakRequested)
            VEL_DebugBreak();
    } catch (...) {
        // Nothing of the dialog machinery reaches the checking code; a failure is a dialog not
        // shown, and the check goes on to raise its error.
        VEL_DebugBreak();
    }
    return false;
}

void VEL_DebugBreak() noexcept { platform::BreakIntoDebugger(); }

namespace impl {

void ReportInputContractViolation(const char* inExpression, const char* inFile, long inLine) {
    if (BreakAfterContractDialog(inExpression, inFile, inLine)) VEL_DebugBreak();
    config::ThrowError(config::kErrorLevelFatal, config::keys::kInputContractViolation, config::kErrorDomainUtility,
                       config::kErrorInputContractViolation, true);
}

}  // namespace impl

}  // namespace velmora::debug
