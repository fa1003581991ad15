/*
 * Feeds documents from memory and from files to the SAX reader and checks the events and the
 * Result that come back. Most tests parse into a Recorder, which turns each callback into a short
 * string, and compare the whole list, so a missing, extra or misplaced event fails as well. Tests
 * that need only the status or the feed counts use a handler that does nothing. The file tests
 * write their input to a scratch folder first, and two of them then ask how the file was cut up
 * for expat.
 */
#include "platform/SaxReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/HostileXML.h"
#include "tests/support/ScratchEnvironment.h"
#include "tests/support/UnitStrings.h"

namespace velmora::platform::sax {
namespace {

using velmora::testing::Narrow;

// A name or text as the events show it: long ones by their length.
std::string Shown(const UTF16String& inText) {
    return inText.size() > 64 ? std::to_string(inText.size()) + " units" : Narrow(inText);
}

// The document is "{" and "}", a start is "<name a=v", an end "/name" and a text "'text". Only
// local names are shown, so two attributes whose prefixes differ can look alike.
class Recorder : public ContentHandler {
public:
    void StartDocument() override { Note("{"); }
    void EndDocument() override { Note("}"); }
    void StartElement(const UTF16String& inLocalName, std::span<const Attribute> inAttributes,
                      bool inSameAttributes) override {
        std::string event = "<" + Shown(inLocalName);
        for (const Attribute& a : inAttributes) event += " " + Shown(a.mLocalName) + "=" + Shown(a.mValue);
        // Shown only on request, so the other tests need not expect the mark.
        if (mShowSame && inSameAttributes) event += " (same)";
        Note(event);
    }
    void EndElement(const UTF16String& inLocalName) override { Note("/" + Shown(inLocalName)); }
    void Characters(const UTF16String& inText) override { Note("'" + Shown(inText)); }

    std::string mThrowAt;
    bool mShowSame = false;
    std::vector<std::string> mEvents;

private:
    void Note(const std::string& inEvent) {
        // Throws before recording, so the event that failed is never in mEvents.
        if (inEvent == mThrowAt) throw std::invalid_argument(inEvent);
        mEvents.push_back(inEvent);
    }
};

// For documents with very many events, where recording each would only cost time and memory.
class Quiet : public ContentHandler {
    void StartDocument() override {}
    void EndDocument() override {}
    void StartElement(const UTF16String&, std::span<const Attribute>, bool) override {}
    void EndElement(const UTF16String&) override {}
    void Characters(const UTF16String&) override {}
};

// Each char becomes one unit without decoding, which is right for ASCII paths only.
UTF16String Path(const std::filesystem::path& inPath) {
    const std::string text = inPath.string();
    return UTF16String(text.begin(), text.end());
}

Result ParseText(Recorder& ioRecorder, const std::string& inDocument) {
    return Reader(ioRecorder).ParseMemory(
        std::span(reinterpret_cast<const unsigned char*>(inDocument.data()), inDocument.size()));
}

TEST(SaxReaderTest, FileThatDoesNotOpenGivesErrnoAndNoEvent) {
    Recorder recorder;
    const Result result = Reader(recorder).ParseFile(Path(velmora::testing::ScratchDir() / "absent.xml"));
    EXPECT_EQ(result.mStatus, Status::kOpenFailed);
    EXPECT_EQ(result.mNativeError, ENOENT);
    // Not even "{" comes: the file is opened before the document starts.
    EXPECT_TRUE(recorder.mEvents.empty());
}

TEST(SaxReaderTest, ReadFailureEndsTheParseWithoutEndDocument) {
    Recorder recorder;
    // On Linux a folder opens for reading, and only read(2) fails, with EISDIR. The failure
    // therefore comes after StartDocument, and the "{" stays without its "}".
    const Result result = Reader(recorder).ParseFile(Path(velmora::testing::ScratchDir()));
    EXPECT_EQ(result.mStatus, Status::kReadFailed);
    EXPECT_EQ(result.mNativeError, EISDIR);
    EXPECT_EQ(recorder.mEvents, std::vector<std::string>{"{"});
}

// A name that cannot mean a local file is refused as a URL. A name with a zero in it, escaped or
// plain, passes that check and fails as an open instead, since no file name can hold a zero.
TEST(SaxReaderTest, NamesThatAreNotLocalFilesAreRefused) {
    struct Case {
        const char* mName;
        std::string mText;
        Status mStatus;
    };
    const Case cases[] = {
        {"OtherScheme", "https://example.com/a.xml", Status::kUnsupportedURL},
        {"RemoteHost", "file://server/share/a.xml", Status::kUnsupportedURL},
        {"NoPath", "file://localhost", Status::kUnsupportedURL},
        {"BadEscape", "file:///tmp/%zz", Status::kUnsupportedURL},
        {"EscapedNul", "file:///tmp/a%00b", Status::kOpenFailed},
        {"Nul", std::string("/tmp/a\0b", 8), Status::kOpenFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        Recorder recorder;
        const Result result = Reader(recorder).ParseFile(UTF16String(c.mText.begin(), c.mText.end()));
        EXPECT_EQ(result.mStatus, c.mStatus);
        EXPECT_TRUE(recorder.mEvents.empty());
    }
}

TEST(SaxReaderTest, EscapedUnitsNameRawFileNameBytes) {
    const std::filesystem::path file = velmora::testing::ScratchDir() / std::string("raw\xFF.xml");
    std::ofstream(file) << "<r/>";
    UTF16String name = Path(velmora::testing::ScratchDir()) + UTF16String{'/', 'r', 'a', 'w', 0xDCFF, '.', 'x', 'm', 'l'};
    Recorder recorder;
    EXPECT_EQ(Reader(recorder).ParseFile(name).mStatus, Status::kSuccess);
    // The fifth unit from the end is the 0xDCFF before ".xml". Only units that stand for a raw
    // byte may lead back to the file just written.
    name[name.size() - 5] = 0xDBFF;  // a lone high surrogate names another file
    EXPECT_EQ(Reader(recorder).ParseFile(name).mStatus, Status::kOpenFailed);
}

TEST(SaxReaderTest, AttributesKeepDocumentOrderWithoutNamespaceDeclarations) {
    Recorder recorder;
    // Both declarations vanish and the prefixes are cut off, so b:x and a:x both show as x, in the
    // order written and not sorted.
    EXPECT_EQ(ParseText(recorder, "<r xmlns:a='u1' xmlns:b='u2' b:x='2' a:x='1' y=' v '/>").mStatus, Status::kSuccess);
    EXPECT_EQ(recorder.mEvents, (std::vector<std::string>{"{", "<r x=2 x=1 y= v ", "/r", "}"}));
}

// Names, values and texts are decoded into storage kept from event to event: nothing of an
// earlier one, longer or not ASCII, may show through. "\xC3\x83\xC2\xA9" holds the units whose
// low bytes are the UTF-8 bytes of the one unit U+00E9 that follows.
TEST(SaxReaderTest, EventsShowNothingOfTheOnesBefore) {
    Recorder recorder;
    const std::string document =
        "<r xmlns:n='u'><abc v='\xC3\x83\xC2\xA9'>long text</abc><ab v='\xC3\xA9'>t</ab>"
        "<n:ab v='x'>\xC3\xA9t</n:ab><abcd v=''/>x<ab v='x' w='y'/><ab v='x'/></r>";
    EXPECT_EQ(ParseText(recorder, document).mStatus, Status::kSuccess);
    // A unit below 0x100 shows as one byte here, so the value of two units, \xC3\xA9, stays
    // distinct from the single U+00E9, \xE9. Names and texts go from longer to shorter, abc to ab
    // and "long text" to "t", so leftovers would show at the end.
    EXPECT_EQ(recorder.mEvents,
              (std::vector<std::string>{"{", "<r", "<abc v=\xC3\xA9", "'long text", "/abc", "<ab v=\xE9", "'t",
                                        "/ab", "<ab v=x", "'\xE9t", "/ab", "<abcd v=", "/abcd", "'x",
                                        "<ab v=x w=y", "/ab", "<ab v=x", "/ab", "/r", "}"}));
}

// Names, values, order and count must all agree. An element without attributes is not marked and
// does not reset the comparison: b=3 a=1 after the bare e is the same as the list before it. A
// list that is only the beginning of the other, as a=1 is of a=1 b=3, does not count.
TEST(SaxReaderTest, OnlyAttributesThatRepeatTheLastOnesAreMarkedTheSame) {
    Recorder recorder;
    recorder.mShowSame = true;
    const std::string document =
        "<r><e a='1' b='2'/><e a='1' b='2'/><e a='1' b='3'/><e b='3' a='1'/><e/><e b='3' a='1'/>"
        "<e a='1'/><e a='1'/><e a='1' b='3'/></r>";
    EXPECT_EQ(ParseText(recorder, document).mStatus, Status::kSuccess);
    std::vector<std::string> starts;
    for (const std::string& event : recorder.mEvents)
        if (event[0] == '<') starts.push_back(event);
    EXPECT_EQ(starts, (std::vector<std::string>{"<r", "<e a=1 b=2", "<e a=1 b=2 (same)", "<e a=1 b=3", "<e b=3 a=1",
                                                "<e", "<e b=3 a=1 (same)", "<e a=1", "<e a=1 (same)",
                                                "<e a=1 b=3"}));
}

TEST(SaxReaderTest, ParseErrorCarriesExpatsDetail) {
    Recorder recorder;
    const Result result = ParseText(recorder, "<r>\n  <a></b>\n</r>");
    EXPECT_EQ(result.mStatus, Status::kNotWellFormed);
    EXPECT_NE(result.mNativeError, 0);
    ASSERT_NE(result.mMessage, nullptr);
    EXPECT_NE(std::string(result.mMessage), "");
    // Lines count from 1 and columns from 0. In "  <a></b>" the end tag starts at 5 and its name,
    // where the mismatch is found, at 7.
    EXPECT_EQ(result.mLine, 2u);
    EXPECT_EQ(result.mColumn, 7u);
}

TEST(SaxReaderTest, LimitsAreReportedAsSuch) {
    // One level more than allowed. The document may be well-formed, so the status has to name the
    // limit and not a syntax error.
    const std::string deep = velmora::testing::NestedElements(kMaxElementDepth + 1, "a", false);
    const std::string bomb = velmora::testing::EntityBomb(10);
    Quiet quiet;
    for (const std::string* document : {&deep, &bomb}) {
        const Result result = Reader(quiet).ParseMemory(
            std::span(reinterpret_cast<const unsigned char*>(document->data()), document->size()));
        EXPECT_EQ(result.mStatus, Status::kLimitExceeded);
    }
}

// Replaces the file of an earlier case with the same name, so each document must be parsed before
// the next is written.
UTF16String WrittenFile(const char* inName, const std::string& inDocument) {
    const std::filesystem::path file = velmora::testing::ScratchDir() / inName;
    std::ofstream(file, std::ios::binary) << inDocument;
    return Path(file);
}

constexpr std::size_t kPiece = 64 * 1024;

// Expat scans an unfinished token again at every parse call. Handed the file in pieces of one
// size, a token of n pieces costs n calls and n * n / 2 pieces scanned; pieces that grow with
// the token keep the calls to about the doublings it takes to reach its length, fewer where no
// '>' could end it.
TEST(SaxReaderTest, AHugeTokenInAFileTakesFewParseCalls) {
    constexpr std::size_t kHuge = 8u << 20;  // 128 pieces, 7 doublings
    const std::string filler(kHuge, 'x');
    std::string closers;
    while (closers.size() < kHuge) closers += "a>b ";
    // Shown gives long names and values by their length. The closers grow by 4 characters at a
    // time to exactly kHuge, so this text fits both kinds of filler.
    const std::string units = std::to_string(kHuge) + " units";
    struct Case {
        const char* mName;
        std::string mDocument;
        std::vector<std::string> mEvents;
    };
    const Case cases[] = {
        {"Comment", "<r><a/><!--" + filler + "--><b/></r>", {"{", "<r", "<a", "/a", "<b", "/b", "/r", "}"}},
        {"CommentBeforeTheRoot", "<!--" + filler + "--><r/>", {"{", "<r", "/r", "}"}},
        {"AttributeValue", "<r v='" + filler + "'/>", {"{", "<r v=" + units, "/r", "}"}},
        {"ElementName", "<r><" + filler + "/></r>", {"{", "<r", "<" + units, "/" + units, "/r", "}"}},
        {"ProcessingInstruction", "<r><?pi " + filler + "?></r>", {"{", "<r", "/r", "}"}},
        {"CommentFullOfGreaterThan", "<r><!--" + closers + "--></r>", {"{", "<r", "/r", "}"}},
        {"AttributeValueFullOfGreaterThan", "<r v='" + closers + "'/>", {"{", "<r v=" + units, "/r", "}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        Recorder recorder;
        EXPECT_EQ(Reader(recorder).ParseFile(WrittenFile("huge.xml", c.mDocument)).mStatus, Status::kSuccess);
        EXPECT_EQ(recorder.mEvents, c.mEvents);
        // Describes the parse just made, so it is read before the next case runs.
        const testing::FileFeed feed = testing::LastFileFeed();
        // In pieces of 64 KiB the token alone would take 128 calls. Doubling needs about 7, and
        // the rest of the 20 leaves room for the start and the end of the document.
        EXPECT_LE(feed.mParseCalls, 20u);
        EXPECT_LE(feed.mLargestPiece, c.mDocument.size());
    }
}

// Only an unfinished token makes the pieces grow: expat's buffer stays as small as before.
TEST(SaxReaderTest, AnOrdinaryFileGoesInPiecesOf64KiB) {
    std::string document = "<r>";
    while (document.size() < 32 * kPiece) document += "<a v='1'>text</a><!-- note -->\n";
    document += "</r>";
    Quiet quiet;
    EXPECT_EQ(Reader(quiet).ParseFile(WrittenFile("ordinary.xml", document)).mStatus, Status::kSuccess);
    const testing::FileFeed feed = testing::LastFileFeed();
    // Some pieces end inside a tag or comment, and such short leftovers must not make the next
    // piece larger.
    EXPECT_EQ(feed.mLargestPiece, kPiece);
    // The document is 2097157 bytes long, 32 full pieces and 5 bytes, so 33 calls are expected.
    EXPECT_EQ(feed.mParseCalls, document.size() / kPiece + 1);
}

// The five events cover every kind of callback. Expat is a C library, so an exception must not
// unwind through its frames; it is caught, kept in the Result and can be thrown again by the
// caller.
TEST(SaxReaderTest, CallbackExceptionIsHandedBackAndLaterEventsAreDropped) {
    for (const char* at : {"{", "<a", "/a", "'t", "}"}) {
        SCOPED_TRACE(at);
        Recorder recorder;
        recorder.mThrowAt = at;
        const Result result = ParseText(recorder, "<a>t</a>");
        EXPECT_EQ(result.mStatus, Status::kHandlerFailed);
        ASSERT_TRUE(result.mException);
        EXPECT_THROW(std::rethrow_exception(result.mException), std::invalid_argument);
        // After a failure the document counts as unfinished, so EndDocument must not be reported,
        // whichever callback threw.
        EXPECT_EQ(std::find(recorder.mEvents.begin(), recorder.mEvents.end(), "}"), recorder.mEvents.end());
        EXPECT_EQ(std::find(recorder.mEvents.begin(), recorder.mEvents.end(), at), recorder.mEvents.end());
    }
}

}  // namespace
}  // namespace velmora::platform::sax
