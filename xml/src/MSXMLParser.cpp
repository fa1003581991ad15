// The document parser over the platform's SAX reader: events become handler calls, reader
// outcomes become parse statuses, and a handler's exception is rethrown once the reader is gone.
#include "velmora/xml/MSXMLParser.h"

#include <exception>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "velmora/debug/TraceManager.h"
#include "velmora/utility/UTFConversion.h"

#include "debug/src/TraceLine.h"
#include "platform/FileSystem.h"
#include "platform/SaxReader.h"
#include "xml/src/AttributeMapFiller.h"
#include "xml/src/ParseFailure.h"

namespace velmora::xml {
namespace {

// Lives for one parse only, so the attribute map starts empty each time. It holds the handler by
// reference, and the parser that owns the handler must outlive it.
class EventForwarder final : public platform::sax::ContentHandler {
public:
    explicit EventForwarder(AbstractParseHandler& inHandler) noexcept : mHandler(inHandler) {}

    void StartDocument() override { mHandler.StartDocument(); }
    void EndDocument() override { mHandler.EndDocument(); }

    void StartElement(const UTF16String& inLocalName, std::span<const platform::sax::Attribute> inAttributes,
                      bool inSameAttributes) override {
        // The map passed on is the filler's own and is overwritten by later tags, so a handler
        // that needs the attributes after this call has to copy them.
        mHandler.StartElement(inLocalName, mAttributes.Fill(inAttributes, inSameAttributes));
    }

    void EndElement(const UTF16String& inLocalName) override { mHandler.EndElement(inLocalName); }
    void Characters(const UTF16String& inText) override { mHandler.Characters(inText); }

private:
    AbstractParseHandler& mHandler;
    impl::AttributeMapFiller mAttributes;
};

constexpr std::string_view kParseTraceCategory = "XML";
constexpr std::int32_t kParseTraceVolume = 1;

// Null marks an outcome that is not the document's fault, such as success or a handler's
// exception; TraceFailure relies on it to stay silent. A new document failure needs a case here
// and in ReasonOf.
const char* FailureName(platform::sax::Status inStatus) {
    using platform::sax::Status;
    switch (inStatus) {
        case Status::kOpenFailed:
            return "the file did not open";
        case Status::kReadFailed:
            return "the file could not be read";
        case Status::kUnsupportedURL:
            return "not a local file URL";
        case Status::kNotWellFormed:
            return "not well-formed";
        case Status::kLimitExceeded:
            return "nesting or entity expansion beyond the limits";
        default:
            return nullptr;
    }
}

// One per thread, so parses on different threads do not overwrite each other's reason. Each
// recorded parse replaces it, a success with empty text.
thread_local std::string tLastFailure;

// The words of LastParseFailure for a parse that failed on the document itself; empty otherwise.
std::string ReasonOf(const platform::sax::Result& inResult) {
    using platform::sax::Status;
    switch (inResult.mStatus) {
        case Status::kOpenFailed:
        case Status::kReadFailed:
            // The system's own error text says more than the fixed words of FailureName, which
            // still go into the trace line.
            return platform::fs::NativeErrorText(inResult.mNativeError);
        case Status::kNotWellFormed:
        case Status::kLimitExceeded: {
            std::string reason = FailureName(inResult.mStatus);
            if (inResult.mMessage != nullptr) reason += std::string(" (") + inResult.mMessage + ")";
            return reason + " at line " + std::to_string(inResult.mLine) + ", column " +
                   std::to_string(inResult.mColumn);
        }
        case Status::kUnsupportedURL:
            return FailureName(inResult.mStatus);
        default:
            return {};
    }
}

// Kept before anything can throw, so a failed trace cannot lose the reason.
void RecordFailure(const platform::sax::Result& inResult) noexcept {
    try {
        tLastFailure = ReasonOf(inResult);
    } catch (...) {
        // Building the text can run out of memory. An empty reason is then better than one left by
        // an earlier parse, which would be taken for this one.
        tLastFailure.clear();
    }
}

// A parse that failed on the document itself leaves a trace line, since its status alone
// does not say where or why. A handler's exception and a lack of memory report themselves.
// inSource() names what was parsed.
template <class Source>
void TraceFailure(const platform::sax::Result& inResult, const Source& inSource) noexcept {
    const char* const failure = FailureName(inResult.mStatus);
    if (failure == nullptr) return;
    try {
        // Asked before any text is built, so inSource() and its conversions cost nothing while the
        // category is off.
        if (!debug::TraceEnabled(UTF8String(kParseTraceCategory.begin(), kParseTraceCategory.end()), kParseTraceVolume,
                                 true))
            return;
        std::string text = "XML parse of " + inSource() + " failed: " + failure + " (error " +
                           std::to_string(inResult.mNativeError);
        if (inResult.mMessage != nullptr) text += std::string(", ") + inResult.mMessage;
        text += ") at line " + std::to_string(inResult.mLine) + ", column " + std::to_string(inResult.mColumn);
        debug::Trace(debug::impl::FormatTraceLine(kParseTraceCategory, kParseTraceVolume, text).c_str());
    } catch (...) {
        // The parse's own outcome is what the caller gets; a trace that cannot be written is lost.
    }
}

// Must come last in a parse, because it may throw instead of returning. The handler's exception
// reaches the caller with its original type, and lack of memory becomes std::bad_alloc; every
// other failure is reduced to one status, with the details left to LastParseFailure and the trace.
XMLParseStatus StatusOf(const platform::sax::Result& inResult) {
    using platform::sax::Status;
    switch (inResult.mStatus) {
        case Status::kSuccess:
            return kXMLParseStatus_Success;
        case Status::kHandlerFailed:
            std::rethrow_exception(inResult.mException);
        case Status::kOutOfMemory:
            throw std::bad_alloc();
        default:
            return kXMLParseStatus_Failed;
    }
}

}  // namespace

// The reference stays bound to this thread's string, so its text changes with the next parse here;
// copy it to keep it.
const std::string& impl::LastParseFailure() noexcept { return tLastFailure; }

void impl::ClearParseFailure() noexcept { tLastFailure.clear(); }

std::unique_ptr<AbstractDocParser> MSXMLParserFactory::GetParser(std::unique_ptr<AbstractParseHandler>& ioHandler) {
    // The handler moves only once the parser's memory is allocated, so if that allocation throws,
    // ioHandler still owns it.
    return std::make_unique<MSXMLParseHandler>(ioHandler);
}

MSXMLParseHandler::MSXMLParseHandler(std::unique_ptr<AbstractParseHandler>& ioHandler) noexcept
    : AbstractDocParser(ioHandler) {}

XMLParseStatus MSXMLParseHandler::ParseDocument(const UTF16String& inPathOrURL) {
    // The handler is gone once this parser has been copied or moved from; the parse then fails
    // before a reader is built.
    if (!mHandler) return kXMLParseStatus_Failed;
    EventForwarder forwarder(*mHandler);
    // The reader is a temporary destroyed at the end of this statement, so it no longer exists
    // when StatusOf rethrows what the handler threw.
    const platform::sax::Result result = platform::sax::Reader(forwarder).ParseFile(inPathOrURL);
    // Recording precedes StatusOf so that the reason is up to date even when that throws. After a
    // handler's exception it is empty, as the document was not at fault.
    RecordFailure(result);
    TraceFailure(result, [&] {
        // Runs inside TraceFailure's try block, so a path that cannot be converted costs the trace
        // line and not the parse result.
        const UTF8String path = utility::UTF16to8(inPathOrURL);
        return "\"" + std::string(path.begin(), path.end()) + "\"";
    });
    return StatusOf(result);
}

XMLParseStatus MSXMLParseHandler::ParseBuffer(const UTF8String& inDocument) {
    if (!mHandler) return kXMLParseStatus_Failed;
    EventForwarder forwarder(*mHandler);
    const platform::sax::Result result = platform::sax::Reader(forwarder).ParseMemory(inDocument);
    RecordFailure(result);
    // A buffer has no path, so its size identifies it: 2048 bytes give "XML parse of a document of
    // 2048 bytes in memory failed: ...".
    TraceFailure(result, [&] { return "a document of " + std::to_string(inDocument.size()) + " bytes in memory"; });
    return StatusOf(result);
}

}  // namespace velmora::xml
