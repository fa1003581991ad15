// tests/support/DiagnosticDialogChecks.h — checks of what the library's diagnostic dialogs show:
// the template's header and items, and the icon they open with.
#pragma once

#include "velmora/utility/DialogService.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

namespace velmora::testing {

/// One item as a dialog's table gives it; the text is ASCII.
struct ExpectedDialogItem {
    std::uint32_t mStyle;
    std::int16_t mX, mY, mWidth, mHeight;
    std::int32_t mId;
    std::uint16_t mAtom;  ///< the predefined class
    const char* mText;
};

/// Checks inItems field by field against inExpected, with help id and extended style 0.
inline void ExpectDialogItems(const std::vector<utility::DialogItem>& inItems,
                              std::span<const ExpectedDialogItem> inExpected) {
    ASSERT_EQ(inItems.size(), inExpected.size());
    for (std::size_t i = 0; i < inExpected.size(); ++i) {
        SCOPED_TRACE(i);
        const utility::DialogItem& item = inItems[i];
        const ExpectedDialogItem& expected = inExpected[i];
        EXPECT_EQ(item.mHelpId, 0u);
        EXPECT_EQ(item.mExtendedStyle, 0u);
        EXPECT_EQ(item.mStyle, expected.mStyle);
        EXPECT_EQ(item.mX, expected.mX);
        EXPECT_EQ(item.mY, expected.mY);
        EXPECT_EQ(item.mWidth, expected.mWidth);
        EXPECT_EQ(item.mHeight, expected.mHeight);
        EXPECT_EQ(item.mId, expected.mId);
        EXPECT_TRUE(item.mClass.mIsOrdinal);
        EXPECT_EQ(item.mClass.mOrdinal, expected.mAtom);
        UTF16String text;
        for (const char* unit = expected.mText; *unit != 0; ++unit) text.push_back(static_cast<unsigned char>(*unit));
        EXPECT_EQ(Hex(item.mText.mName), Hex(text));
    }
}

/// Checks the header both diagnostic dialogs share (style, position, untranslated title, the
/// default screen's message font) and their size.
inline void ExpectDiagnosticDialogHeader(const utility::DialogDescription& inDialog, std::int16_t inWidth,
                                         std::int16_t inHeight) {
    EXPECT_EQ(inDialog.mStyle, 0x80C008CCu);
    EXPECT_EQ(inDialog.mX, 32);
    EXPECT_EQ(inDialog.mY, 32);
    EXPECT_EQ(inDialog.mWidth, inWidth);
    EXPECT_EQ(inDialog.mHeight, inHeight);
    EXPECT_EQ(Narrow(inDialog.mTitle), "@0 Debug Event");
    ASSERT_TRUE(inDialog.mFont.has_value());
    EXPECT_EQ(inDialog.mFont->mPointSize, 9);
    EXPECT_EQ(inDialog.mFont->mWeight, 400);
    EXPECT_EQ(inDialog.mFont->mCharSet, 1);
    EXPECT_EQ(Narrow(inDialog.mFont->mFaceName), "Sans");
}

/// Checks that the dialog opened with the library's icon, its only child, at the top left.
inline void ExpectDiagnosticDialogIcon(const std::vector<utility::DialogChild>& inChildren) {
    ASSERT_EQ(inChildren.size(), 1u);
    const utility::DialogChild& icon = inChildren[0];
    EXPECT_EQ(Narrow(icon.mClassName), "STATIC");
    EXPECT_TRUE(icon.mText.empty());
    EXPECT_EQ(icon.mStyle, 0x50000803u);
    EXPECT_EQ(icon.mX, 7);
    EXPECT_EQ(icon.mY, 7);
    EXPECT_EQ(icon.mWidth, 20);
    EXPECT_EQ(icon.mHeight, 20);
    ASSERT_NE(icon.mImage, nullptr);
    EXPECT_EQ(icon.mImage->mResourceId, 14000);
}

}  // namespace velmora::testing
