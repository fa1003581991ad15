// velmora/xml/MSXMLParser.h — the library's own parser: a factory and a document parser over the
// platform's SAX reader.
#pragma once

#include <memory>

#include "velmora/Export.h"
#include "velmora/xml/DocParser.h"

namespace velmora::xml {

/// Makes MSXMLParseHandler parsers. A host installs one with SetParserFactory; no per-thread
/// initialisation is needed, and parsers made by it may run on different threads at once.
class VELMORA_API MSXMLParserFactory : public DocParserFactory {
public:
    std::unique_ptr<AbstractDocParser> GetParser(std::unique_ptr<AbstractParseHandler>& ioHandler) override;
};

/// A document parser over the platform's SAX reader. Element and attribute names reach the
/// handler as local names; of two attributes with one local name the later one wins. No
/// external entity, external DTD subset or URL named by a document is ever loaded, entity
/// expansion is bounded, and nesting deeper than 10,000 elements fails the parse. An exception
/// thrown by the handler stops the parse, no further event is delivered, and the same exception
/// leaves ParseDocument or ParseBuffer once the reader is gone. A parse that fails on the
/// document (it does not open or read, is not a local file URL, is not well-formed, or goes
/// beyond the limits) is traced under the category "XML" at volume 1 (debug/TraceManager.h), with
/// the path, the reader's error number and message, line and column. Allocation failure raises
/// std::bad_alloc.
class VELMORA_API MSXMLParseHandler : public AbstractDocParser {
public:
    /// Takes the handler out of ioHandler, which is left empty.
    explicit MSXMLParseHandler(std::unique_ptr<AbstractParseHandler>& ioHandler) noexcept;

    /// Reads the file at a native path or at a file:// URL (percent-decoded, host empty or
    /// "localhost"); other URLs fail, nothing is fetched from a network. A file that does not
    /// open gets no event.
    XMLParseStatus ParseDocument(const UTF16String& inPathOrURL) override;
    /// Reads the document's bytes; an empty buffer is not a document.
    XMLParseStatus ParseBuffer(const UTF8String& inDocument) override;
};

}  // namespace velmora::xml
