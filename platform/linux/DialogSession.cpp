// One modal dialog run through the installed presenter, the presenter and screen slots, the
// dialog thread and MulDiv.
#include "platform/Dialog.h"

#include "platform/linux/DialogPresenters.h"

#include <boost/thread/detail/thread_interruption.hpp>
#include <boost/thread/thread.hpp>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

namespace velmora::platform {
namespace {

// Holds the state of one modal run for both sides: the dialog procedure is called through Send,
// and the presenter drives it through Click. No lock guards it, and it lives in RunModalDialog's
// frame, so neither side may keep a reference after that call returns.
class Session final : public utility::DialogSession {
public:
    Session(utility::DialogDescription inDescription, DialogProc inProc)
        : mDescription(std::move(inDescription)), mProc(inProc) {
        // Reads the member, not inDescription, which has already been moved from. Going through
        // SetTitle applies the length limit to the template's title too.
        SetTitle(mDescription.mTitle);
    }

    // Runs the procedure; a throwing procedure ends the dialog as failed.
    void Send(std::uint32_t inMessage, std::uintptr_t inWParam, std::intptr_t inLParam) {
        try {
            mProc(*this, inMessage, inWParam, inLParam);
        } catch (...) {
            // Kept apart from the result because End does nothing once the dialog has ended: a
            // procedure that calls End(1) and then throws must still count as failed.
            mFailed = true;
            End(-1);
        }
    }

    bool Failed() const { return mFailed; }

    const utility::DialogDescription& Description() const noexcept override { return mDescription; }

    UTF16String GetTitle() const override { return mTitle; }

    // Silently cuts a title longer than kMaxTitleUnits, so GetTitle can return less than was set.
    void SetTitle(const UTF16String& inTitle) override {
        mTitle.assign(inTitle, 0, std::min(inTitle.size(), kMaxTitleUnits));
    }

    std::intptr_t CreateChild(const UTF16String& inClassName, const UTF16String& inText, std::uint32_t inStyle,
                              std::int32_t inX, std::int32_t inY, std::int32_t inWidth, std::int32_t inHeight,
                              std::int32_t inId) override {
        mChildren.push_back({inClassName, inText, inStyle, inX, inY, inWidth, inHeight, inId, nullptr});
        // The handle is the index plus one: the first child gets 1, and 0 is never a child.
        // Children are never removed, so a handle holds for the whole session, while a pointer
        // into the vector may not survive the next CreateChild.
        return static_cast<std::intptr_t>(mChildren.size());
    }

    bool SetChildImage(std::intptr_t inChild, const utility::DialogIcon* inIcon) override {
        if (inChild < 1 || static_cast<std::size_t>(inChild) > mChildren.size()) return false;
        mChildren[static_cast<std::size_t>(inChild) - 1].mImage = inIcon;
        return true;
    }

    const std::vector<utility::DialogChild>& Children() const noexcept override { return mChildren; }

    // The first item with this id and a real text wins. An item whose text is an ordinal is passed
    // over, and no match gives an empty string.
    UTF16String GetItemText(std::int32_t inId) const override {
        for (const utility::DialogItem& item : mDescription.mItems) {
            if (item.mId == inId && !item.mText.mIsOrdinal) return item.mText.mName;
        }
        return UTF16String();
    }

    void Click(std::int32_t inId, std::uint32_t inModifiers) override {
        if (mEnded) return;
        mClickModifiers = inModifiers;
        mInClick = true;
        // The notification code of a button click (BN_CLICKED) is 0, so wParam is the id alone.
        Send(kWmCommand, static_cast<std::uint16_t>(inId), 0);
        mInClick = false;
    }

    // True only while Click is sending its command; during kWmInitDialog it is false.
    bool IsControlKeyDown() const noexcept override {
        return mInClick && (mClickModifiers & utility::kDialogModifierControl) != 0;
    }

    // The first call decides the result; later ones are ignored.
    void End(std::intptr_t inResult) override {
        if (mEnded) return;
        mEnded = true;
        mResult = inResult;
    }

    bool Ended() const noexcept override { return mEnded; }

    std::intptr_t Result() const noexcept override { return mResult; }

private:
    utility::DialogDescription mDescription;
    DialogProc mProc;
    UTF16String mTitle;
    std::vector<utility::DialogChild> mChildren;
    std::uint32_t mClickModifiers = utility::kDialogModifierNone;
    bool mInClick = false;
    bool mEnded = false;
    bool mFailed = false;
    std::intptr_t mResult = 0;
};

// Guards both slots below. Their accessors return references without locking, so callers must hold
// this mutex while using them.
std::mutex& SlotMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<utility::DialogPresenter>& InstalledPresenter() {
    static std::shared_ptr<utility::DialogPresenter> presenter;
    return presenter;
}

// Starts with a default ScreenInfo; the slot is empty only after SetScreenInfo stores an empty
// value.
std::optional<utility::ScreenInfo>& Screen() {
    static std::optional<utility::ScreenInfo> screen{utility::ScreenInfo()};
    return screen;
}

std::shared_ptr<utility::DialogPresenter> CurrentPresenter() {
    {
        std::lock_guard<std::mutex> lock(SlotMutex());
        // The shared pointer is copied under the lock, so a presenter replaced while its dialog
        // runs stays alive until RunModal returns.
        if (InstalledPresenter()) return InstalledPresenter();
    }
    return impl::DefaultDialogPresenter();
}

constinit std::atomic<int> gFailingThreadStarts{0};

bool TakeThreadStartFault() {
    int pending = gFailingThreadStarts.load(std::memory_order_relaxed);
    // A failed exchange reloads pending. A successful one leaves the value from before the
    // decrement, so a count of 1 becomes 0 and still returns true.
    while (pending > 0 && !gFailingThreadStarts.compare_exchange_weak(pending, pending - 1)) {
    }
    return pending > 0;
}

}  // namespace

// Returns -1 for every failure, which a caller cannot tell from a procedure that ends with -1.
std::intptr_t RunModalDialog(const void* inTemplate, std::size_t inSize, void* /*inOwner*/, DialogProc inProc,
                             std::intptr_t inParam) noexcept {
    if (inProc == nullptr) return -1;
    try {
        utility::DialogDescription description;
        if (DecodeDialogTemplate(inTemplate, inSize, description) < 0) return -1;
        Session session(std::move(description), inProc);
        session.Send(kWmInitDialog, 0, inParam);
        // The procedure may end the dialog during initialisation; the presenter is then never
        // asked.
        if (!session.Ended()) {
            int answer = -1;
            try {
                answer = CurrentPresenter()->RunModal(session);
            } catch (...) {
                answer = -1;
            }
            // A presenter that reports success without ending the session counts as not shown, and
            // a negative answer discards any result already set.
            if (answer < 0 || !session.Ended()) return -1;
        }
        return session.Failed() ? -1 : session.Result();
    } catch (...) {
        return -1;
    }
}

// Null brings back the default presenter. The previous one goes to the caller, so its destructor
// does not run under the lock.
std::shared_ptr<utility::DialogPresenter> SetDialogPresenter(std::shared_ptr<utility::DialogPresenter> inPresenter) {
    std::lock_guard<std::mutex> lock(SlotMutex());
    std::swap(InstalledPresenter(), inPresenter);
    return inPresenter;
}

std::optional<utility::ScreenInfo> GetScreenInfo() {
    std::lock_guard<std::mutex> lock(SlotMutex());
    return Screen();
}

std::optional<utility::ScreenInfo> SetScreenInfo(std::optional<utility::ScreenInfo> inScreen) {
    std::lock_guard<std::mutex> lock(SlotMutex());
    std::swap(Screen(), inScreen);
    return inScreen;
}

// Rounds halves away from zero: 7 * 1 / 2 gives 4 and -7 * 1 / 2 gives -4. A zero denominator or a
// quotient outside 32 bits gives -1, which is also a valid quotient.
std::int32_t MulDiv(std::int32_t inNumber, std::int32_t inNumerator, std::int32_t inDenominator) noexcept {
    if (inDenominator == 0) return -1;
    const long long product = static_cast<long long>(inNumber) * inNumerator;
    const bool negative = (product < 0) != (inDenominator < 0);
    // Negating in unsigned arithmetic stays defined for the most negative values.
    const unsigned long long magnitude = product < 0 ? 0ULL - static_cast<unsigned long long>(product)
                                                     : static_cast<unsigned long long>(product);
    const unsigned long long divisor = inDenominator < 0 ? 0ULL - static_cast<unsigned long long>(inDenominator)
                                                         : static_cast<unsigned long long>(inDenominator);
    const unsigned long long quotient = (magnitude + divisor / 2) / divisor;
    // The negative range reaches one further: -2147483648 * 1 / 1 fits, but -2147483648 * -1 / 1
    // does not and gives -1.
    if (quotient > (negative ? 0x80000000ULL : 0x7FFFFFFFULL)) return -1;
    return negative ? static_cast<std::int32_t>(0LL - static_cast<long long>(quotient))
                    : static_cast<std::int32_t>(quotient);
}

// False means inBody never ran; true means it has finished.
bool RunOnOwnThreadAndWait(const std::function<void()>& inBody) noexcept {
    if (TakeThreadStartFault()) return false;
    // The body writes into its caller's frame, so the wait must not be cut short.
    boost::this_thread::disable_interruption keepWaiting;
    boost::thread thread;
    try {
        thread = boost::thread([&inBody] { inBody(); });
    } catch (...) {
        return false;
    }
    thread.join();
    return true;
}

namespace testing {
// Replaces the pending count instead of adding to it. After 2, the next two calls of
// RunOnOwnThreadAndWait return false and the third tries to start a thread.
void FailNextThreadStarts(int inCount) noexcept {
    gFailingThreadStarts.store(inCount > 0 ? inCount : 0, std::memory_order_relaxed);
}
}  // namespace testing

}  // namespace velmora::platform
