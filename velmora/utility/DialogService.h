// velmora/utility/DialogService.h — how the library's modal diagnostic dialogs reach the user:
// the decoded dialog a presenter is handed, the session it drives, and the screen it measures.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace velmora::utility {

/// A name or a number, as a dialog template gives a class, a menu or an item's text.
struct DialogNameOrOrdinal {
    bool mIsOrdinal = false;
    std::uint16_t mOrdinal = 0;  ///< when mIsOrdinal
    UTF16String mName;           ///< otherwise; empty when the template gives none
};

/// The template's font block: present when the dialog style has DS_SETFONT (0x40).
struct DialogFont {
    std::int16_t mPointSize = 0;
    std::uint16_t mWeight = 0;
    std::uint8_t mItalic = 0;
    std::uint8_t mCharSet = 0;
    UTF16String mFaceName;
};

/// One control of the template; the rectangle is in dialog units.
struct DialogItem {
    std::uint32_t mHelpId = 0;
    std::uint32_t mExtendedStyle = 0;
    std::uint32_t mStyle = 0;
    std::int16_t mX = 0, mY = 0, mWidth = 0, mHeight = 0;
    std::int32_t mId = 0;
    DialogNameOrOrdinal mClass;  ///< predefined classes by atom: 0x0080 button, 0x0082 static
    DialogNameOrOrdinal mText;
    std::uint16_t mExtraCount = 0;  ///< creation-data bytes the template carries for the item
};

/// A dialog template as the library built it, decoded; the rectangle is in dialog units.
struct DialogDescription {
    std::uint32_t mHelpId = 0;
    std::uint32_t mExtendedStyle = 0;
    std::uint32_t mStyle = 0;
    std::int16_t mX = 0, mY = 0, mWidth = 0, mHeight = 0;
    DialogNameOrOrdinal mMenu;
    DialogNameOrOrdinal mClass;
    UTF16String mTitle;
    std::optional<DialogFont> mFont;
    std::vector<DialogItem> mItems;
};

/// An icon resource of the library: the bytes of a Windows icon file (.ico).
struct DialogIcon {
    std::uint16_t mResourceId = 0;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    const std::uint8_t* mData = nullptr;
    std::size_t mSize = 0;
};

/// A control the dialog procedure added while the dialog opened; the rectangle is in pixels.
struct DialogChild {
    UTF16String mClassName;
    UTF16String mText;
    std::uint32_t mStyle = 0;
    std::int32_t mX = 0, mY = 0, mWidth = 0, mHeight = 0;
    std::int32_t mId = 0;
    const DialogIcon* mImage = nullptr;  ///< library-owned, valid for the process
};

/// Modifier keys held during a click.
inline constexpr std::uint32_t kDialogModifierNone = 0;
inline constexpr std::uint32_t kDialogModifierControl = 1;

/// One open modal dialog. The library makes it, runs its dialog procedure for the opening
/// message, then hands it to the installed presenter; the procedure's own calls (title,
/// children, End) come in through it too. A session lives on the dialog's thread for the time
/// of RunModal; it is not thread-safe, so a presenter that shows it elsewhere keeps it to one
/// thread at a time.
class VELMORA_API DialogSession {
public:
    /// The longest title kept, in UTF-16 units.
    static constexpr std::size_t kMaxTitleUnits = 1024;

    /// The decoded template.
    virtual const DialogDescription& Description() const noexcept = 0;

    /// The title as it is now (the procedure may have changed the template's).
    virtual UTF16String GetTitle() const = 0;
    /// Replaces the title, cut to kMaxTitleUnits.
    virtual void SetTitle(const UTF16String& inTitle) = 0;

    /// Adds a control; returns its handle (never 0).
    virtual std::intptr_t CreateChild(const UTF16String& inClassName, const UTF16String& inText,
                                      std::uint32_t inStyle, std::int32_t inX, std::int32_t inY,
                                      std::int32_t inWidth, std::int32_t inHeight, std::int32_t inId) = 0;
    /// Shows inIcon (null clears) in a child made by CreateChild; false for an unknown handle.
    virtual bool SetChildImage(std::intptr_t inChild, const DialogIcon* inIcon) = 0;
    /// The children made so far, in order of creation.
    virtual const std::vector<DialogChild>& Children() const noexcept = 0;

    /// The text of the template item inId; empty when there is none or it is an ordinal.
    virtual UTF16String GetItemText(std::int32_t inId) const = 0;

    /// Delivers a click on control inId with inModifiers (kDialogModifier...) held to the
    /// dialog procedure. Ignored once the dialog has ended.
    virtual void Click(std::int32_t inId, std::uint32_t inModifiers) = 0;
    /// Whether Control is held in the click being delivered (false outside a click).
    virtual bool IsControlKeyDown() const noexcept = 0;

    /// Ends the dialog with inResult; a later call changes nothing.
    virtual void End(std::intptr_t inResult) = 0;
    virtual bool Ended() const noexcept = 0;
    /// What End was given; meaningful once Ended.
    virtual std::intptr_t Result() const noexcept = 0;

protected:
    ~DialogSession() = default;
};

/// Shows dialogs to the user. RunModal is called on the dialog's own thread, which the waiting
/// thread joins; it delivers the user's clicks with DialogSession::Click and returns 0 once the
/// dialog has ended, or -1 when it cannot show it (the dialog then counts as not shown). An
/// exception leaving RunModal counts as -1. A presenter may be called from several dialog
/// threads at once.
class VELMORA_API DialogPresenter {
public:
    virtual ~DialogPresenter();
    virtual int RunModal(DialogSession& ioSession) = 0;
};

/// Installs inPresenter for the dialogs opened from now on and returns the one installed
/// before (null when it was the default). Null restores the default, which writes the dialog's
/// text as one line to stderr and presses its default button, never waiting (a dialog with no
/// default button or several, such as the assert dialog, is then not shown: -1); with
/// VELMORA_DIALOGS set to "fail" it shows nothing (-1), and set to "tty" it asks on /dev/tty;
/// any other non-empty value is refused with a line on stderr and then acts as unset. The
/// library shares ownership with every dialog still using it. Thread-safe.
VELMORA_API std::shared_ptr<DialogPresenter> SetDialogPresenter(std::shared_ptr<DialogPresenter> inPresenter);

/// The message font of the screen, as a font height and not yet a point size.
struct MessageFont {
    std::int32_t mHeight = -12;  ///< negative: character height in pixels
    std::int32_t mWeight = 400;
    std::uint8_t mItalic = 0;
    std::uint8_t mCharSet = 1;
    UTF16String mFaceName = u"Sans"_u16;
};

/// The screen the dialogs measure themselves against.
struct ScreenInfo {
    std::int32_t mPixelsPerInch = 96;  ///< vertical; 0 is taken as 96
    MessageFont mMessageFont;
};

/// Sets the screen the dialogs opened from now on use and returns the previous setting; no
/// value means there is no display, so no dialog is shown. The default is ScreenInfo{}.
/// Thread-safe.
VELMORA_API std::optional<ScreenInfo> SetScreenInfo(std::optional<ScreenInfo> inScreen);

}  // namespace velmora::utility
