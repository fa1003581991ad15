// The strict decoder of extended dialog templates.
#include "platform/Dialog.h"

#include <utility>

namespace velmora::platform {
namespace {

// Decodes an extended dialog template from a byte buffer into a DialogDescription and accepts it
// just when the fields fill the buffer exactly. DecodeDialogTemplate wraps the bytes in a Reader,
// pulls the header fields in their stored order, then calls DecodeItem once per announced item.
// They share the Reader's offset and failure flag, so the order of the calls is the layout of the
// format and must not change. A failure gives -1, and the output may then hold a partly decoded
// dialog.
constexpr std::uint32_t kDsSetFont = 0x40;

// Reads little-endian fields front to back; any read past the end marks the reader failed and
// yields zeros, so the caller checks once per structure.
class Reader {
public:
    Reader(const std::uint8_t* inBytes, std::size_t inSize) : mBytes(inBytes), mSize(inSize) {}

    bool Failed() const { return mFailed; }
    std::size_t Offset() const { return mOffset; }
    bool AtEnd() const { return mOffset == mSize; }

    std::uint8_t Byte() { return static_cast<std::uint8_t>(Take(1)); }
    std::uint16_t Word() { return static_cast<std::uint16_t>(Take(2)); }
    std::uint32_t Dword() { return static_cast<std::uint32_t>(Take(4)); }
    std::int16_t Short() { return static_cast<std::int16_t>(Word()); }

    // Compares with the bytes left instead of adding to the offset, a sum that could wrap for a
    // huge count.
    void Skip(std::size_t inCount) {
        if (inCount > mSize - mOffset) return Fail();
        mOffset += inCount;
    }

    // Offset 6 gives (4 - 2) % 4 = 2 bytes of padding; offset 8 gives 4 % 4 = 0, so an aligned
    // reader stays put.
    void AlignToDword() { Skip((4 - mOffset % 4) % 4); }

    // A NUL-terminated UTF-16 string; the NUL is consumed, not stored.
    void String(UTF16String& outText) {
        outText.clear();
        for (;;) {
            const std::uint16_t unit = Word();
            // Text that runs out before its NUL ends here too, but with the reader failed, so the
            // caller rejects it.
            if (mFailed || unit == 0) return;
            outText.push_back(unit);
        }
    }

    // 0x0000: nothing; 0xFFFF: an ordinal follows; anything else starts a string.
    void NameOrOrdinal(utility::DialogNameOrOrdinal& outValue) {
        outValue = utility::DialogNameOrOrdinal();
        if (mFailed || mSize - mOffset < 2) return Fail();
        // Peeks without advancing: a unit other than 0xFFFF is already the string's first
        // character or its NUL, and String has to read it again.
        const std::uint16_t first = static_cast<std::uint16_t>(mBytes[mOffset] | mBytes[mOffset + 1] << 8);
        if (first == 0xFFFF) {
            mOffset += 2;
            outValue.mIsOrdinal = true;
            outValue.mOrdinal = Word();
        } else {
            String(outValue.mName);
        }
    }

private:
    std::uint32_t Take(std::size_t inCount) {
        if (mFailed || inCount > mSize - mOffset) {
            Fail();
            return 0;
        }
        std::uint32_t value = 0;
        // The byte at i lands at bit 8 * i, so the bytes 34 12 give 0x1234 whatever the host's
        // byte order.
        for (std::size_t i = 0; i < inCount; ++i) value |= static_cast<std::uint32_t>(mBytes[mOffset + i]) << (8 * i);
        mOffset += inCount;
        return value;
    }

    void Fail() { mFailed = true; }

    const std::uint8_t* mBytes;
    std::size_t mSize;
    // Never above mSize, since each advance is checked first; this keeps mSize - mOffset from
    // wrapping.
    std::size_t mOffset = 0;
    bool mFailed = false;
};

bool DecodeItem(Reader& ioReader, utility::DialogItem& outItem) {
    // Padding belongs before an item, so none is accepted after the last one.
    ioReader.AlignToDword();
    outItem.mHelpId = ioReader.Dword();
    outItem.mExtendedStyle = ioReader.Dword();
    outItem.mStyle = ioReader.Dword();
    outItem.mX = ioReader.Short();
    outItem.mY = ioReader.Short();
    outItem.mWidth = ioReader.Short();
    outItem.mHeight = ioReader.Short();
    outItem.mId = static_cast<std::int32_t>(ioReader.Dword());
    ioReader.NameOrOrdinal(outItem.mClass);
    ioReader.NameOrOrdinal(outItem.mText);
    outItem.mExtraCount = ioReader.Word();
    ioReader.Skip(outItem.mExtraCount);
    return !ioReader.Failed();
}

}  // namespace

std::ptrdiff_t DecodeDialogTemplate(const void* inTemplate, std::size_t inSize,
                                    utility::DialogDescription& outDialog) noexcept {
    if (inTemplate == nullptr) return -1;
    try {
        Reader reader(static_cast<const std::uint8_t*>(inTemplate), inSize);
        outDialog = utility::DialogDescription();
        const std::uint16_t version = reader.Word();
        const std::uint16_t signature = reader.Word();
        if (reader.Failed() || version != 1 || signature != 0xFFFF) return -1;
        outDialog.mHelpId = reader.Dword();
        outDialog.mExtendedStyle = reader.Dword();
        outDialog.mStyle = reader.Dword();
        // The count is stored in the middle of the header but needed only after the title and
        // font.
        const std::uint16_t itemCount = reader.Word();
        outDialog.mX = reader.Short();
        outDialog.mY = reader.Short();
        outDialog.mWidth = reader.Short();
        outDialog.mHeight = reader.Short();
        reader.NameOrOrdinal(outDialog.mMenu);
        reader.NameOrOrdinal(outDialog.mClass);
        reader.String(outDialog.mTitle);
        // The font fields are in the bytes just when this bit is set; a wrong choice here would
        // shift everything read after them.
        if (outDialog.mStyle & kDsSetFont) {
            utility::DialogFont& font = outDialog.mFont.emplace();
            font.mPointSize = reader.Short();
            font.mWeight = reader.Word();
            font.mItalic = reader.Byte();
            font.mCharSet = reader.Byte();
            reader.String(font.mFaceName);
        }
        if (reader.Failed()) return -1;
        // Items are added as they decode, so a count the bytes cannot hold costs no memory.
        for (std::uint16_t i = 0; i < itemCount; ++i) {
            utility::DialogItem item;
            if (!DecodeItem(reader, item)) return -1;
            outDialog.mItems.push_back(std::move(item));
        }
        if (!reader.AtEnd()) return -1;
        return static_cast<std::ptrdiff_t>(inSize);
    } catch (...) {
        // Growing a string or the item list can throw, and an exception leaving a noexcept
        // function would end the program.
        return -1;
    }
}

}  // namespace velmora::platform
