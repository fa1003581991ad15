// Feeds arbitrary bytes to the dialog template decoder. What decodes must use every byte, must
// not decode from any shorter cut, and must come back the same after being written out again.
#include "platform/Dialog.h"

#include "config/src/DialogTemplateBuilder.h"
#include "fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace velmora;
using velmora::fuzz::Check;

// Checks the decoder by a round trip: a decoded description is written as a template, decoded
// again and compared with the first. Write has to follow the field order of the extended dialog
// template exactly, since the format has no field tags and one misplaced word shifts everything
// after it. Same covers the fields that Write puts out, so a field added to the description
// belongs in both, or its loss would go unnoticed.
void WriteNameOrOrdinal(config::DialogTemplateBuilder& ioBuilder, const utility::DialogNameOrOrdinal& inValue) {
    if (inValue.mIsOrdinal) {
        // The word 0xFFFF tells a reader that a number follows instead of text.
        ioBuilder.AppendWord(0xFFFF);
        ioBuilder.AppendWord(inValue.mOrdinal);
    } else {
        ioBuilder.AppendString(inValue.mName.c_str());
    }
}

void Write(config::DialogTemplateBuilder& ioBuilder, const utility::DialogDescription& inDialog) {
    // Version 1 followed by 0xFFFF is what marks the extended form of a template.
    ioBuilder.AppendWord(1);
    ioBuilder.AppendWord(0xFFFF);
    ioBuilder.AppendDword(inDialog.mHelpId);
    ioBuilder.AppendDword(inDialog.mExtendedStyle);
    ioBuilder.AppendDword(inDialog.mStyle);
    ioBuilder.AppendWord(static_cast<std::uint16_t>(inDialog.mItems.size()));
    for (const std::int16_t value : {inDialog.mX, inDialog.mY, inDialog.mWidth, inDialog.mHeight})
        ioBuilder.AppendWord(static_cast<std::uint16_t>(value));
    WriteNameOrOrdinal(ioBuilder, inDialog.mMenu);
    WriteNameOrOrdinal(ioBuilder, inDialog.mClass);
    ioBuilder.AppendString(inDialog.mTitle.c_str());
    // In this format the DS_SETFONT style bit, already written with mStyle, announces the font
    // fields. Their presence has to agree with that bit, or a reader would take font data for
    // items or the reverse.
    if (inDialog.mFont) {
        ioBuilder.AppendWord(static_cast<std::uint16_t>(inDialog.mFont->mPointSize));
        ioBuilder.AppendWord(inDialog.mFont->mWeight);
        ioBuilder.AppendByte(inDialog.mFont->mItalic);
        ioBuilder.AppendByte(inDialog.mFont->mCharSet);
        ioBuilder.AppendString(inDialog.mFont->mFaceName.c_str());
    }
    for (const utility::DialogItem& item : inDialog.mItems) {
        // Items start on a four-byte boundary, so a header ending at offset 30 is padded to 32.
        // Padding goes before each item and not after the last, so no unused bytes trail the
        // template.
        ioBuilder.AlignToDword();
        ioBuilder.AppendDword(item.mHelpId);
        ioBuilder.AppendDword(item.mExtendedStyle);
        ioBuilder.AppendDword(item.mStyle);
        for (const std::int16_t value : {item.mX, item.mY, item.mWidth, item.mHeight})
            ioBuilder.AppendWord(static_cast<std::uint16_t>(value));
        ioBuilder.AppendDword(static_cast<std::uint32_t>(item.mId));
        WriteNameOrOrdinal(ioBuilder, item.mClass);
        WriteNameOrOrdinal(ioBuilder, item.mText);
        ioBuilder.AppendWord(item.mExtraCount);
        // Just the length of the extra data takes part in the round trip; Same compares
        // mExtraCount and no content.
        ioBuilder.AppendBytes(nullptr, item.mExtraCount);
    }
}

bool Same(const utility::DialogNameOrOrdinal& inA, const utility::DialogNameOrOrdinal& inB) {
    // The name and the ordinal are both compared whatever the flag says, so the decoder has to
    // leave the unused one at the same value each time.
    return inA.mIsOrdinal == inB.mIsOrdinal && inA.mOrdinal == inB.mOrdinal && inA.mName == inB.mName;
}

bool Same(const utility::DialogDescription& inA, const utility::DialogDescription& inB) {
    if (inA.mHelpId != inB.mHelpId || inA.mExtendedStyle != inB.mExtendedStyle || inA.mStyle != inB.mStyle ||
        inA.mX != inB.mX || inA.mY != inB.mY || inA.mWidth != inB.mWidth || inA.mHeight != inB.mHeight ||
        !Same(inA.mMenu, inB.mMenu) || !Same(inA.mClass, inB.mClass) || inA.mTitle != inB.mTitle ||
        inA.mFont.has_value() != inB.mFont.has_value() || inA.mItems.size() != inB.mItems.size())
        return false;
    // The has_value comparison above guarantees that inB has a font too; the size comparison does
    // the same for the item indexes below.
    if (inA.mFont) {
        const utility::DialogFont& a = *inA.mFont;
        const utility::DialogFont& b = *inB.mFont;
        if (a.mPointSize != b.mPointSize || a.mWeight != b.mWeight || a.mItalic != b.mItalic ||
            a.mCharSet != b.mCharSet || a.mFaceName != b.mFaceName)
            return false;
    }
    for (std::size_t i = 0; i < inA.mItems.size(); ++i) {
        const utility::DialogItem& a = inA.mItems[i];
        const utility::DialogItem& b = inB.mItems[i];
        if (a.mHelpId != b.mHelpId || a.mExtendedStyle != b.mExtendedStyle || a.mStyle != b.mStyle || a.mX != b.mX ||
            a.mY != b.mY || a.mWidth != b.mWidth || a.mHeight != b.mHeight || a.mId != b.mId ||
            !Same(a.mClass, b.mClass) || !Same(a.mText, b.mText) || a.mExtraCount != b.mExtraCount)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    if (inSize > velmora::fuzz::kMaxInput) return 0;
    utility::DialogDescription dialog;
    const std::ptrdiff_t used = platform::DecodeDialogTemplate(inData, inSize, dialog);
    if (used < 0) {
        // A rejected input is a normal outcome, but -1 is the one negative result allowed.
        Check(used == -1);
        return 0;
    }
    Check(static_cast<std::size_t>(used) == inSize);

    utility::DialogDescription cut;
    // Without the guard, an empty input would make inSize - 1 wrap round to the largest size.
    if (inSize > 0) Check(platform::DecodeDialogTemplate(inData, inSize - 1, cut) == -1);
    // For a 41-byte template the cuts tried are 40 and 20 bytes. An empty input has itself as its
    // half, so a decoder that accepted it would fail here.
    Check(platform::DecodeDialogTemplate(inData, inSize / 2, cut) == -1);

    config::DialogTemplateBuilder written;
    Write(written, dialog);
    utility::DialogDescription again;
    Check(platform::DecodeDialogTemplate(written.Data(), written.Size(), again) ==
          static_cast<std::ptrdiff_t>(written.Size()));
    // Descriptions are compared rather than bytes, because the content of extra data is not
    // carried over from the input.
    Check(Same(dialog, again));
    return 0;
}
