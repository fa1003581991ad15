// platform/ContractDialog.h — the modal dialog that reports a failed contract check.
#pragma once

#include <string_view>

namespace velmora::platform {

/// How a contract dialog ended.
enum class ContractDialogResult {
    kNotShown,        ///< no dialog could be shown (no thread, or the presenter failed)
    kContinue,        ///< closed with its only button
    kBreakRequested,  ///< closed asking for a break into the debugger
};

/// Presents the dialog text and answers how the dialog was closed; runs on the dialog's own
/// thread. It must not throw.
using ContractDialogPresenter = ContractDialogResult (*)(std::string_view inText) noexcept;

/// Shows inText (UTF-8) in the contract dialog on a thread of its own and returns when the
/// dialog is closed. Without an installed presenter the text goes to stderr and the dialog counts
/// as continued at once, so a process without a user interface never blocks here. Thread-safe;
/// two callers get two dialogs. Fails only as kNotShown.
ContractDialogResult ShowContractDialog(std::string_view inText) noexcept;

/// Installs the presenter that later dialogs use (null restores the stderr default) and
/// returns the previous one (null for the default). Tests install a capturing presenter; it
/// must not race with a dialog being shown.
ContractDialogPresenter SetContractDialogPresenter(ContractDialogPresenter inPresenter) noexcept;

}  // namespace velmora::platform
