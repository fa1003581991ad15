// The contract dialog's switch and text, the debugger break and the address predicates.
#include "velmora/debug/Debug.h"

#include "velmora/config/Errors.h"

#include "debug/src/ContractViolation.h"
#include "platform/Debugger.h"

#include <atomic>
#include <charconv>
#include <cstdint>
#include <string>

namespace velmora::debug {
namespace {

constinit std::atomic<bool> gContractDialogOn{true};

}  // namespace

void EnableContractDialog() noexcept { gContractDialogOn.store(true, std::memory_order_relaxed); }

void DisableContractDialog() noexcept { gContractDialogOn.store(false, std::memory_order_relaxed); }

bool BreakAfterContractDialog(const char*, const char* inFile, long inLine) noexcept {
    if (!gContractDialogOn.load(std::memory_order_relaxed)) return false;
    std::string text;
    try {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof(digits), inLine).ptr;
        text.reserve(32);
        text += '[';
        text += inFile != nullptr ? inFile : "";
        text += '-';
        text.append(digits, end);
        text += "]\r\n";
    } catch (...) {
        // Nothing of the dialog machinery reaches the checking code; the check goes on to raise
        // its error.
        VEL_DebugBreak();
        return false;
    }
    utility::ThreadSafeMessageDialog(text.c_str());
    return false;
}

void VEL_DebugBreak() noexcept { platform::BreakIntoDebugger(); }

bool IsValidAddress(const void* inAddress, bool inAllowNull) noexcept {
    return inAddress != nullptr || inAllowNull;
}

bool IsValidAddressRange(const void* inAddress, unsigned int /*inSize*/, bool inAllowNull) noexcept {
    return IsValidAddress(inAddress, inAllowNull);
}

bool IsValidAddressRange(const void* inBegin, const void* inEnd, bool inAllowNull) {
    if (inAllowNull && inBegin == nullptr) return true;
    if (reinterpret_cast<std::uintptr_t>(inBegin) >= reinterpret_cast<std::uintptr_t>(inEnd)) {
        // Reported under the file and line this check has always carried.
        impl::ReportInputContractViolation("inBegin < inEnd", "debug/src/Debug", 76);
    }
    return inBegin != nullptr;
}

namespace impl {

void ReportInputContractViolation(const char* inExpression, const char* inFile, long inLine) {
    if (BreakAfterContractDialog(inExpression, inFile, inLine)) VEL_DebugBreak();
    config::ThrowError(config::kErrorLevelFatal, config::keys::kInputContractViolation, config::kErrorDomainUtility,
                       config::kErrorInputContractViolation, true);
}

}  // namespace impl

}  // namespace velmora::debug
