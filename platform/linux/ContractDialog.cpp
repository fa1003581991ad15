// The contract dialog: a presenter run on a thread of its own, by default one that writes to stderr.
#include "platform/ContractDialog.h"

#include <boost/thread/detail/thread_interruption.hpp>
#include <boost/thread/thread.hpp>

#include <atomic>

#include <errno.h>
#include <unistd.h>

namespace velmora::platform {
namespace {

ContractDialogResult WriteToStandardError(std::string_view inText) noexcept {
    const char* next = inText.data();
    std::size_t left = inText.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, next, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return ContractDialogResult::kContinue;
}

constinit std::atomic<ContractDialogPresenter> gPresenter{nullptr};

}  // namespace

ContractDialogResult ShowContractDialog(std::string_view inText) noexcept {
    ContractDialogPresenter presenter = gPresenter.load(std::memory_order_acquire);
    if (presenter == nullptr) presenter = &WriteToStandardError;
    ContractDialogResult result = ContractDialogResult::kNotShown;
    try {
        // The dialog thread writes to this frame, so the wait must not be cut short.
        boost::this_thread::disable_interruption keepWaiting;
        boost::thread dialog([presenter, inText, &result] { result = presenter(inText); });
        dialog.join();
    } catch (...) {
        // No thread could be started: the dialog is simply not shown.
        return ContractDialogResult::kNotShown;
    }
    return result;
}

ContractDialogPresenter SetContractDialogPresenter(ContractDialogPresenter inPresenter) noexcept {
    return gPresenter.exchange(inPresenter, std::memory_order_acq_rel);
}

}  // namespace velmora::platform
