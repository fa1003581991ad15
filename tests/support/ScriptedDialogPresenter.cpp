// The scripted dialog presenter.
#include "tests/support/ScriptedDialogPresenter.h"

#include <stdexcept>
#include <utility>

namespace velmora::testing {

DialogStep DialogStep::Click(std::int32_t inId, std::uint32_t inModifiers) {
    return {Kind::kClick, inId, inModifiers, {}};
}
DialogStep DialogStep::Throw() { return {Kind::kThrow, 0, 0, {}}; }
DialogStep DialogStep::Fail() { return {Kind::kFail, 0, 0, {}}; }
DialogStep DialogStep::Call(std::function<void()> inCall) { return {Kind::kCall, 0, 0, std::move(inCall)}; }
// The result travels in mId, which RunModal passes to End for this kind of step.
DialogStep DialogStep::End(std::int32_t inResult) { return {Kind::kEnd, inResult, 0, {}}; }

ScriptedDialogPresenter::ScriptedDialogPresenter(std::vector<DialogStep> inScript) : mScript(std::move(inScript)) {}

int ScriptedDialogPresenter::RunModal(utility::DialogSession& ioSession) {
    // Title and children are captured before the first step, so changes made by the script do not
    // show in them. The two placeholders are filled in by record.
    ShownDialog shown{ioSession.Description(), ioSession.GetTitle(), ioSession.Children(), false, 0};
    // Each scripted way out calls this once. The lock covers just the append, so a kCall step may
    // call Shown() without deadlocking.
    const auto record = [&] {
        shown.mEnded = ioSession.Ended();
        shown.mResult = ioSession.Result();
        std::lock_guard<std::mutex> lock(mMutex);
        mShown.push_back(shown);
    };
    // The script is const and read without a lock by all dialog threads. The loop does not look at
    // Ended(), so steps after a click that ends the session still run.
    for (const DialogStep& step : mScript) {
        switch (step.mKind) {
            case DialogStep::Kind::kClick:
                ioSession.Click(step.mId, step.mModifiers);
                break;
            case DialogStep::Kind::kThrow:
                // Recorded before leaving, so a dialog that fails by script still appears in
                // Shown(). Later steps are not reached.
                record();
                throw std::runtime_error("scripted presenter failure");
            case DialogStep::Kind::kFail:
                record();
                return -1;
            case DialogStep::Kind::kCall:
                step.mCall();
                break;
            case DialogStep::Kind::kEnd:
                ioSession.End(step.mId);
                break;
        }
    }
    record();
    return 0;
}

std::vector<ShownDialog> ScriptedDialogPresenter::Shown() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mShown;
}

// Passes a default ScreenInfo, so a screen is present; the other constructor takes nullopt for
// none.
ScopedDialogPresenter::ScopedDialogPresenter(std::vector<DialogStep> inScript)
    : ScopedDialogPresenter(std::move(inScript), utility::ScreenInfo()) {}

// Members are initialised in the order of their declaration, so mPresenter must stay declared
// before mPreviousPresenter, whose initialiser installs it. Both setters return what they
// replaced.
ScopedDialogPresenter::ScopedDialogPresenter(std::vector<DialogStep> inScript,
                                             std::optional<utility::ScreenInfo> inScreen)
    : mPresenter(std::make_shared<ScriptedDialogPresenter>(std::move(inScript))),
      mPreviousPresenter(utility::SetDialogPresenter(mPresenter)),
      mPreviousScreen(utility::SetScreenInfo(std::move(inScreen))) {}

// Undoes the installation in reverse. Nested scopes must end innermost first for the right
// presenter to come back.
ScopedDialogPresenter::~ScopedDialogPresenter() {
    utility::SetScreenInfo(std::move(mPreviousScreen));
    utility::SetDialogPresenter(std::move(mPreviousPresenter));
}

}  // namespace velmora::testing
