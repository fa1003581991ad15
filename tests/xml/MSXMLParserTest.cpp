/*
 * Runs the XML parser against a handler that writes each callback down as text, so a whole parse
 * is compared with one list of strings. The fixture owns that log and its parsers' handlers only
 * refer to it, so the events can still be read after a temporary parser is gone. Parses in one
 * test share the log, which is why loops assign it an empty value before each round. Documents
 * come from memory or from files in a scratch directory, and several tests run both ways and
 * expect the same events.
 */
#include "velmora/xml/MSXMLParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "velmora/debug/TraceManager.h"
#include "velmora/threads/Thread.h"
#include "tests/support/HostileXML.h"
#include "tests/support/RecordingTraceHandler.h"
#include "tests/support/ScratchEnvironment.h"
#include "tests/support/TempDir.h"

namespace velmora::xml {
namespace {

using velmora::testing::WidenAscii;

// ASCII as it is, other units as \uXXXX, for comparisons with literals.
std::string Readable(const UTF16String& inText) {
    std::string result;
    for (unsigned short unit : inText) {
        if (unit < 0x80) {
            result += static_cast<char>(unit);
        } else {
            char buffer[12];
            // Six characters and the NUL fit the buffer. A unit is escaped on its own, so a
            // surrogate pair shows up as two escapes.
            std::snprintf(buffer, sizeof buffer, "\\u%04X", unit);
            result += buffer;
        }
    }
    return result;
}

UTF8String Bytes(const std::string& inText) { return UTF8String(inText.begin(), inText.end()); }

// Logs every event as text; adjacent character runs are merged into one "'...'" entry.
class RecordingHandler : public AbstractParseHandler {
public:
    struct Log {
        std::vector<std::string> mEvents;
        int mCharacterCalls = 0;
        // StartElement throws at an element of this name. Left empty it matches nothing, since an
        // element name has at least one character.
        std::string mThrowAtStartOf;
    };

    explicit RecordingHandler(Log& ioLog) : mLog(ioLog) {}

    void StartDocument() override { mLog.mEvents.push_back("{doc"); }
    void EndDocument() override { mLog.mEvents.push_back("doc}"); }
    void StartElement(const UTF16String& inName, const AttributeMap& inAttributes) override {
        // Thrown before anything is logged, so the element that throws leaves no entry of its own.
        if (Readable(inName) == mLog.mThrowAtStartOf) throw std::runtime_error("from the handler");
        std::string event = "<" + Readable(inName);
        // Attributes appear in the order of the map, not of the document: b='3' a='1' is logged as
        // "a=1 b=3".
        for (const auto& [name, value] : inAttributes) event += " " + Readable(name) + "=" + Readable(value);
        mLog.mEvents.push_back(event + ">");
    }
    void EndElement(const UTF16String& inName) override { mLog.mEvents.push_back("</" + Readable(inName) + ">"); }
    void Characters(const UTF16String& inText) override {
        ++mLog.mCharacterCalls;
        // Other entries begin with "{", "<" or "d", so a leading quote is enough to recognise a
        // text entry that is still growing.
        if (mLog.mEvents.empty() || mLog.mEvents.back().front() != '\'') mLog.mEvents.push_back("''");
        // Inserts before the closing quote: 'on' followed by a run "e" becomes 'one'. Expected
        // events therefore don't depend on where the parser cuts the text.
        mLog.mEvents.back().insert(mLog.mEvents.back().size() - 1, Readable(inText));
    }

private:
    // The log must outlive the handler; the fixture's member does.
    Log& mLog;
};

using Events = std::vector<std::string>;

class MSXMLParserTest : public ::testing::Test {
protected:
    std::unique_ptr<AbstractDocParser> NewParser() {
        std::unique_ptr<AbstractParseHandler> handler = std::make_unique<RecordingHandler>(mLog);
        return MSXMLParserFactory().GetParser(handler);
    }

    XMLParseStatus ParseText(const std::string& inDocument) { return NewParser()->ParseBuffer(Bytes(inDocument)); }

    std::filesystem::path WriteFile(const std::string& inName, const std::string& inContent) {
        const std::filesystem::path path = velmora::testing::ScratchDir() / inName;
        // Binary mode writes the bytes unchanged. The stream is a temporary, so the file is
        // flushed and closed before the path is returned, and writing the same name again replaces
        // the old content.
        std::ofstream(path, std::ios::binary) << inContent;
        return path;
    }

    RecordingHandler::Log mLog;
};

TEST_F(MSXMLParserTest, BufferDeliversEveryEventInOrder) {
    // The line break between the declaration and the root produces no event, while the empty
    // element b produces both a start and an end.
    EXPECT_EQ(ParseText("<?xml version='1.0'?>\n<a x='1'><b/>t</a>"), kXMLParseStatus_Success);
    EXPECT_EQ(mLog.mEvents, (Events{"{doc", "<a x=1>", "<b>", "</b>", "'t'", "</a>", "doc}"}));
}

TEST_F(MSXMLParserTest, DocumentIsReadFromAPathOrAFileURL) {
    // The name holds a space and a bare percent sign, so the URL forms only find the file once %20
    // and %25 are decoded, and the plain path only if it is not treated as a URL.
    const std::filesystem::path path = WriteFile("a b%.xml", "<r>\xC3\xA9</r>");
    const std::string url = "file://" + (velmora::testing::ScratchDir() / "a%20b%25.xml").string();
    for (const std::string& name : {path.string(), url, "FILE://localhost" + path.parent_path().string() + "/a%20b%25.xml"}) {
        SCOPED_TRACE(name);
        mLog = {};
        EXPECT_EQ(NewParser()->ParseDocument(WidenAscii(name)), kXMLParseStatus_Success);
        EXPECT_EQ(mLog.mEvents, (Events{"{doc", "<r>", "'\\u00E9'", "</r>", "doc}"}));
    }
}

TEST_F(MSXMLParserTest, UnreadableSourcesFailWithoutEvents) {
    const std::filesystem::path path = WriteFile("here.xml", "<r/>");
    const std::string missing = (velmora::testing::ScratchDir() / "missing.xml").string();
    // The http and "elsewhere" names carry the path of a file that does exist, so they must fail
    // because of their scheme or host. Even the start of the document may not be reported.
    for (const std::string& name : {missing, "http://localhost" + path.string(), "file://elsewhere" + path.string(),
                                    std::string()}) {
        SCOPED_TRACE(name);
        mLog = {};
        EXPECT_EQ(NewParser()->ParseDocument(WidenAscii(name)), kXMLParseStatus_Failed);
        EXPECT_TRUE(mLog.mEvents.empty());
    }
}

TEST_F(MSXMLParserTest, DocumentEndingEarlyFailsAfterTheEventsBeforeIt) {
    // The text is cut inside b. The run "tw" read so far must still arrive, but no end is made up
    // for b, r or the document.
    const std::string truncated = "<r><a>one</a><b>tw";
    for (bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "file" : "buffer");
        mLog = {};
        const XMLParseStatus status = fromFile ? NewParser()->ParseDocument(WidenAscii(WriteFile("t.xml", truncated).string()))
                                               : ParseText(truncated);
        EXPECT_EQ(status, kXMLParseStatus_Failed);
        EXPECT_EQ(mLog.mEvents, (Events{"{doc", "<r>", "<a>", "'one'", "</a>", "<b>", "'tw'"}));
    }
}

TEST_F(MSXMLParserTest, NotADocumentFails) {
    // In turn: no root element (twice), text outside a root, a mismatched end tag, a control
    // character XML 1.0 forbids, a byte that cannot occur in UTF-8, an undeclared prefix and a
    // second root. Only the status is compared, as events may precede the error.
    for (const char* text : {"", "   ", "just text", "<a></b>", "<a>\x01</a>", "<a>\xFF</a>", "<p:a/>", "<a/><b/>"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseText(text), kXMLParseStatus_Failed);
    }
}

TEST_F(MSXMLParserTest, NamesAreLocalAndTheLaterAttributeWins) {
    // a:x and b:x are distinct attributes because their namespaces differ, yet both shrink to the
    // local name x, where the later value 2 replaces 1. The xmlns declarations are not reported as
    // attributes.
    EXPECT_EQ(ParseText("<r xmlns='urn:d' xmlns:a='u1' xmlns:b='u2' a:x='1' b:x='2' y='3'><a:e/></r>"),
              kXMLParseStatus_Success);
    EXPECT_EQ(mLog.mEvents, (Events{"{doc", "<r x=2 y=3>", "<e>", "</e>", "</r>", "doc}"}));
}

// The attribute map is kept from tag to tag; each tag must still see only its own attributes.
TEST_F(MSXMLParserTest, EachTagGetsItsOwnAttributes) {
    // Neighbouring tags change in different ways: a new value under the same names, another order,
    // another name, no attributes, two names that collapse into one, then growth to three and back
    // to one. A value left over from the tag before would show in the list.
    EXPECT_EQ(ParseText("<r xmlns:p='u1' xmlns:q='u2'><e a='1' b='2'/><e a='1' b='3'/><e b='3' a='1'/><e c='4'/>"
                        "<e/><e c='4'/><e p:x='1' q:x='2'/><e a='1' b='2' c='3'/><e a='1'/></r>"),
              kXMLParseStatus_Success);
    Events starts;
    for (const std::string& event : mLog.mEvents)
        if (event.starts_with("<e")) starts.push_back(event);
    EXPECT_EQ(starts, (Events{"<e a=1 b=2>", "<e a=1 b=3>", "<e a=1 b=3>", "<e c=4>", "<e>", "<e c=4>", "<e x=2>",
                              "<e a=1 b=2 c=3>", "<e a=1>"}));
}

TEST_F(MSXMLParserTest, ReferencesAndCDATAArriveDecoded) {
    // U+1F600 lies beyond 16 bits: 1F600 - 10000 = F600, whose upper ten bits 3D give D83D and
    // lower ten bits 200 give DE00. References and CDATA merge into one text entry; of the two
    // quotes at its end, the first is the decoded &apos;.
    EXPECT_EQ(ParseText("<r a='&lt;&#65;&quot;'>&amp;&#x1F600;<![CDATA[<&>]]>&apos;</r>"), kXMLParseStatus_Success);
    EXPECT_EQ(mLog.mEvents, (Events{"{doc", "<r a=<A\">", "'&\\uD83D\\uDE00<&>''", "</r>", "doc}"}));
}

TEST_F(MSXMLParserTest, LongTextArrivesInSeveralRunsAcrossReadChunks) {
    const std::string text(200000, 'x');
    EXPECT_EQ(NewParser()->ParseDocument(WidenAscii(WriteFile("long.xml", "<r>" + text + "</r>").string())),
              kXMLParseStatus_Success);
    // The five entries are both ends of the document, both tags and the merged text. Asserted, so
    // that index 2 below exists.
    ASSERT_EQ(mLog.mEvents.size(), 5u);
    EXPECT_EQ(mLog.mEvents[2], "'" + text + "'");
    // Merging hides the cuts, so the call count is what shows that the text came in pieces.
    EXPECT_GT(mLog.mCharacterCalls, 1);
}

TEST_F(MSXMLParserTest, ExternalEntitiesAreNeverLoaded) {
    const std::filesystem::path secret = WriteFile("secret.txt", "MARKER");
    const std::filesystem::path dtd = WriteFile("secret.dtd", "<!ENTITY leak 'MARKER'>");
    // Four routes to the outside: a general entity by file URL and by plain path, an external DTD,
    // and a parameter entity inside the internal subset.
    const std::string documents[] = {
        "<!DOCTYPE r [<!ENTITY e SYSTEM 'file://" + secret.string() + "'>]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY e SYSTEM '" + secret.string() + "'>]><r>&e;</r>",
        "<!DOCTYPE r SYSTEM '" + dtd.string() + "'><r>&leak;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM '" + dtd.string() + "'>%p;]><r>&leak;</r>",
    };
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        for (bool fromFile : {false, true}) {
            mLog = {};
            if (fromFile)
                NewParser()->ParseDocument(WidenAscii(WriteFile("xxe.xml", document).string()));
            else
                ParseText(document);
            for (const std::string& event : mLog.mEvents) EXPECT_EQ(event.find("MARKER"), std::string::npos);
            // Seeing the root start proves that the parse got as far as the content, so the absent
            // marker is not just the result of a document refused at its DOCTYPE.
            EXPECT_EQ(mLog.mEvents.at(1), "<r>");
        }
    }
}

TEST_F(MSXMLParserTest, InternalEntitiesAreExpanded) {
    // The character reference is replaced once in the declaration, once more where e is used.
    EXPECT_EQ(ParseText("<!DOCTYPE r [<!ENTITY e 'in&#38;#60;ner'>]><r>&e;</r>"), kXMLParseStatus_Success);
    EXPECT_EQ(mLog.mEvents.at(2), "'in<ner'");
}

TEST_F(MSXMLParserTest, EntityExpansionBombFails) {
    const std::string document = velmora::testing::EntityBomb(10);
    // The log would hold megabytes of "lol": only the outcome matters.
    class Quiet : public AbstractParseHandler {};
    // Quiet overrides nothing and relies on the base class having a body for each callback.
    std::unique_ptr<AbstractParseHandler> handler = std::make_unique<Quiet>();
    EXPECT_EQ(MSXMLParseHandler(handler).ParseBuffer(Bytes(document)), kXMLParseStatus_Failed);
}

TEST_F(MSXMLParserTest, NestingDeeperThanTenThousandElementsFails) {
    class Quiet : public AbstractParseHandler {};
    // The two depths sit on either side of the limit: 10000 is the last accepted, 10001 the first
    // refused.
    for (const int depth : {10000, 10001}) {
        SCOPED_TRACE(depth);
        const std::string document = velmora::testing::NestedElements(depth);
        std::unique_ptr<AbstractParseHandler> handler = std::make_unique<Quiet>();
        EXPECT_EQ(MSXMLParseHandler(handler).ParseBuffer(Bytes(document)),
                  depth <= 10000 ? kXMLParseStatus_Success : kXMLParseStatus_Failed);
    }
}

TEST_F(MSXMLParserTest, HandlerExceptionReachesTheCallerAndStopsTheEvents) {
    for (bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "file" : "buffer");
        mLog = {};
        mLog.mThrowAtStartOf = "a";
        const std::string document = "<r><a/><b/></r>";
        // Held in a variable because the second parse below must use the very object whose first
        // parse was aborted.
        std::unique_ptr<AbstractDocParser> parser = NewParser();
        try {
            if (fromFile)
                parser->ParseDocument(WidenAscii(WriteFile("throw.xml", document).string()));
            else
                parser->ParseBuffer(Bytes(document));
            // Reached only if the parse returns, which would mean the exception was swallowed or
            // turned into a status.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "from the handler");
        }
        // Nothing follows the throw: no b, no end of r and no end of the document.
        EXPECT_EQ(mLog.mEvents, (Events{"{doc", "<r>"}));
        // The parser stays usable.
        mLog.mThrowAtStartOf.clear();
        mLog.mEvents.clear();
        EXPECT_EQ(parser->ParseBuffer(Bytes("<z/>")), kXMLParseStatus_Success);
        EXPECT_EQ(mLog.mEvents, (Events{"{doc", "<z>", "</z>", "doc}"}));
    }
}

TEST_F(MSXMLParserTest, FailedParsesAreTracedWithWhereAndWhy) {
    velmora::testing::RecordingTraceHandler traces;
    // The prefix the expected traces share, starting with the number of the thread that runs the
    // test.
    const std::string line = "<" + std::to_string(threads::GetCurrentThreadID()) + "> <XML> <1> XML parse of ";
    const std::string missing = (velmora::testing::ScratchDir() / "missing.xml").string();

    EXPECT_EQ(ParseText("<a></b>"), kXMLParseStatus_Failed);
    EXPECT_EQ(NewParser()->ParseDocument(WidenAscii(missing)), kXMLParseStatus_Failed);
    EXPECT_EQ(NewParser()->ParseDocument(WidenAscii("http://host/x.xml")), kXMLParseStatus_Failed);
    EXPECT_EQ(ParseText("<r/>"), kXMLParseStatus_Success);
    mLog.mThrowAtStartOf = "r";
    EXPECT_THROW(ParseText("<r/>"), std::runtime_error);
    EXPECT_EQ(traces.Texts(),
              (Events{line + "a document of 7 bytes in memory failed: not well-formed (error 7, mismatched tag) "
                             "at line 1, column 5\r\n",
                      line + "\"" + missing + "\" failed: the file did not open (error 2) at line 0, column 0\r\n",
                      line + "\"http://host/x.xml\" failed: not a local file URL (error 0) at line 0, column 0\r\n"}));

    // Below the category's volume nothing is traced.
    debug::SetTraceVolume(Bytes("XML"), 0);
    // The handler would still throw at r, but this root is a, so the parse fails on its end tag as
    // before.
    EXPECT_EQ(ParseText("<a></b>"), kXMLParseStatus_Failed);
    EXPECT_EQ(traces.Texts().size(), 3u);
}

TEST_F(MSXMLParserTest, ParserWithoutHandlerFails) {
    std::unique_ptr<AbstractParseHandler> handler = std::make_unique<RecordingHandler>(mLog);
    MSXMLParseHandler source(handler);
    // Constructing one parser from another hands the handler over. The source is left without one
    // and fails for buffers and files alike, with no event, while the taker works.
    MSXMLParseHandler taker(source);
    EXPECT_EQ(source.ParseBuffer(Bytes("<r/>")), kXMLParseStatus_Failed);
    EXPECT_EQ(source.ParseDocument(WidenAscii(WriteFile("r.xml", "<r/>").string())), kXMLParseStatus_Failed);
    EXPECT_TRUE(mLog.mEvents.empty());
    EXPECT_EQ(taker.ParseBuffer(Bytes("<r/>")), kXMLParseStatus_Success);
}

}  // namespace
}  // namespace velmora::xml
