// Loading, writing and saving property lists with the library's own parser and real files, the
// errors a load raises, and rectangles and points kept as number lists.
#include "velmora/proplist/PropListUtils.h"

#include "velmora/config/ErrorKeys.h"
#include "velmora/debug/Debug.h"
#include "velmora/filesupport/File.h"
#include "velmora/xml/DocParser.h"
#include "velmora/xml/MSXMLParser.h"

#include "tests/support/PropMapDocuments.h"
#include "tests/support/RecordingErrorManager.h"
#include "tests/support/StringPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <string>

namespace velmora::proplist::utils {
namespace {

using velmora::testing::Narrow;
using velmora::testing::PropMapDocument;
using velmora::testing::RecordingErrorManager;
using velmora::testing::WidenAscii;

// The macro must expand to a string literal, since the file name is joined to it by the compiler.
const UTF16String kSample = WidenAscii(VELMORA_PROPLIST_TEST_DATA "/every-type.prop.map");

// Turns each "\n" into "\r\n", so "a\nb" becomes "a\r\nb". The input must hold plain line feeds;
// an existing "\r\n" would end up with two carriage returns.
std::string WithCrLf(const std::string& inText) {
    std::string out;
    for (const char byte : inText) out += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
    return out;
}

// Every error recorded is the library's inKey with inCode, and there are inCount of them.
void ExpectOnly(const RecordingErrorManager& inErrors, std::size_t inCount, config::ErrorLevel inLevel,
                const char* inKey, unsigned long inDomain, long inCode) {
    // A failing ASSERT here leaves this helper only; the calling test carries on with its next
    // line.
    ASSERT_EQ(inErrors.ErrorCount(), inCount);
    for (const auto& error : inErrors.Errors())
        EXPECT_TRUE(velmora::testing::IsLibraryError(error, inLevel, inKey, inDomain, inCode));
}

// The parser factory is shared by the whole process, so each test installs it first and resets it
// afterwards; otherwise one test's factory would still be there for the next.
class PropListUtilsTest : public velmora::testing::TempDir {
protected:
    void SetUp() override { InstallFactory(); }
    void TearDown() override { xml::ResetParserFactory(); }

    static void InstallFactory() {
        // Declared with the base type and kept in a variable because SetParserFactory is given the
        // pointer without std::move: a std::unique_ptr cannot be copied, so the call has to bind
        // to this object.
        std::unique_ptr<xml::DocParserFactory> factory = std::make_unique<xml::MSXMLParserFactory>();
        xml::SetParserFactory(factory);
    }

    // Passed to no library call, yet it receives the errors the library raises while it exists.
    // Unless a test switches it to kThrow, it records an error and returns, so the failing call
    // goes on.
    RecordingErrorManager mErrors;
};

// Lists are compared through the text they are written as: the document taken after the changes is
// the measure for both saved files and for every list loaded again.
TEST_F(PropListUtilsTest, LoadChangeSaveBothWaysAndLoadAgainGivesTheSameList) {
    PropList loaded;
    LoadPropList(kSample, loaded);
    ASSERT_EQ(mErrors.ErrorCount(), 0u);
    ASSERT_TRUE(loaded.GetPropertyType("int32"_u8) == kPropListPropertyType_Int32);
    loaded.SetValue("int32"_u8, std::int32_t{42});
    loaded.NewSubList("nested"_u8)->SetValue("added"_u8, "with\ttab"_u8);
    const std::string document = PropMapDocument(loaded);

    ASSERT_TRUE(SavePropList(Path("path.prop.map"), loaded));
    filesupport::File file(Path("file.prop.map"));
    SavePropList(file, loaded);
    // The two saves differ in line ends: the one given a path writes CR LF, the one given a File
    // writes LF. Both must load to the same list.
    EXPECT_EQ(Read("path.prop.map"), WithCrLf(document));
    EXPECT_EQ(Read("file.prop.map"), document);

    for (const char* name : {"path.prop.map", "file.prop.map"}) {
        SCOPED_TRACE(name);
        PropList again;
        LoadPropList(Path(name), again);
        EXPECT_EQ(PropMapDocument(again), document);
    }
    // The loader accepts a file URL as well as a plain path.
    PropList byURL;
    LoadPropList(WidenAscii("file://") + Path("file.prop.map"), byURL);
    EXPECT_EQ(PropMapDocument(byURL), document);
    // Covers all the loads since the first check, as the recorder is not cleared in between.
    EXPECT_EQ(mErrors.ErrorCount(), 0u);
}

TEST_F(PropListUtilsTest, ALoadMergesIntoWhatTheListHolds) {
    PropList list;
    list.SetValue("kept"_u8, true);
    // Stored as text first, so that the type found after the load shows that the file's value won
    // over the one already there.
    list.SetValue("int32"_u8, "replaced"_u8);
    LoadPropList(kSample, list);
    bool kept = false;
    EXPECT_TRUE(list.GetValue("kept"_u8, kept));
    EXPECT_EQ(list.GetPropertyType("int32"_u8), kPropListPropertyType_Int32);
}

TEST_F(PropListUtilsTest, WithoutAFactoryNothingIsParsed) {
    xml::ResetParserFactory();
    PropList list;
    list.SetValue("kept"_u8, true);
    const std::string before = PropMapDocument(list);
    // A valid document, so that the missing factory is the only reason for it not to be read.
    const std::string document = velmora::testing::PropMapAround("<prop.list/>\n");
    LoadPropList(kSample, list);
    ReadPropList(UTF8String(document.begin(), document.end()), list);
    // One error for each of the two calls. Both return normally, and the list is as it was before.
    ExpectOnly(mErrors, 2, config::kErrorLevelNonFatal, config::keys::kMissingParserFactory,
               config::kErrorDomainPropList, config::kErrorMissingParserFactory);
    EXPECT_EQ(PropMapDocument(list), before);

    // When the manager throws, its exception has to come out through LoadPropList to the caller.
    mErrors.SetMode(RecordingErrorManager::Mode::kThrow);
    EXPECT_THROW(LoadPropList(kSample, list), velmora::testing::RecordedErrorException);
}

TEST_F(PropListUtilsTest, WhatCannotBeParsedRaisesTheParseError) {
    PropList list;
    list.SetValue("kept"_u8, true);
    const std::string before = PropMapDocument(list);
    ReadPropList("not xml"_u8, list);
    LoadPropList(Path("missing.prop.map"), list);
    // Both elements are opened but never closed, so the parser has already met the start of a list
    // when it fails; the list passed in must still be unchanged.
    Write("broken.prop.map", "<prop.map version='4'><prop.list>");
    LoadPropList(Path("broken.prop.map"), list);
    // Text that is no XML, a file that does not exist and a broken file all raise the same key and
    // code.
    ExpectOnly(mErrors, 3, config::kErrorLevelNonFatal, config::keys::kParsingPropertiesList,
               config::kErrorDomainPropList, config::kErrorParsingPropertiesList);
    EXPECT_EQ(PropMapDocument(list), before);
}

// The key says only that parsing failed; the values name the file and the reason.
TEST_F(PropListUtilsTest, TheParseErrorCarriesTheFileAndTheReason) {
    Write("empty.prop.map", "");
    Write("truncated.prop.map", "<prop.map version='4'>\n<prop.list>\n<prop.pair>\n<key>k</ke");
    Write("text.prop.map", "launchCount = 3\n");
    MakeFolder("folder.prop.map");
    // Lines count from 1 and columns from 0. In the truncated file the fourth line is
    // "<key>k</ke": the tag takes columns 0 to 4, the letter k column 5, and the unclosed token
    // starts at column 6.
    const struct {
        const char* mName;
        UTF16String mPath;
        std::string mReason;
    } cases[] = {
        {"Missing", Path("missing.prop.map"), "No such file or directory"},
        {"Folder", Path("folder.prop.map"), "Is a directory"},
        {"Empty", Path("empty.prop.map"), "not well-formed (no element found) at line 1, column 0"},
        {"Truncated", Path("truncated.prop.map"), "not well-formed (unclosed token) at line 4, column 6"},
        {"PlainText", Path("text.prop.map"), "not well-formed (syntax error) at line 1, column 0"},
        {"NotAFileURL", u"http://host/x.prop.map"_u16, "not a local file URL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        // Each case must raise exactly one error, so those of the case before it are dropped
        // first.
        mErrors.Clear();
        PropList list;
        LoadPropList(c.mPath, list);
        ASSERT_EQ(mErrors.ErrorCount(), 1u);
        const auto values = mErrors.Errors()[0].mValues;
        EXPECT_EQ(values[0].mType, config::ReplacementValue::kString);
        // The first value is the path exactly as the caller gave it; for the URL that is the URL
        // itself.
        EXPECT_EQ(values[0].mString, c.mPath);
        EXPECT_EQ(values[1].mType, config::ReplacementValue::kString);
        EXPECT_EQ(Narrow(values[1].mString), c.mReason);
    }

    // A document in memory has no file to name.
    mErrors.Clear();
    PropList list;
    ReadPropList("<prop.map>"_u8, list);
    ASSERT_EQ(mErrors.ErrorCount(), 1u);
    // The place of the file stays but is marked kNone, so the reason is the second value here too.
    // "<prop.map>" is ten characters long, which puts the missing end at column 10.
    EXPECT_EQ(mErrors.Errors()[0].mValues[0].mType, config::ReplacementValue::kNone);
    EXPECT_EQ(Narrow(mErrors.Errors()[0].mValues[1].mString),
              "not well-formed (no element found) at line 1, column 10");
}

// Version 5 is one above the version 4 that the library writes. The error is not fatal: once the
// manager returns, the document is read to its end and the list takes over the number 5.
TEST_F(PropListUtilsTest, ANewerVersionIsReportedAndReadWhenTheManagerReturns) {
    const std::string newer = velmora::testing::PropMapAround(
        "<prop.list>\n<prop.pair>\n<key>k</key>\n<true/>\n</prop.pair>\n</prop.list>\n", "5");
    const UTF8String document(newer.begin(), newer.end());
    PropList list;
    ReadPropList(document, list);
    ASSERT_EQ(mErrors.ErrorCount(), 1u);
    EXPECT_TRUE(velmora::testing::IsLibraryError(
        mErrors.LastError(), config::kErrorLevelNonFatal, config::keys::kVersionGreaterThan,
        config::kErrorDomainPropList, config::kErrorVersionGreaterThan));
    EXPECT_EQ(list.GetVersion(), 5);
    bool value = false;
    EXPECT_TRUE(list.GetValue("k"_u8, value));

    mErrors.Clear();
    // Now the manager throws instead of returning, and the version error must reach the caller as
    // it is, without being turned into a parse error on the way.
    mErrors.SetMode(RecordingErrorManager::Mode::kThrow);
    PropList other;
    try {
        ReadPropList(document, other);
        ADD_FAILURE() << "the version error did not leave ReadPropList";
    } catch (const velmora::testing::RecordedErrorException& e) {
        EXPECT_EQ(e.Error().mCode, config::kErrorVersionGreaterThan);
    }
    EXPECT_EQ(mErrors.ErrorCount(), 1u);  // no parse error after it
}

TEST_F(PropListUtilsTest, WritePropListReplacesTheOutput) {
    PropList list;
    list.SetValue("n"_u8, std::int32_t{7});
    // Filled beforehand, so that an appending write would leave the old text in front of the
    // document.
    UTF8String out = "old text"_u8;
    WritePropList(out, list);
    EXPECT_EQ(Narrow(out),
              "<?xml version='1.0'?>\n<prop.map version='4'>\n<prop.list>\n<prop.pair>\n<key>n</key>\n"
              "<int type='signed' size='32'>7</int>\n</prop.pair>\n</prop.list>\n</prop.map>\n");
    EXPECT_EQ(Narrow(out).rfind("<?xml version='1.0'?>\n<prop.map version='4'>\n", 0), 0u);
}

TEST(GeometryInListsTest, RectanglesAndPointsComeBackAsWritten) {
    PropList list;
    // Four different numbers, among them both ends of the 32-bit range, so that swapped fields or
    // a narrower type would show.
    const geom::RectT<std::int32_t> extremes{std::numeric_limits<std::int32_t>::min(), -1, 0,
                                             std::numeric_limits<std::int32_t>::max()};
    WriteRect32("r32"_u8, extremes, list);
    EXPECT_EQ(list.GetPropertyType("r32"_u8), kPropListPropertyType_Int32Array);
    const geom::RectT<std::int32_t> rect = ReadRect32("r32"_u8, list);
    EXPECT_EQ(rect.x, extremes.x);
    EXPECT_EQ(rect.y, extremes.y);
    EXPECT_EQ(rect.width, extremes.width);
    EXPECT_EQ(rect.height, extremes.height);
    EXPECT_NE(velmora::testing::PropMapFragment(list).find("size='32'"), std::string::npos);

    // All these fractions are sums of powers of two and exact in a float, so they can be compared
    // with EXPECT_EQ.
    WriteRectF32("rf"_u8, geom::RectT<float>{1.5f, -2.25f, 3.0f, 4.125f}, &list);
    const geom::RectT<float> rectF = ReadRectF32("rf"_u8, &list);
    EXPECT_EQ(rectF.x, 1.5f);
    EXPECT_EQ(rectF.y, -2.25f);
    EXPECT_EQ(rectF.width, 3.0f);
    EXPECT_EQ(rectF.height, 4.125f);

    WritePointF32("p"_u8, geom::PointT<float>(0.5f, -8.0f), &list);
    const geom::PointT<float> point = ReadPointF32("p"_u8, &list);
    EXPECT_EQ(point.x, 0.5f);
    EXPECT_EQ(point.y, -8.0f);
}

// The readers fill the fields in order and leave zero where the list has no number: 5, 6 gives a
// rectangle of 5, 6, 0, 0.
TEST(GeometryInListsTest, MissingNumbersReadAsZero) {
    PropList list;
    list.SetValue("floats"_u8, std::list<float>{1.0f, 2.0f, 3.0f});
    list.SetValue("short"_u8, std::list<std::int32_t>{5, 6});
    list.SetValue("empty"_u8, std::list<float>{});

    const geom::RectT<std::int32_t> ofFloats = ReadRect32("floats"_u8, list);  // another type
    EXPECT_EQ(ofFloats.x + ofFloats.y + ofFloats.width + ofFloats.height, 0);
    const geom::RectT<std::int32_t> shortRect = ReadRect32("short"_u8, list);
    EXPECT_EQ(shortRect.x, 5);
    EXPECT_EQ(shortRect.y, 6);
    EXPECT_EQ(shortRect.width, 0);
    EXPECT_EQ(shortRect.height, 0);
    // Three numbers reach as far as the width, so only the height is left at zero.
    const geom::RectT<float> partial = ReadRectF32("floats"_u8, &list);
    EXPECT_EQ(partial.width, 3.0f);
    EXPECT_EQ(partial.height, 0.0f);

    // A point takes the first two numbers and ignores the third.
    const geom::PointT<float> firstTwo = ReadPointF32("floats"_u8, &list);
    EXPECT_EQ(firstTwo.x, 1.0f);
    EXPECT_EQ(firstTwo.y, 2.0f);
    // "short" does hold two numbers, but as 32-bit integers; the float reader does not convert
    // them and finds nothing, just as for a missing key.
    for (const char* key : {"missing", "empty", "short"}) {
        SCOPED_TRACE(key);
        const geom::PointT<float> zero =
            ReadPointF32(UTF8String(key, key + std::char_traits<char>::length(key)), &list);
        EXPECT_EQ(zero.x, 0.0f);
        EXPECT_EQ(zero.y, 0.0f);
    }
}

TEST(GeometryInListsTest, ANullListBreaksTheInputContractAndChangesNothing) {
    // These tests have no fixture, so the recorder is made here, before the calls whose errors it
    // must receive.
    RecordingErrorManager errors;
    // Switched off just around the four calls and on again before the checks, so that the setting
    // does not carry over to later tests.
    debug::DisableContractDialog();
    WriteRectF32("r"_u8, geom::RectT<float>{1, 2, 3, 4}, nullptr);
    WritePointF32("p"_u8, geom::PointT<float>(1, 2), nullptr);
    const geom::RectT<float> rect = ReadRectF32("r"_u8, nullptr);
    const geom::PointT<float> point = ReadPointF32("p"_u8, nullptr);
    debug::EnableContractDialog();
    EXPECT_EQ(rect.x + rect.y + rect.width + rect.height, 0.0f);
    EXPECT_EQ(point.x + point.y, 0.0f);
    // One error for each of the two writes and two reads. They are of the fatal level, yet the
    // recorder returns, so the calls go on past the broken contract and the reads have to give
    // zeros.
    ExpectOnly(errors, 4, config::kErrorLevelFatal, config::keys::kInputContractViolation,
               config::kErrorDomainUtility, config::kErrorInputContractViolation);
}

}  // namespace
}  // namespace velmora::proplist::utils
