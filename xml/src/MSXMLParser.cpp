// The document parser over the platform's SAX reader: events become handler calls, reader
// outcomes become parse statuses, and a handler's exception is rethrown once the reader is gone.
#include "velmora/xml/MSXMLParser.h"

#include <exception>
#include <new>
#include <span>

#include "platform/SaxReader.h"
#include "xml/src/AttributeMapFiller.h"

namespace velmora::xml {
namespace {

class EventForwarder final : public platform::sax::ContentHandler {
public:
    explicit EventForwarder(AbstractParseHandler& inHandler) noexcept : mHandler(inHandler) {}

    void StartDocument() override { mHandler.StartDocument(); }
    void EndDocument() override { mHandler.EndDocument(); }

    void StartElement(const UTF16String& inLocalName, std::span<const platform::sax::Attribute> inAttributes,
                      bool inSameAttributes) override {
        mHandler.StartElement(inLocalName, mAttributes.Fill(inAttributes, inSameAttributes));
    }

    void EndElement(const UTF16String& inLocalName) override { mHandler.EndElement(inLocalName); }
    void Characters(const UTF16String& inText) override { mHandler.Characters(inText); }

private:
    AbstractParseHandler& mHandler;
    impl::AttributeMapFiller mAttributes;
};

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

std::unique_ptr<AbstractDocParser> MSXMLParserFactory::GetParser(std::unique_ptr<AbstractParseHandler>& ioHandler) {
    return std::make_unique<MSXMLParseHandler>(ioHandler);
}

MSXMLParseHandler::MSXMLParseHandler(std::unique_ptr<AbstractParseHandler>& ioHandler) noexcept
    : AbstractDocParser(ioHandler) {}

XMLParseStatus MSXMLParseHandler::ParseDocument(const UTF16String& inPathOrURL) {
    if (!mHandler) return kXMLParseStatus_Failed;
    EventForwarder forwarder(*mHandler);
    return StatusOf(platform::sax::Reader(forwarder).ParseFile(inPathOrURL));
}

XMLParseStatus MSXMLParseHandler::ParseBuffer(const UTF8String& inDocument) {
    if (!mHandler) return kXMLParseStatus_Failed;
    EventForwarder forwarder(*mHandler);
    return StatusOf(platform::sax::Reader(forwarder).ParseMemory(inDocument));
}

}  // namespace velmora::xml
