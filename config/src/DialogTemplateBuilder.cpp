// Dialog template bytes.
#include "config/src/DialogTemplateBuilder.h"

#include "platform/Dialog.h"

#include <cstring>

namespace velmora::config {
namespace {

// Writes an extended dialog template as a flat run of little-endian bytes. AppendDialogHeader goes
// first, into an empty builder, because alignment is counted from the buffer's start;
// AppendDialogItem then follows once per item. The fields have no names or offsets in the output,
// so the order of the append calls is the format itself.
constexpr std::uint32_t kDiagnosticDialogStyle = 0x80C008CC;
constexpr std::int16_t kDialogPosition = 32;
constexpr std::int32_t kDefaultPixelsPerInch = 96;
constexpr std::int32_t kPointsPerInch = 72;

}  // namespace

void DialogTemplateBuilder::AppendBytes(const void* inSource, unsigned int inCount) {
    const std::size_t at = mBytes.size();
    // resize fills the new bytes with zeros, which is all a null source needs. It may also move
    // the buffer, so inSource must not point into it.
    mBytes.resize(at + inCount);
    if (inSource != nullptr && inCount > 0) std::memcpy(mBytes.data() + at, inSource, inCount);
}

void DialogTemplateBuilder::AppendString(const unsigned short* inText) {
    if (inText != nullptr) {
        for (; *inText != 0; ++inText) AppendWord(*inText);
    }
    // Null and empty text both end up as this single zero word.
    AppendWord(0);
}

// Shifting puts the low byte first whatever the host's byte order: 0x1234 becomes 34 12.
void DialogTemplateBuilder::AppendWord(std::uint16_t inValue) {
    AppendByte(static_cast<std::uint8_t>(inValue));
    AppendByte(static_cast<std::uint8_t>(inValue >> 8));
}

void DialogTemplateBuilder::AppendDword(std::uint32_t inValue) {
    AppendWord(static_cast<std::uint16_t>(inValue));
    AppendWord(static_cast<std::uint16_t>(inValue >> 16));
}

void DialogTemplateBuilder::AppendByte(std::uint8_t inValue) { mBytes.push_back(inValue); }

// The outer % 4 covers a size that is already aligned: 30 bytes get 2 more, while 32 get (4 - 0) %
// 4 = 0.
void DialogTemplateBuilder::AlignToDword() { AppendBytes(nullptr, static_cast<unsigned int>((4 - Size() % 4) % 4)); }

utility::DialogFont MessageFontOf(const utility::ScreenInfo& inScreen) {
    const utility::MessageFont& font = inScreen.mMessageFont;
    // A density of 0 would make MulDiv answer -1, a point size of 1.
    const std::int32_t pixelsPerInch = inScreen.mPixelsPerInch != 0 ? inScreen.mPixelsPerInch : kDefaultPixelsPerInch;
    // A negative height is in pixels and is converted: -16 at 96 per inch gives MulDiv(-16, 72,
    // 96) = -12, so 12 points. Zero or a positive height passes through unchanged.
    const std::int32_t points =
        font.mHeight < 0 ? -platform::MulDiv(font.mHeight, kPointsPerInch, pixelsPerInch) : font.mHeight;
    return {static_cast<std::int16_t>(points), static_cast<std::uint16_t>(font.mWeight), font.mItalic, font.mCharSet,
            font.mFaceName};
}

void AppendDialogHeader(DialogTemplateBuilder& ioBuilder, std::uint16_t inItemCount, std::int16_t inWidth,
                        std::int16_t inHeight, const UTF16String& inTitle, const utility::DialogFont& inFont) {
    ioBuilder.AppendWord(1);       // version
    ioBuilder.AppendWord(0xFFFF);  // extended template
    ioBuilder.AppendDword(0);      // help id
    ioBuilder.AppendDword(0);      // extended style
    ioBuilder.AppendDword(kDiagnosticDialogStyle);
    // Has to equal the number of AppendDialogItem calls that follow, since a reader of the
    // template relies on it to find the items.
    ioBuilder.AppendWord(inItemCount);
    ioBuilder.AppendWord(static_cast<std::uint16_t>(kDialogPosition));
    ioBuilder.AppendWord(static_cast<std::uint16_t>(kDialogPosition));
    ioBuilder.AppendWord(static_cast<std::uint16_t>(inWidth));
    ioBuilder.AppendWord(static_cast<std::uint16_t>(inHeight));
    ioBuilder.AppendWord(0);  // no menu
    ioBuilder.AppendWord(0);  // the default dialog class
    ioBuilder.AppendString(inTitle.c_str());
    // These font fields belong here only because the style includes set font; the two single bytes
    // together keep the face name on an even offset.
    ioBuilder.AppendWord(static_cast<std::uint16_t>(inFont.mPointSize));
    ioBuilder.AppendWord(inFont.mWeight);
    ioBuilder.AppendByte(inFont.mItalic);
    ioBuilder.AppendByte(inFont.mCharSet);
    ioBuilder.AppendString(inFont.mFaceName.c_str());
}

void AppendDialogItem(DialogTemplateBuilder& ioBuilder, std::uint32_t inStyle, std::int16_t inX, std::int16_t inY,
                      std::int16_t inWidth, std::int16_t inHeight, std::int32_t inId, std::uint16_t inClassAtom,
                      const UTF16String& inText) {
    // Titles and texts vary in length, so the bytes before an item can end off a 4-byte boundary,
    // where an item may not start.
    ioBuilder.AlignToDword();
    ioBuilder.AppendDword(0);  // help id
    ioBuilder.AppendDword(0);  // extended style
    ioBuilder.AppendDword(inStyle);
    ioBuilder.AppendWord(static_cast<std::uint16_t>(inX));
    ioBuilder.AppendWord(static_cast<std::uint16_t>(inY));
    ioBuilder.AppendWord(static_cast<std::uint16_t>(inWidth));
    ioBuilder.AppendWord(static_cast<std::uint16_t>(inHeight));
    ioBuilder.AppendDword(static_cast<std::uint32_t>(inId));
    // Marks the class as an atom in the next word instead of a class name spelled out as text.
    ioBuilder.AppendWord(0xFFFF);
    ioBuilder.AppendWord(inClassAtom);
    ioBuilder.AppendString(inText.c_str());
    ioBuilder.AppendWord(0);  // no creation data
}

}  // namespace velmora::config
