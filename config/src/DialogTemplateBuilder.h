// config/src/DialogTemplateBuilder.h — the bytes of an in-memory extended dialog template, and
// the header, item and font rules both diagnostic dialogs build them by.
#pragma once

#include "velmora/UTFString.h"
#include "velmora/utility/DialogService.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::config {

/// A growable little-endian byte buffer. Used by one thread.
class DialogTemplateBuilder {
public:
    /// inCount bytes copied from inSource, or inCount zero bytes when inSource is null.
    void AppendBytes(const void* inSource, unsigned int inCount);
    /// The units of the NUL-terminated inText and its NUL; null appends an empty string.
    void AppendString(const unsigned short* inText);
    void AppendWord(std::uint16_t inValue);
    void AppendDword(std::uint32_t inValue);
    void AppendByte(std::uint8_t inValue);
    /// Zero bytes up to the next multiple of 4.
    void AlignToDword();

    /// The template; valid while the builder lives and is not appended to.
    const std::uint8_t* Data() const noexcept { return mBytes.data(); }
    std::size_t Size() const noexcept { return mBytes.size(); }

private:
    std::vector<std::uint8_t> mBytes;
};

/// The dialogs' message font: the screen's, its height turned into a point size at the screen's
/// density (96 when the screen reports none).
utility::DialogFont MessageFontOf(const utility::ScreenInfo& inScreen);

/// The template header of a diagnostic dialog: popup, caption, centred, modal frame, set font,
/// fixed system font and 3-D look, at 32, 32, no menu, the default class.
void AppendDialogHeader(DialogTemplateBuilder& ioBuilder, std::uint16_t inItemCount, std::int16_t inWidth,
                        std::int16_t inHeight, const UTF16String& inTitle, const utility::DialogFont& inFont);

/// One item of a predefined class (platform::kButtonClassAtom, kStaticClassAtom), aligned, with no help id, extended style or creation data.
void AppendDialogItem(DialogTemplateBuilder& ioBuilder, std::uint32_t inStyle, std::int16_t inX, std::int16_t inY,
                      std::int16_t inWidth, std::int16_t inHeight, std::int32_t inId, std::uint16_t inClassAtom,
                      const UTF16String& inText);

}  // namespace velmora::config
