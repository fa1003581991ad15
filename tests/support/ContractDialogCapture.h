// tests/support/ContractDialogCapture.h — installs a contract-dialog presenter that records the
// texts it is shown, for the lifetime of the object.
#pragma once

#include "platform/ContractDialog.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora::testing {

class ContractDialogCapture {
public:
    explicit ContractDialogCapture(
        platform::ContractDialogResult inAnswer = platform::ContractDialogResult::kContinue) {
        Texts().clear();
        Answer() = inAnswer;
        mPrevious = platform::SetContractDialogPresenter(&Present);
    }
    ~ContractDialogCapture() { platform::SetContractDialogPresenter(mPrevious); }
    ContractDialogCapture(const ContractDialogCapture&) = delete;
    ContractDialogCapture& operator=(const ContractDialogCapture&) = delete;

    /// Every text shown since construction, in order.
    const std::vector<std::string>& Shown() const { return Texts(); }

private:
    // The presenter runs on the dialog's thread, which the showing thread joins before it goes on.
    static platform::ContractDialogResult Present(std::string_view inText) noexcept {
        Texts().emplace_back(inText);
        return Answer();
    }
    static std::vector<std::string>& Texts() {
        static std::vector<std::string> texts;
        return texts;
    }
    static platform::ContractDialogResult& Answer() {
        static platform::ContractDialogResult answer = platform::ContractDialogResult::kContinue;
        return answer;
    }

    platform::ContractDialogPresenter mPrevious;
};

}  // namespace velmora::testing
