// Loading, writing and saving prop.map documents, and rectangles and points as number lists.
#include "velmora/proplist/PropListUtils.h"

#include "velmora/config/ErrorKeys.h"
#include "velmora/config/Errors.h"
#include "velmora/filesupport/BufferedByteStream.h"
#include "velmora/proplist/PropListXMLHandler.h"
#include "velmora/utility/FileUtils.h"
#include "velmora/utility/UTFConversion.h"
#include "velmora/xml/DocParser.h"
#include "velmora/xml/XMLUtils.h"

#include "debug/src/ContractViolation.h"
#include "filesupport/src/LongBlocks.h"
#include "filesupport/src/WholeFileSave.h"
#include "proplist/src/PropMapText.h"
#include "xml/src/ParseFailure.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace velmora::proplist::utils {
namespace {

// The buffered stream in front of the file: one write for documents up to this size.
constexpr std::uint32_t kSaveBufferSize = 32768;
constexpr std::uint32_t kSaveAlignment = 4096;

// The keys hold no placeholder for them, so hosts that show only the text see it unchanged.
void RaisePropListError(const char* inKey, long inCode, const config::ReplacementValue& inSource,
                        const config::ReplacementValue& inReason = config::ReplacementValue()) {
    config::ThrowError(config::kErrorLevelNonFatal, inKey, config::kErrorDomainPropList, inCode, true,
                       inSource, inReason);
}

// Parses with a reader for ioList; the parser, and the reader it owns, go on every path. inSource
// names the file for the errors, or is none for a document in memory.
template <class Parse>
void Load(PropList& ioList, const config::ReplacementValue& inSource, Parse&& inParse) {
    std::unique_ptr<xml::AbstractParseHandler> handler = std::make_unique<PropListXMLHandler>(ioList);
    const std::unique_ptr<xml::AbstractDocParser> parser = xml::GetParser(handler);
    if (!parser) {
        RaisePropListError(config::keys::kMissingParserFactory, config::kErrorMissingParserFactory, inSource);
        return;
    }
    xml::impl::ClearParseFailure();
    if (inParse(*parser) == xml::kXMLParseStatus_Success) return;
    const std::string& reason = xml::impl::LastParseFailure();
    RaisePropListError(config::keys::kParsingPropertiesList, config::kErrorParsingPropertiesList, inSource,
                       reason.empty() ? config::ReplacementValue()
                                      : config::ReplacementValue(utility::AsciiToUTF16(reason.c_str())));
}

// A null list is a broken input contract; when the error manager returns there is no list to use.
bool ListGiven(const PropList* inList, long inLine) {
    if (inList != nullptr) return true;
    debug::impl::ReportInputContractViolation("inList != nullptr", "proplist/src/PropListUtils.cpp", inLine);
    return false;
}

// The first N values of the list of T under inKey; zeros for what it lacks, all zeros when the
// key holds no such list.
template <class T, std::size_t N>
std::array<T, N> LeadingValues(const PropList& inList, const UTF8String& inKey) {
    std::array<T, N> values{};
    std::list<T> stored;
    if (inList.GetValue(inKey, stored))
        std::copy_n(stored.begin(), std::min(N, stored.size()), values.begin());
    return values;
}

template <class T>
geom::RectT<T> RectFrom(const std::array<T, 4>& inValues) {
    return geom::RectT<T>{inValues[0], inValues[1], inValues[2], inValues[3]};
}

}  // namespace

void LoadPropList(const UTF16String& inPathOrURL, PropList& ioList) {
    Load(ioList, config::ReplacementValue(inPathOrURL),
         [&](xml::AbstractDocParser& ioParser) { return ioParser.ParseDocument(inPathOrURL); });
}

void ReadPropList(const UTF8String& inDocument, PropList& ioList) {
    Load(ioList, config::ReplacementValue(),
         [&](xml::AbstractDocParser& ioParser) { return ioParser.ParseBuffer(inDocument); });
}

void WritePropList(UTF8String& outDocument, const PropList& inList) {
    using namespace velmora::literals;
    const std::string_view declaration = xml::kXMLDeclaration;
    UTF8String document(declaration.begin(), declaration.end());
    document += "<prop.map version='"_u8;
    impl::AppendNumber(static_cast<unsigned long long>(inList.GetVersion()), document);
    document += "'>\n"_u8;
    inList.OutputAsXMLFragment(document);
    document += "</prop.map>\n"_u8;
    outDocument = std::move(document);
}

bool SavePropList(const UTF16String& inPath, const PropList& inList) {
    UTF8String document;
    WritePropList(document, inList);
    return utility::FileUtils::SimpleWriteStringToFile(inPath, document);
}

void SavePropList(filesupport::File& ioFile, const PropList& inList) {
    UTF8String document;
    WritePropList(document, inList);
    filesupport::impl::SaveWholeFile(ioFile, [&](filesupport::OByteStream& ioOut) {
        filesupport::OBufferedByteStream buffered(ioOut, kSaveBufferSize, kSaveAlignment);
        filesupport::impl::WriteLongBlock(buffered, document.data(), document.size());
        // The destructor would write a short document too, but it cannot report a failure.
        buffered.Flush();
    });
}

void WriteRectF32(const UTF8String& inKey, const geom::RectT<float>& inRect, PropList* ioList) {
    if (!ListGiven(ioList, __LINE__)) return;
    ioList->SetValue(inKey, std::list<float>{inRect.x, inRect.y, inRect.width, inRect.height});
}

void WriteRect32(const UTF8String& inKey, const geom::RectT<std::int32_t>& inRect, PropList& ioList) {
    ioList.SetValue(inKey, std::list<std::int32_t>{inRect.x, inRect.y, inRect.width, inRect.height});
}

geom::RectT<float> ReadRectF32(const UTF8String& inKey, const PropList* inList) {
    if (!ListGiven(inList, __LINE__)) return {};
    return RectFrom(LeadingValues<float, 4>(*inList, inKey));
}

geom::RectT<std::int32_t> ReadRect32(const UTF8String& inKey, const PropList& inList) {
    return RectFrom(LeadingValues<std::int32_t, 4>(inList, inKey));
}

void WritePointF32(const UTF8String& inKey, const geom::PointT<float>& inPoint, PropList* ioList) {
    if (!ListGiven(ioList, __LINE__)) return;
    ioList->SetValue(inKey, std::list<float>{inPoint.x, inPoint.y});
}

geom::PointT<float> ReadPointF32(const UTF8String& inKey, const PropList* inList) {
    if (!ListGiven(inList, __LINE__)) return {0.0f, 0.0f};
    const std::array<float, 2> values = LeadingValues<float, 2>(*inList, inKey);
    return {values[0], values[1]};
}

}  // namespace velmora::proplist::utils
