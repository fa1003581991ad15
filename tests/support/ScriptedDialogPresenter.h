// tests/support/ScriptedDialogPresenter.h — a dialog presenter that answers every dialog from a
// script and records what it was shown, installed for the lifetime of a scope.
#pragma once

#include "velmora/utility/DialogService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace velmora::testing {

/// One step of the answer to a dialog.
struct DialogStep {
    enum class Kind { kClick, kThrow, kFail, kCall, kEnd };
    Kind mKind = Kind::kClick;
    std::int32_t mId = 0;  ///< the clicked control, or the result of kEnd
    std::uint32_t mModifiers = utility::kDialogModifierNone;
    std::function<void()> mCall;

    static DialogStep Click(std::int32_t inId, std::uint32_t inModifiers = utility::kDialogModifierNone);
    /// RunModal throws std::runtime_error.
    static DialogStep Throw();
    /// RunModal returns -1: the dialog could not be shown.
    static DialogStep Fail();
    /// Runs inCall on the dialog's thread.
    static DialogStep Call(std::function<void()> inCall);
    /// Ends the dialog with inResult itself, as a host's presenter may, whatever the buttons do.
    static DialogStep End(std::int32_t inResult);
};

/// What one dialog looked like when the script had run over it.
struct ShownDialog {
    utility::DialogDescription mDialog;
    UTF16String mTitle;  ///< the title after the dialog procedure's opening
    std::vector<utility::DialogChild> mChildren;
    bool mEnded = false;
    std::intptr_t mResult = 0;
};

/// Runs the whole script on every dialog, then returns 0 (ended or not). Safe from any number
/// of dialog threads.
class ScriptedDialogPresenter : public utility::DialogPresenter {
public:
    explicit ScriptedDialogPresenter(std::vector<DialogStep> inScript);
    int RunModal(utility::DialogSession& ioSession) override;

    /// Every dialog so far, in the order their scripts finished.
    std::vector<ShownDialog> Shown() const;

private:
    const std::vector<DialogStep> mScript;
    mutable std::mutex mMutex;
    std::vector<ShownDialog> mShown;
};

/// Installs a ScriptedDialogPresenter with inScript, and optionally a screen (nullopt: no
/// display), and restores what was installed before.
class ScopedDialogPresenter {
public:
    explicit ScopedDialogPresenter(std::vector<DialogStep> inScript);
    ScopedDialogPresenter(std::vector<DialogStep> inScript, std::optional<utility::ScreenInfo> inScreen);
    ~ScopedDialogPresenter();
    ScopedDialogPresenter(const ScopedDialogPresenter&) = delete;
    ScopedDialogPresenter& operator=(const ScopedDialogPresenter&) = delete;

    std::vector<ShownDialog> Shown() const { return mPresenter->Shown(); }

private:
    std::shared_ptr<ScriptedDialogPresenter> mPresenter;
    std::shared_ptr<utility::DialogPresenter> mPreviousPresenter;
    std::optional<utility::ScreenInfo> mPreviousScreen;
};

}  // namespace velmora::testing
