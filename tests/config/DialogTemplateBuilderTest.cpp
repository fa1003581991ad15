// Dialog template bytes: the builder's primitives, the shared header and item layout byte for
// byte, the decoder reading them back, the point size, and the module handle with its icon.
#include "config/src/DialogTemplateBuilder.h"

#include "config/src/ModuleInstance.h"
#include "platform/Dialog.h"
#include "platform/Module.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <vector>

namespace velmora::config {
namespace {

using testing::Hex;

std::vector<std::uint8_t> BytesOf(const DialogTemplateBuilder& inBuilder) {
    return std::vector<std::uint8_t>(inBuilder.Data(), inBuilder.Data() + inBuilder.Size());
}

UTF16String U(const char* inText) {
    UTF16String text;
    for (; *inText != 0; ++inText) text.push_back(static_cast<unsigned char>(*inText));
    return text;
}

utility::DialogFont Font(const char* inFace) { return {9, 400, 0, 1, U(inFace)}; }

TEST(DialogTemplateBuilderTest, PrimitivesAppendLittleEndianBytes) {
    using Bytes = std::vector<std::uint8_t>;
    struct Case {
        const char* mName;
        unsigned int mPrefix;  // zero bytes already in the buffer
        void (*mAppend)(DialogTemplateBuilder&);
        Bytes mAppended;
    };
    static const std::uint8_t kSource[] = {7, 8, 9};
    static const unsigned short kEmpty[] = {0};
    static const unsigned short kAb[] = {u'A', 0x20AC, 0};
    const Case cases[] = {
        {"AlignAtFourAddsNothing", 4, [](DialogTemplateBuilder& b) { b.AlignToDword(); }, {}},
        {"AlignAtFiveAddsThree", 5, [](DialogTemplateBuilder& b) { b.AlignToDword(); }, {0, 0, 0}},
        {"AlignAtZeroAddsNothing", 0, [](DialogTemplateBuilder& b) { b.AlignToDword(); }, {}},
        {"EmptyStringIsItsNul", 0, [](DialogTemplateBuilder& b) { b.AppendString(kEmpty); }, {0, 0}},
        {"NullStringIsEmpty", 1, [](DialogTemplateBuilder& b) { b.AppendString(nullptr); }, {0, 0}},
        {"StringUnitsThenNul", 0, [](DialogTemplateBuilder& b) { b.AppendString(kAb); }, {0x41, 0, 0xAC, 0x20, 0, 0}},
        {"NullSourceGivesZeros", 0, [](DialogTemplateBuilder& b) { b.AppendBytes(nullptr, 3); }, {0, 0, 0}},
        {"SourceIsCopied", 0, [](DialogTemplateBuilder& b) { b.AppendBytes(kSource, 3); }, {7, 8, 9}},
        {"NoBytes", 0, [](DialogTemplateBuilder& b) { b.AppendBytes(kSource, 0); }, {}},
        {"Word", 0, [](DialogTemplateBuilder& b) { b.AppendWord(0x1234); }, {0x34, 0x12}},
        {"Dword", 0, [](DialogTemplateBuilder& b) { b.AppendDword(0x80C008CC); }, {0xCC, 0x08, 0xC0, 0x80}},
        {"Byte", 0, [](DialogTemplateBuilder& b) { b.AppendByte(0xFE); }, {0xFE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        DialogTemplateBuilder builder;
        builder.AppendBytes(nullptr, c.mPrefix);
        c.mAppend(builder);
        const Bytes all = BytesOf(builder);
        ASSERT_EQ(all.size(), c.mPrefix + c.mAppended.size());
        EXPECT_EQ(Bytes(all.begin() + c.mPrefix, all.end()), c.mAppended);
    }
}

// Title "Hi" and face "Arial" have an odd number of units together, so the first item needs two
// bytes of padding; "Yes" is odd too, so the second does.
std::vector<std::uint8_t> GoldenTemplate() {
    DialogTemplateBuilder builder;
    AppendDialogHeader(builder, 2, 300, 100, U("Hi"), Font("Arial"));
    AppendDialogItem(builder, 0x50030001, 225, 75, 60, 14, 14200, platform::kButtonClassAtom, U("Yes"));
    AppendDialogItem(builder, 0x50000000, 42, 12, 294, 12, -1, platform::kStaticClassAtom, U("No"));
    return BytesOf(builder);
}

TEST(DialogTemplateBuilderTest, HeaderAndItemsHaveTheirLayoutByteForByte) {
    const std::vector<std::uint8_t> expected = {
        0x01, 0x00, 0xFF, 0xFF,                          // version 1, extended signature
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // help id, extended style
        0xCC, 0x08, 0xC0, 0x80,                          // style
        0x02, 0x00,                                      // items
        0x20, 0x00, 0x20, 0x00, 0x2C, 0x01, 0x64, 0x00,  // 32, 32, 300, 100
        0x00, 0x00, 0x00, 0x00,                          // no menu, default class
        'H', 0, 'i', 0, 0, 0,                            // title
        0x09, 0x00, 0x90, 0x01, 0x00, 0x01,              // 9 points, weight 400, not italic, charset 1
        'A', 0, 'r', 0, 'i', 0, 'a', 0, 'l', 0, 0, 0,    // face, ending at 54
        0x00, 0x00,                                      // padding to 56
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // help id, extended style
        0x01, 0x00, 0x03, 0x50,                          // style
        0xE1, 0x00, 0x4B, 0x00, 0x3C, 0x00, 0x0E, 0x00,  // 225, 75, 60, 14
        0x78, 0x37, 0x00, 0x00,                          // id 14200
        0xFF, 0xFF, 0x80, 0x00,                          // button
        'Y', 0, 'e', 0, 's', 0, 0, 0,                    // text
        0x00, 0x00,                                      // no creation data, ending at 94
        0x00, 0x00,                                      // padding to 96
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // help id, extended style
        0x00, 0x00, 0x00, 0x50,                          // style
        0x2A, 0x00, 0x0C, 0x00, 0x26, 0x01, 0x0C, 0x00,  // 42, 12, 294, 12
        0xFF, 0xFF, 0xFF, 0xFF,                          // id -1
        0xFF, 0xFF, 0x82, 0x00,                          // static
        'N', 0, 'o', 0, 0, 0,                            // text
        0x00, 0x00,                                      // no creation data
    };
    EXPECT_EQ(GoldenTemplate(), expected);
}

TEST(DialogTemplateBuilderTest, FirstItemStartsOnFourBytesWhateverTheNames) {
    struct Case {
        const char* mTitle;
        const char* mFace;
        std::size_t mItemOffset;
    };
    // The header is 40 bytes plus two per unit of title and face.
    for (const Case& c : {Case{"Hi", "Arial", 56}, Case{"Hi", "Sans", 52}, Case{"", "", 40}, Case{"A", "", 44}}) {
        SCOPED_TRACE(std::string(c.mTitle) + "/" + c.mFace);
        DialogTemplateBuilder builder;
        AppendDialogHeader(builder, 1, 10, 10, U(c.mTitle), Font(c.mFace));
        AppendDialogItem(builder, 0, 0, 0, 0, 0, 1, platform::kStaticClassAtom, UTF16String());
        // The item is 32 bytes with an empty text; the padding sits before it.
        EXPECT_EQ(builder.Size() - 32, c.mItemOffset);
        EXPECT_EQ(c.mItemOffset % 4, 0u);
        utility::DialogDescription dialog;
        EXPECT_EQ(platform::DecodeDialogTemplate(builder.Data(), builder.Size(), dialog),
                  static_cast<std::ptrdiff_t>(builder.Size()));
    }
}

TEST(DialogTemplateBuilderTest, DecodesWhatItBuilt) {
    const std::vector<std::uint8_t> bytes = GoldenTemplate();
    utility::DialogDescription dialog;
    ASSERT_EQ(platform::DecodeDialogTemplate(bytes.data(), bytes.size(), dialog),
              static_cast<std::ptrdiff_t>(bytes.size()));
    EXPECT_EQ(dialog.mHelpId, 0u);
    EXPECT_EQ(dialog.mExtendedStyle, 0u);
    EXPECT_EQ(dialog.mStyle, 0x80C008CCu);
    EXPECT_EQ(dialog.mX, 32);
    EXPECT_EQ(dialog.mY, 32);
    EXPECT_EQ(dialog.mWidth, 300);
    EXPECT_EQ(dialog.mHeight, 100);
    EXPECT_FALSE(dialog.mMenu.mIsOrdinal);
    EXPECT_TRUE(dialog.mMenu.mName.empty());
    EXPECT_FALSE(dialog.mClass.mIsOrdinal);
    EXPECT_TRUE(dialog.mClass.mName.empty());
    EXPECT_EQ(Hex(dialog.mTitle), Hex(U("Hi")));
    ASSERT_TRUE(dialog.mFont.has_value());
    EXPECT_EQ(dialog.mFont->mPointSize, 9);
    EXPECT_EQ(dialog.mFont->mWeight, 400);
    EXPECT_EQ(dialog.mFont->mItalic, 0);
    EXPECT_EQ(dialog.mFont->mCharSet, 1);
    EXPECT_EQ(Hex(dialog.mFont->mFaceName), Hex(U("Arial")));
    ASSERT_EQ(dialog.mItems.size(), 2u);
    const utility::DialogItem& button = dialog.mItems[0];
    EXPECT_EQ(button.mStyle, 0x50030001u);
    EXPECT_EQ(button.mX, 225);
    EXPECT_EQ(button.mY, 75);
    EXPECT_EQ(button.mWidth, 60);
    EXPECT_EQ(button.mHeight, 14);
    EXPECT_EQ(button.mId, 14200);
    EXPECT_TRUE(button.mClass.mIsOrdinal);
    EXPECT_EQ(button.mClass.mOrdinal, platform::kButtonClassAtom);
    EXPECT_EQ(Hex(button.mText.mName), Hex(U("Yes")));
    EXPECT_EQ(button.mExtraCount, 0);
    const utility::DialogItem& text = dialog.mItems[1];
    EXPECT_EQ(text.mId, -1);
    EXPECT_EQ(text.mClass.mOrdinal, platform::kStaticClassAtom);
    EXPECT_EQ(Hex(text.mText.mName), Hex(U("No")));
}

TEST(DialogTemplateBuilderTest, EveryCutOfATemplateIsRefused) {
    std::vector<std::uint8_t> bytes = GoldenTemplate();
    utility::DialogDescription dialog;
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        // A copy of exactly that length, so that reading past it is caught by the sanitizers.
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(platform::DecodeDialogTemplate(cut.data(), cut.size(), dialog), -1);
    }
    bytes.push_back(0);
    EXPECT_EQ(platform::DecodeDialogTemplate(bytes.data(), bytes.size(), dialog), -1);
}

TEST(DialogTemplateBuilderTest, PointSizeFromTheMessageFont) {
    struct Case {
        const char* mName;
        std::int32_t mHeight;
        std::int32_t mPixelsPerInch;
        std::int16_t mPointSize;
    };
    const Case cases[] = {
        {"Twelve", -12, 96, 9},
        {"ThirteenRoundsUp", -13, 96, 10},
        {"PositiveAsIs", 12, 96, 12},
        {"PositiveAnyDensity", 12, 300, 12},
        {"HighDensity", -16, 120, 10},
        {"NoDensityMeans96", -12, 0, 9},
        {"ZeroHeight", 0, 96, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        utility::ScreenInfo screen;
        screen.mPixelsPerInch = c.mPixelsPerInch;
        screen.mMessageFont = {c.mHeight, 700, 1, 0, U("Serif")};
        const utility::DialogFont font = MessageFontOf(screen);
        EXPECT_EQ(font.mPointSize, c.mPointSize);
        EXPECT_EQ(font.mWeight, 700);
        EXPECT_EQ(font.mItalic, 1);
        EXPECT_EQ(font.mCharSet, 0);
        EXPECT_EQ(Hex(font.mFaceName), Hex(U("Serif")));
    }
    const utility::DialogFont standard = MessageFontOf(utility::ScreenInfo());
    EXPECT_EQ(standard.mPointSize, 9);
    EXPECT_EQ(standard.mWeight, 400);
    EXPECT_EQ(standard.mCharSet, 1);
    EXPECT_EQ(Hex(standard.mFaceName), Hex(U("Sans")));
}

TEST(ModuleInstanceTest, EntryPointStoresAndClearsTheHandle) {
    void* const loaded = GetModuleInstance();
    int marker = 0;
    struct Case {
        const char* mName;
        void* mInstance;
        std::uint32_t mReason;
        void* mAfter;
    };
    const Case cases[] = {
        {"Attach", &marker, kDllProcessAttach, &marker},
        {"ThreadAttachChangesNothing", nullptr, 2, &marker},
        {"ThreadDetachChangesNothing", nullptr, 3, &marker},
        {"Detach", &marker, kDllProcessDetach, nullptr},
        {"UnknownReason", &marker, 99, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(DllMain(c.mInstance, c.mReason, nullptr), 1);
        EXPECT_EQ(GetModuleInstance(), c.mAfter);
        EXPECT_EQ(S_moduleInstance, c.mAfter);
    }
    DllMain(loaded, kDllProcessAttach, nullptr);
}

TEST(ModuleInstanceTest, LoadedModuleIsTheOneHoldingTheLibrary) {
    Dl_info info{};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&GetModuleInstance), &info), 0);
    ASSERT_NE(GetModuleInstance(), nullptr);
    EXPECT_EQ(GetModuleInstance(), info.dli_fbase);
}

TEST(ModuleInstanceTest, IconResourceComesOnlyFromTheLibrarysModule) {
    const utility::DialogIcon* icon = platform::LoadIconResource(GetModuleInstance(), 14000);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->mResourceId, 14000);
    EXPECT_EQ(icon->mWidth, 32);
    EXPECT_EQ(icon->mHeight, 32);
    // An icon file of one 32x32 16-colour image: directory, header, palette, pixels and mask.
    ASSERT_EQ(icon->mSize, 6u + 16u + 40u + 64u + 512u + 128u);
    const std::vector<std::uint8_t> start(icon->mData, icon->mData + 16);
    EXPECT_EQ(start, (std::vector<std::uint8_t>{0, 0, 1, 0, 1, 0, 32, 32, 16, 0, 1, 0, 4, 0, 0xE8, 0x02}));

    int elsewhere = 0;
    EXPECT_EQ(platform::LoadIconResource(nullptr, 14000), nullptr);
    EXPECT_EQ(platform::LoadIconResource(&elsewhere, 14000), nullptr);
    EXPECT_EQ(platform::LoadIconResource(GetModuleInstance(), 14001), nullptr);
}

}  // namespace
}  // namespace velmora::config
