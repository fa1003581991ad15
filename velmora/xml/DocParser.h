// velmora/xml/DocParser.h — the pluggable XML front end: event handler, document parser and the
// process-wide parser factory that the host installs.
#pragma once

#include <map>
#include <memory>

#include "velmora/Export.h"
#include "velmora/UTFString.h"

/// The library parses no XML itself. A host installs one DocParserFactory (for instance an
/// MSXMLParserFactory) with SetParserFactory; code that wants a document read derives an
/// AbstractParseHandler and asks GetParser for a parser bound to it. Ownership is handed over
/// through the caller's std::unique_ptr, which is left empty when the callee takes the object.
namespace velmora::xml {

/// The result of a parse.
enum XMLParseStatus : int {
    kXMLParseStatus_Success = 0,  ///< the whole document was read and every event delivered
    kXMLParseStatus_Failed = 10,  ///< the document did not open, was not readable or not well-formed
};

/// Attributes of a start tag: local name (no prefix) to value, references already replaced.
using AttributeMap = std::map<UTF16String, UTF16String>;

/// Receives the events of a parse on the parsing thread. Every operation does nothing unless
/// overridden; an exception thrown from one ends the parse and leaves ParseDocument or
/// ParseBuffer.
class VELMORA_API AbstractParseHandler {
public:
    AbstractParseHandler() = default;
    virtual ~AbstractParseHandler();
    /// Before the first byte of the document is read.
    virtual void StartDocument();
    /// A start tag: the element's local name and its attributes.
    virtual void StartElement(const UTF16String& inName, const AttributeMap& inAttributes);
    /// An end tag: the element's local name.
    virtual void EndElement(const UTF16String& inName);
    /// A run of character data; one text node may arrive in several calls, and white space
    /// between elements arrives too.
    virtual void Characters(const UTF16String& inText);
    /// After the whole document was read successfully.
    virtual void EndDocument();
};

/// Parses documents into the handler it owns. Copying or assigning moves the handler to the
/// destination and leaves the source without one (a source without a handler fails every
/// parse). One parser is used by one thread at a time.
class VELMORA_API AbstractDocParser {
public:
    /// Deletes the handler.
    virtual ~AbstractDocParser();

    /// Takes the source's handler; the source is left without one.
    AbstractDocParser(AbstractDocParser& ioSource) noexcept;
    AbstractDocParser(AbstractDocParser&& ioSource) noexcept;
    /// Takes the source's handler and deletes the one held before; self-assignment keeps it.
    AbstractDocParser& operator=(AbstractDocParser& ioSource) noexcept;
    AbstractDocParser& operator=(AbstractDocParser&& ioSource) noexcept;

    /// Reads the document at a file path or URL.
    virtual XMLParseStatus ParseDocument(const UTF16String& inPathOrURL) = 0;
    /// Reads a document held in memory (its bytes).
    virtual XMLParseStatus ParseBuffer(const UTF8String& inDocument) = 0;

protected:
    /// Takes the handler out of ioHandler, which is left empty.
    explicit AbstractDocParser(std::unique_ptr<AbstractParseHandler>& ioHandler) noexcept;

    /// Receives the events of every parse; null only after it was handed to another parser.
    std::unique_ptr<AbstractParseHandler> mHandler;
};

/// Makes parsers; installed once per process with SetParserFactory.
class VELMORA_API DocParserFactory {
public:
    DocParserFactory() = default;
    DocParserFactory(const DocParserFactory&) = default;
    DocParserFactory& operator=(const DocParserFactory&) = default;
    virtual ~DocParserFactory();

    /// A new parser that has taken the handler out of ioHandler (left empty).
    virtual std::unique_ptr<AbstractDocParser> GetParser(std::unique_ptr<AbstractParseHandler>& ioHandler) = 0;
};

/// Installs the factory taken out of ioFactory (left empty), deleting the one installed before
/// unless it is the same object. An empty ioFactory uninstalls and deletes the current factory.
/// The library deletes a factory still installed when it is unloaded, so a host whose factory
/// code lives in the host calls ResetParserFactory before that code goes away. The slot takes no
/// lock: install before other threads ask for parsers.
VELMORA_API void SetParserFactory(std::unique_ptr<DocParserFactory>& ioFactory);

/// True while a factory is installed.
VELMORA_API bool Initialized() noexcept;

/// Deletes the installed factory, if any, and leaves the slot empty.
VELMORA_API void ResetParserFactory() noexcept;

/// A parser from the installed factory, bound to the handler taken out of ioHandler. With no
/// factory installed: an empty result, and ioHandler keeps the handler.
VELMORA_API std::unique_ptr<AbstractDocParser> GetParser(std::unique_ptr<AbstractParseHandler>& ioHandler);

}  // namespace velmora::xml
