// Reading and writing a 10 MB prop.map document: velmora's parser and reader against raw expat
// (the parser underneath, so the ceiling), libxml2's SAX and pugixml, with the reader also run into
// a list that keeps nothing, which separates its own work from the list's; velmora's writer against
// a hand-written std::string writer of the same bytes. Then a document with one 20 MB token,
// loaded from a file against the same document read from memory.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <libxml/parser.h>
#include <pugixml.hpp>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "velmora/proplist/PropList.h"
#include "velmora/proplist/PropListUtils.h"
#include "velmora/proplist/PropListXMLHandler.h"
#include "velmora/xml/MSXMLParser.h"
#include "velmora/xml/XMLUtils.h"

namespace {

using velmora::UTF16String;
using velmora::UTF8String;
using velmora::proplist::PropList;

// Builds a document of a little over 10 MB, times several parsers reading it and two writers
// producing it, then times loading documents that hold one huge token. Corpus derives everything
// from one vector of Sections: Fill puts them into a PropList, HandWriter turns them into text,
// and the two outputs are compared before anything is timed. Shared builds the Corpus on first use
// and hands it out as const, so the threads of the writer benchmarks can read it together. The
// huge-token benchmarks use their own documents and need the parser factory installed first.
constexpr std::size_t kTargetBytes = 10u << 20;

// One section of the document, kept as plain data for the hand-written writer.
struct Section {
    // The section's key in the outer list. Its zero-padded number makes text order equal index
    // order up to 999999.
    std::string mName;
    bool mEnabled;
    std::int32_t mVolume;
    unsigned long long mFrames;
    double mGain;
    float mPan;
    std::string mTitle;   // ASCII with reserved characters
    std::string mArtist;  // UTF-8, stored as UTF-16 in the list
    std::vector<double> mCurve;
    std::vector<std::int32_t> mMarkers;
};

// Copies the units as they are, without conversion, so the input has to be UTF-8 already.
UTF8String U8(const std::string& inText) { return UTF8String(inText.begin(), inText.end()); }

// Widens each char to one UTF-16 unit; nothing is decoded, so a multi-byte UTF-8 sequence would
// come out as several wrong units.
UTF16String U16(const std::string& inASCII) { return UTF16String(inASCII.begin(), inASCII.end()); }

// Everything follows from the index, so the document is the same in every run. Index 5 gives
// section.000005, not enabled, volume -4965, frames 5000000, gain 1.25, pan 2.5 and a curve
// starting at 0.625.
Section MakeSection(int inIndex) {
    char name[32];
    std::snprintf(name, sizeof name, "section.%06d", inIndex);
    Section s{name, inIndex % 3 == 0, inIndex * 7 - 5000, 1000000ull * static_cast<unsigned>(inIndex),
              (inIndex % 10000) * 0.25, static_cast<float>(inIndex % 200) * 0.5f,
              "Take " + std::to_string(inIndex) + " <mix> & \"master\"", "Artist " + std::to_string(inIndex), {}, {}};
    // Values with at most 6 significant digits, which the hand-written writer can print.
    for (int i = 0; i < 8; ++i) s.mCurve.push_back(((inIndex + i) % 1000) * 0.125);
    // Four consecutive numbers that no other section repeats: index 5 gives 20 to 23.
    for (int i = 0; i < 4; ++i) s.mMarkers.push_back(inIndex * 4 + i);
    return s;
}

void Fill(const Section& inSection, PropList& ioList) {
    // The sub-list is reached through a plain pointer and not deleted here; the outer list keeps
    // it.
    PropList& section = *ioList.NewSubList(U8(inSection.mName));
    // The C++ type of each value selects the SetValue overload and so the element that is written:
    // mVolume becomes a signed 32-bit int, mFrames an unsigned 64-bit one. Changing a field's type
    // changes the list's output, and HandWriter must then change with it.
    section.SetValue(U8("enabled"), inSection.mEnabled);
    section.SetValue(U8("volume"), inSection.mVolume);
    section.SetValue(U8("frames"), inSection.mFrames);
    section.SetValue(U8("gain"), inSection.mGain);
    section.SetValue(U8("pan"), inSection.mPan);
    section.SetValue(U8("title"), U8(inSection.mTitle));
    // Stored as UTF-16 so that it is written as ustring, where the title is written as string.
    section.SetValue(U8("artist"), U16(inSection.mArtist));
    section.SetValue(U8("curve"), std::list<double>(inSection.mCurve.begin(), inSection.mCurve.end()));
    section.SetValue(U8("markers"), std::list<std::int32_t>(inSection.mMarkers.begin(), inSection.mMarkers.end()));
}

// The writer a user would write by hand for this one shape of data.
class HandWriter {
public:
    std::string Write(const std::vector<Section>& inSections) {
        mOut.clear();
        // These lines have to equal the declaration and root tag that Corpus and
        // BM_WriteVelmoraPropList put around the list's own output.
        mOut += "<?xml version='1.0'?>\n<prop.map version='4'>\n<prop.list>\n";
        for (const Section& s : inSections) Add(s);
        mOut += "</prop.list>\n</prop.map>\n";
        // Returning a member would copy the whole document; the move hands over the buffer
        // instead. The clear at the start puts mOut back in a known state if the writer is used
        // again.
        return std::move(mOut);
    }

    // Appends one section; the size so far.
    std::size_t Add(const Section& s) {
        // The pairs follow in alphabetical key order, not in the order Fill sets them, because
        // that is the order in which the list writes them. A new key has to go in at its sorted
        // place.
        Key(s.mName);
        mOut += "<prop.list>\n";
        Key("artist");
        mOut += "<ustring>";
        Escaped(s.mArtist);
        mOut += "</ustring>\n</prop.pair>\n";
        Key("curve");
        // The element type is stated once for the array, and each element still carries its own
        // full tag.
        mOut += "<array>\n<array.type><double/></array.type>\n";
        for (double v : s.mCurve) Number("<double>", v, "</double>\n");
        mOut += "</array>\n</prop.pair>\n";
        Key("enabled");
        mOut += s.mEnabled ? "<true/>\n</prop.pair>\n" : "<false/>\n</prop.pair>\n";
        Key("frames");
        Number("<int type='unsigned' size='64'>", s.mFrames, "</int>\n</prop.pair>\n");
        Key("gain");
        Number("<double>", s.mGain, "</double>\n</prop.pair>\n");
        Key("markers");
        mOut += "<array>\n<array.type><int type='signed' size='32'/></array.type>\n";
        for (std::int32_t v : s.mMarkers) Number("<int type='signed' size='32'>", v, "</int>\n");
        mOut += "</array>\n</prop.pair>\n";
        Key("pan");
        Number("<float>", static_cast<double>(s.mPan), "</float>\n</prop.pair>\n");
        Key("title");
        mOut += "<string>";
        Escaped(s.mTitle);
        mOut += "</string>\n</prop.pair>\n";
        Key("volume");
        Number("<int type='signed' size='32'>", s.mVolume, "</int>\n</prop.pair>\n");
        mOut += "</prop.list>\n</prop.pair>\n";
        // Counts all sections added since the writer was made or cleared, without the document's
        // opening and closing lines unless Write added them.
        return mOut.size();
    }

private:
    // Leaves the pair open: the caller appends the value and then the closing prop.pair tag.
    void Key(const std::string& inKey) {
        mOut += "<prop.pair>\n<key>";
        Escaped(inKey);
        mOut += "</key>\n";
    }

    // The title of section 5 becomes Take 5 &lt;mix&gt; &amp; &quot;master&quot;. Bytes of
    // multi-byte UTF-8 characters are all above 127, so they match no case and pass through
    // unchanged.
    void Escaped(const std::string& inText) {
        for (char c : inText) {
            switch (c) {
                case '"': mOut += "&quot;"; break;
                case '&': mOut += "&amp;"; break;
                case '\'': mOut += "&apos;"; break;
                case '<': mOut += "&lt;"; break;
                case '>': mOut += "&gt;"; break;
                default: mOut += c; break;
            }
        }
    }

    // Floating-point values get at most 6 significant digits without trailing zeros, so 124.875
    // stays whole and 2.0 becomes 2. Integers are written in full.
    template <class T>
    void Number(const char* inStart, T inValue, const char* inEnd) {
        // Enough for the 20 digits of the largest unsigned 64-bit value and for a 6-digit number
        // with sign and exponent.
        char text[32];
        char* end;
        if constexpr (std::is_floating_point_v<T>)
            end = std::to_chars(text, text + sizeof text, inValue, std::chars_format::general, 6).ptr;
        else
            end = std::to_chars(text, text + sizeof text, inValue).ptr;
        mOut += inStart;
        // to_chars writes no NUL, so the text is appended by its end pointer.
        mOut.append(text, end);
        mOut += inEnd;
    }

    std::string mOut;
};

// Everything the benchmarks share, built once.
struct Corpus {
    Corpus() {
        // Used only to measure; its text is thrown away and the document is written afresh below.
        HandWriter sizing;
        int index = 0;
        // The section is added before the size is tested, so the loop ends with the first section
        // that brings the total to 10485760 bytes or more. The overshoot is less than one section,
        // and the outer lines come on top.
        do sections.push_back(MakeSection(index++));
        while (sizing.Add(sections.back()) < kTargetBytes);
        for (const Section& section : sections) Fill(section, list);
        document = HandWriter().Write(sections);
        // The list writes only its own prop.list element, so the declaration and the prop.map
        // element around it are added by hand.
        UTF8String written = U8(velmora::xml::kXMLDeclaration) + U8("<prop.map version='4'>\n");
        list.OutputAsXMLFragment(written);
        written += U8("</prop.map>\n");
        // Both writers must produce the very same bytes, or the comparison means nothing.
        if (std::string(written.begin(), written.end()) != document) {
            std::fprintf(stderr, "the two writers disagree\n");
            std::abort();
        }
        // The same bytes in the type that ParseBuffer takes, converted once here so that no
        // benchmark times the conversion.
        bytes = U8(document);
    }

    std::vector<Section> sections;
    PropList list;
    std::string document;
    UTF8String bytes;
};

// A function-local static is initialized by exactly one thread while others wait. The benchmarks
// call this before their loops, so the building is not timed.
const Corpus& Shared() {
    static const Corpus corpus;
    return corpus;
}

// Credits every reader and writer with the size of the same document, so their rates compare
// directly.
void Throughput(benchmark::State& ioState) {
    ioState.SetBytesProcessed(static_cast<std::int64_t>(ioState.iterations() * Shared().document.size()));
}

// Leaves the callbacks as the base class has them, so a parse costs the velmora parser layer but
// builds nothing.
class NoEvents : public velmora::xml::AbstractParseHandler {};

void BM_ParseVelmoraIntoPropList(benchmark::State& ioState) {
    const Corpus& corpus = Shared();
    for (auto _ : ioState) {
        // On the heap, so that it can be destroyed at a chosen point, while the timer is paused.
        auto list = std::make_unique<PropList>();
        std::unique_ptr<velmora::xml::AbstractParseHandler> handler =
            std::make_unique<velmora::proplist::PropListXMLHandler>(*list);
        velmora::xml::MSXMLParseHandler parser(handler);
        if (parser.ParseBuffer(corpus.bytes) != velmora::xml::kXMLParseStatus_Success) ioState.SkipWithError("parse");
        // Freeing the many nodes is not part of reading, so it is kept out of the measured time.
        ioState.PauseTiming();
        list.reset();
        ioState.ResumeTiming();
    }
    Throughput(ioState);
}

// A list that keeps nothing: a load into it costs the reader's own work without the list's nodes.
class KeepsNothing : public PropList {
public:
    // The overloads below cover the value types that Fill uses. A value type added there needs an
    // override here too, or the base class would handle it and its work would be counted.
    void SetValue(const UTF8String&, const std::list<double>&) override {}
    void SetValue(const UTF8String&, const double&) override {}
    void SetValue(const UTF8String&, const float&) override {}
    void SetValue(const UTF8String&, const std::list<std::int32_t>&) override {}
    void SetValue(const UTF8String&, const std::int32_t&) override {}
    void SetValue(const UTF8String&, const unsigned long long&) override {}
    void SetValue(const UTF8String&, const bool&) override {}
    void SetValue(const UTF8String&, const UTF8String&) override {}
    void SetValue(const UTF8String&, const UTF16String&) override {}
    // Returning itself sends the values of nested sections to the same empty overrides, with no
    // sub-list allocated.
    PropList* NewSubList(const UTF8String&) override { return this; }
};

void BM_ParseVelmoraKeepingNothing(benchmark::State& ioState) {
    const Corpus& corpus = Shared();
    for (auto _ : ioState) {
        // Nothing accumulates in this list, so it can live on the stack and needs no pause for its
        // destruction.
        KeepsNothing list;
        std::unique_ptr<velmora::xml::AbstractParseHandler> handler =
            std::make_unique<velmora::proplist::PropListXMLHandler>(list);
        velmora::xml::MSXMLParseHandler parser(handler);
        if (parser.ParseBuffer(corpus.bytes) != velmora::xml::kXMLParseStatus_Success) ioState.SkipWithError("parse");
    }
    Throughput(ioState);
}

void BM_ParseVelmoraSAX(benchmark::State& ioState) {
    const Corpus& corpus = Shared();
    for (auto _ : ioState) {
        std::unique_ptr<velmora::xml::AbstractParseHandler> handler = std::make_unique<NoEvents>();
        velmora::xml::MSXMLParseHandler parser(handler);
        if (parser.ParseBuffer(corpus.bytes) != velmora::xml::kXMLParseStatus_Success) ioState.SkipWithError("parse");
    }
    Throughput(ioState);
}

void BM_ParseExpat(benchmark::State& ioState) {
    const Corpus& corpus = Shared();
    for (auto _ : ioState) {
        // The NS variant turns on namespace processing, with the newline as separator between
        // namespace and local name.
        XML_Parser parser = XML_ParserCreateNS(nullptr, '\n');
        std::size_t events = 0;
        XML_SetUserData(parser, &events);
        XML_SetElementHandler(
            parser, [](void* inEvents, const XML_Char*, const XML_Char**) { ++*static_cast<std::size_t*>(inEvents); },
            [](void*, const XML_Char*) {});
        // Installed although empty, so that expat also makes the calls for character data. The
        // element count above gives the parse a visible result.
        XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
        // The whole document goes in as one final chunk, so an element left open at its end counts
        // as an error.
        if (XML_Parse(parser, corpus.document.data(), static_cast<int>(corpus.document.size()), XML_TRUE) !=
            XML_STATUS_OK)
            ioState.SkipWithError("parse");
        // Also reached after a failed parse, because SkipWithError only marks the run and returns.
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(events);
    }
    Throughput(ioState);
}

void BM_ParseLibXml2SAX(benchmark::State& ioState) {
    const Corpus& corpus = Shared();
    // Zeroed, so every event without a callback below is dropped and no tree is built.
    xmlSAXHandler sax{};
    // libxml2 calls startElementNs and endElementNs only when this marker is set; without it the
    // element callbacks would stay silent.
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = [](void* inEvents, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int,
                            int, const xmlChar**) { ++*static_cast<std::size_t*>(inEvents); };
    sax.endElementNs = [](void*, const xmlChar*, const xmlChar*, const xmlChar*) {};
    sax.characters = [](void*, const xmlChar*, int) {};
    for (auto _ : ioState) {
        std::size_t events = 0;
        if (xmlSAXUserParseMemory(&sax, &events, corpus.document.data(), static_cast<int>(corpus.document.size())) != 0)
            ioState.SkipWithError("parse");
        benchmark::DoNotOptimize(events);
    }
    Throughput(ioState);
}

void BM_ParsePugixml(benchmark::State& ioState) {
    const Corpus& corpus = Shared();
    for (auto _ : ioState) {
        pugi::xml_document document;
        // Builds a complete tree, unlike the SAX runs. load_buffer works on its own copy, so the
        // shared document stays intact for the next iteration.
        if (!document.load_buffer(corpus.document.data(), corpus.document.size())) ioState.SkipWithError("parse");
        benchmark::DoNotOptimize(document.first_child());
    }
    Throughput(ioState);
}

void BM_WriteVelmoraPropList(benchmark::State& ioState) {
    const Corpus& corpus = Shared();
    for (auto _ : ioState) {
        // Starts from a new string in each iteration, so growing the buffer is part of the cost,
        // as it is for the hand-written writer.
        UTF8String out = U8(velmora::xml::kXMLDeclaration) + U8("<prop.map version='4'>\n");
        corpus.list.OutputAsXMLFragment(out);
        out += U8("</prop.map>\n");
        benchmark::DoNotOptimize(out.data());
    }
    Throughput(ioState);
}

void BM_WriteHandWrittenString(benchmark::State& ioState) {
    const Corpus& corpus = Shared();
    for (auto _ : ioState) {
        // A new writer has no capacity left from an earlier iteration, which keeps the buffer
        // growth comparable.
        HandWriter writer;
        std::string out = writer.Write(corpus.sections);
        benchmark::DoNotOptimize(out.data());
    }
    Throughput(ioState);
}

// One token of 20 MB in an otherwise small document: a comment between two pairs, or an
// attribute value of the root element. Loading it from a file must cost what reading it from
// memory does.
enum HugeTokenKind { kHugeComment = 0, kHugeAttribute = 1 };

std::string HugeTokenDocument(int inToken) {
    const std::string filler(20u << 20, 'x');
    const std::string pair = "<prop.pair>\n<key>a</key>\n<true/>\n</prop.pair>\n";
    // The root tag is left open here so that the attribute can still be added before its closing
    // bracket.
    std::string document = "<?xml version='1.0'?>\n<prop.map version='4'";
    if (inToken == kHugeAttribute) document += " note='" + filler + "'";
    document += ">\n<prop.list>\n" + pair;
    // Placed between the two pairs, so the parser has list content to handle on both sides of the
    // token.
    if (inToken == kHugeComment) document += "<!--" + filler + "-->\n";
    return document + pair + "</prop.list>\n</prop.map>\n";
}

// The document written to a temporary file once, removed at exit.
struct HugeTokenFile {
    explicit HugeTokenFile(int inToken) : mDocument(HugeTokenDocument(inToken)), mBytes(U8(mDocument)) {
        std::string name = (std::filesystem::temp_directory_path() / "proplist_bench_XXXXXX").string();
        // mkstemp replaces the six X characters in place, so name must be writable and afterwards
        // holds the real path.
        const int fd = ::mkstemp(name.data());
        const auto size = static_cast<ssize_t>(mDocument.size());
        // A write that stores fewer bytes than asked also counts as failure, since a truncated
        // document would not parse.
        if (fd < 0 || ::write(fd, mDocument.data(), mDocument.size()) != size) {
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
            std::abort();
        }
        ::close(fd);
        mPath = std::move(name);
    }
    // The instances are function-local statics, so this runs at normal program exit.
    ~HugeTokenFile() { std::remove(mPath.c_str()); }

    // Must stay declared before mBytes, whose initializer reads it; members are initialized in
    // declaration order.
    std::string mDocument;
    UTF8String mBytes;
    std::string mPath;
};

// The first call creates both files, whichever one is asked for. Any value other than kHugeComment
// selects the attribute document.
const HugeTokenFile& HugeTokenFileOf(int inToken) {
    static const HugeTokenFile comment(kHugeComment);
    static const HugeTokenFile attribute(kHugeAttribute);
    return inToken == kHugeComment ? comment : attribute;
}

// LoadPropList and ReadPropList need a parser factory; it stays installed for the whole run.
void InstallParserFactory() {
    // The initializer of a static runs once, so later calls leave the installed factory alone.
    static const bool installed = [] {
        std::unique_ptr<velmora::xml::DocParserFactory> factory =
            std::make_unique<velmora::xml::MSXMLParserFactory>();
        velmora::xml::SetParserFactory(factory);
        return true;
    }();
    (void)installed;
}

// Loads the document of the benchmark's argument into a fresh list at every iteration.
template <class Load>
void LoadEveryIteration(benchmark::State& ioState, const Load& inLoad) {
    // The factory and the files are set up before the loop, so neither is timed.
    InstallParserFactory();
    const HugeTokenFile& file = HugeTokenFileOf(static_cast<int>(ioState.range(0)));
    for (auto _ : ioState) {
        PropList list;
        inLoad(file, list);
        // The callback returns no status, so a list that is still empty is taken as a failed load.
        if (list.IsEmpty()) ioState.SkipWithError("load");
    }
    ioState.SetBytesProcessed(static_cast<std::int64_t>(ioState.iterations() * file.mDocument.size()));
}

void BM_LoadHugeTokenFromFile(benchmark::State& ioState) {
    LoadEveryIteration(ioState, [](const HugeTokenFile& inFile, PropList& ioList) {
        // Opening and reading the file are timed along with the parse.
        velmora::proplist::utils::LoadPropList(U16(inFile.mPath), ioList);
    });
}

void BM_LoadHugeTokenFromMemory(benchmark::State& ioState) {
    LoadEveryIteration(ioState, [](const HugeTokenFile& inFile, PropList& ioList) {
        // Parses the same content from mBytes, so the difference from the file version is what
        // file access adds.
        velmora::proplist::utils::ReadPropList(inFile.mBytes, ioList);
    });
}

BENCHMARK(BM_ParseVelmoraIntoPropList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseVelmoraKeepingNothing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseVelmoraSAX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseExpat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLibXml2SAX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsePugixml)->Unit(benchmark::kMillisecond);
// Alone, and as eight writers at once, which load the machine (cores, caches, the allocator) as a
// busy host would; each thread's time is its own.
BENCHMARK(BM_WriteVelmoraPropList)->Unit(benchmark::kMillisecond)->Threads(1)->Threads(8)->UseRealTime();
// Uses the same thread counts and wall-clock timing as velmora's writer, so the two can be
// compared at one writer and at eight.
BENCHMARK(BM_WriteHandWrittenString)->Unit(benchmark::kMillisecond)->Threads(1)->Threads(8)->UseRealTime();
// Argument 0: the comment, 1: the attribute value.
BENCHMARK(BM_LoadHugeTokenFromFile)->Arg(kHugeComment)->Arg(kHugeAttribute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHugeTokenFromMemory)->Arg(kHugeComment)->Arg(kHugeAttribute)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
