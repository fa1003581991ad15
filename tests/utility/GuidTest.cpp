#include "velmora/utility/Guid.h"

#include "velmora/TextStreams.h"
#include "velmora/config/Errors.h"
#include "tests/support/RecordingErrorManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>

namespace velmora::utility {
namespace {

using velmora::testing::IsLibraryError;
using velmora::testing::Narrow;
using velmora::testing::RecordedErrorException;
using velmora::testing::RecordingErrorManager;
using velmora::testing::WidenAscii;

constexpr const char kSampleText[] = "01234567-89ab-cdef-0123-456789abcdef";
const Guid kSample(0x1234567UL, 0x89AB, 0xCDEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF);

bool IsZero(const Guid& inGuid) { return inGuid == Guid(); }

TEST(GuidTest, DefaultIsZero) {
    EXPECT_EQ(Narrow(Guid().AsString()), "00000000-0000-0000-0000-000000000000");
}

TEST(GuidTest, FieldsMakeTheLowerCaseTextAndTheGuidLayout) {
    EXPECT_EQ(Narrow(kSample.AsString()), kSampleText);
    const platform::GUID& raw = kSample.GetGUID();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&raw);
    // Data1..Data3 little-endian in memory, Data4 in order.
    const unsigned char expected[16] = {0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD,
                                        0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_TRUE(std::equal(bytes, bytes + 16, expected));
}

TEST(GuidTest, TextParsesInEitherCaseAndFromEveryTextType) {
    RecordingErrorManager manager;
    std::string upper = kSampleText;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    EXPECT_EQ(Guid(kSampleText), kSample);
    EXPECT_EQ(Guid(upper), kSample);
    EXPECT_EQ(Guid(upper.c_str()), kSample);
    EXPECT_EQ(Guid(WidenAscii(kSampleText)), kSample);
    EXPECT_EQ(Guid(kSample.AsString()), kSample);
    EXPECT_EQ(manager.ErrorCount(), 0u);
}

TEST(GuidTest, ComponentsInvertTheFieldConstructor) {
    unsigned long data1 = 0;
    unsigned short data2 = 0, data3 = 0;
    unsigned char b[8] = {};
    Guid::GuidToComponents(kSample, data1, data2, data3, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
    EXPECT_EQ(data1, 0x1234567UL);
    EXPECT_EQ(data2, 0x89AB);
    EXPECT_EQ(data3, 0xCDEF);
    const unsigned char expected[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_TRUE(std::equal(b, b + 8, expected));
    EXPECT_EQ(Guid(data1, data2, data3, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]), kSample);
}

TEST(GuidTest, FieldConstructorKeepsTheLow32BitsOfData1) {
    const Guid wide(0x1'FFFF'FFFEUL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(wide.GetGUID().Data1, 0xFFFFFFFEu);
}

struct MalformedCase {
    const char* mName;
    std::string mText;
};

TEST(GuidTest, MalformedTextRaisesTheUtilityErrorAndGivesZero) {
    const MalformedCase cases[] = {
        {"Braces", "{01234567-89ab-cdef-0123-456789abcdef}"},
        {"35Characters", "01234567-89ab-cdef-0123-456789abcde"},
        {"37Characters", "01234567-89ab-cdef-0123-456789abcdef0"},
        {"MissingDash", "0123456789ab-cdef-0123-456789abcdef0"},
        {"NotHex", "01234567-89ab-cdef-0123-456789abcdeg"},
        {"MisplacedDash", "0123456-789ab-cdef-0123-456789abcdef"},
        {"SpaceInside", "01234567-89ab-cdef-0123 456789abcdef"},
        {"Empty", ""},
        {"EmbeddedNul", std::string(kSampleText) + '\0'},
    };
    RecordingErrorManager manager;
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.mName);
        manager.Clear();
        EXPECT_TRUE(IsZero(Guid(c.mText)));
        EXPECT_TRUE(IsZero(Guid(WidenAscii(c.mText))));
        const auto errors = manager.Errors();
        ASSERT_EQ(errors.size(), 2u);
        for (const auto& error : errors)
            EXPECT_TRUE(IsLibraryError(error, config::kErrorLevelNonFatal, config::keys::kMalformedGUID,
                                       config::kErrorDomainUtility, config::kErrorMalformedGUID));
    }
}

TEST(GuidTest, NullTextRaisesInsteadOfCrashing) {
    RecordingErrorManager manager;
    EXPECT_TRUE(IsZero(Guid(static_cast<const char*>(nullptr))));
    ASSERT_EQ(manager.ErrorCount(), 1u);
    EXPECT_EQ(manager.LastError().mCode, config::kErrorMalformedGUID);

    manager.SetMode(RecordingErrorManager::Mode::kThrow);
    EXPECT_THROW(Guid(nullptr), RecordedErrorException);
}

TEST(GuidTest, NonAsciiUnitsNeverParse) {
    RecordingErrorManager manager;
    UTF16String text = WidenAscii(kSampleText);
    text[0] = 0x0660;  // ARABIC-INDIC DIGIT ZERO
    EXPECT_TRUE(IsZero(Guid(text)));
    text[0] = 0x0130;  // a unit whose low byte is '0'
    EXPECT_TRUE(IsZero(Guid(text)));
    EXPECT_EQ(manager.ErrorCount(), 2u);
}

struct OrderCase {
    const char* mName;
    Guid mLess;
    Guid mGreater;
};

TEST(GuidTest, OrderComparesFieldsUnsignedThenData4AsSignedWords) {
    const OrderCase cases[] = {
        {"Data1Unsigned", Guid(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), Guid(0xFFFFFFFFUL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)},
        {"Data2BeforeData3", Guid(0, 1, 0xFFFF, 0, 0, 0, 0, 0, 0, 0, 0), Guid(0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0)},
        {"Data3Unsigned", Guid(0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0), Guid(0, 0, 0x8000, 0, 0, 0, 0, 0, 0, 0, 0)},
        {"Byte11TopBitSortsFirst", Guid(0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0), Guid(0, 0, 0, 0, 0, 0, 0x00, 0, 0, 0, 0)},
        {"Byte8IsTheLowByte", Guid(0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0), Guid(0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0)},
        {"Byte15TopBitSortsFirst", Guid(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80), Guid(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1)},
        {"FirstWordBeforeSecond", Guid(0, 0, 0, 1, 0, 0, 0, 0x7F, 0, 0, 0), Guid(0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0)},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_TRUE(c.mLess < c.mGreater);
        EXPECT_TRUE(c.mGreater > c.mLess);
        EXPECT_FALSE(c.mGreater < c.mLess);
        EXPECT_FALSE(c.mLess > c.mGreater);
        EXPECT_TRUE(c.mLess != c.mGreater);
    }
    const Guid copy = kSample;
    EXPECT_TRUE(copy == kSample);
    EXPECT_FALSE(copy < kSample);
    EXPECT_FALSE(copy > kSample);
}

TEST(GuidTest, CreateUniqueMakesDistinctVersion4Values) {
    RecordingErrorManager manager;
    std::set<Guid> seen;
    for (int i = 0; i < 1000; ++i) {
        const Guid guid = Guid::CreateUnique();
        const std::string text = Narrow(guid.AsString());
        ASSERT_EQ(text[14], '4') << text;
        ASSERT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;  // variant 10xx
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_EQ(manager.ErrorCount(), 0u);
}

TEST(GuidTest, StandardStreamsReadOneWordAndWriteTheText) {
    RecordingErrorManager manager;
    std::istringstream in(std::string(kSampleText) + " " + "ffffffff-ffff-ffff-ffff-ffffffffffff");
    Guid first;
    in >> first;
    EXPECT_EQ(first, kSample);
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "ffffffff-ffff-ffff-ffff-ffffffffffff");

    std::istringstream words("a b");
    Guid parsed = kSample;
    words >> parsed;
    EXPECT_TRUE(IsZero(parsed));
    EXPECT_EQ(manager.ErrorCount(), 1u);  // "a" only
    std::string left;
    words >> left;
    EXPECT_EQ(left, "b");

    Guid untouched = kSample;
    std::istringstream empty("   ");
    empty >> untouched;
    EXPECT_EQ(untouched, kSample);
    EXPECT_TRUE(empty.fail());

    std::ostringstream out;
    out << kSample << '|';
    EXPECT_EQ(out.str(), std::string(kSampleText) + "|");
}

TEST(GuidTest, UTF16StreamsReadOneWordAndWriteTheText) {
    RecordingErrorManager manager;
    iUTF16StringStream in(WidenAscii(std::string(kSampleText) + "\t a b"));
    Guid first;
    in >> first;
    EXPECT_EQ(first, kSample);
    Guid second = kSample;
    in >> second;
    EXPECT_TRUE(IsZero(second));  // "a" only, which is malformed
    EXPECT_EQ(manager.ErrorCount(), 1u);
    UTF16String rest;
    in >> rest;
    EXPECT_EQ(rest, u"b"_u16);

    Guid untouched = kSample;
    in >> untouched;
    EXPECT_EQ(untouched, kSample);
    EXPECT_TRUE(in.fail());

    oUTF16StringStream out;
    out << kSample << u"|"_u16 << Guid();
    EXPECT_EQ(out.str(), WidenAscii(std::string(kSampleText) + "|00000000-0000-0000-0000-000000000000"));
}

}  // namespace
}  // namespace velmora::utility
