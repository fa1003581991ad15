// platform/SaxReader.h — a namespace-aware SAX reader of XML 1.0 documents with UTF-16 events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>

#include "velmora/UTFString.h"

namespace velmora::platform::sax {

/// Deepest element nesting a document may have; one more level is refused with kLimitExceeded,
/// so a hostile document cannot make the code that later walks its tree exhaust the stack.
inline constexpr std::size_t kMaxElementDepth = 10000;

/// One attribute of a start tag: its local name (any namespace prefix removed) and its value
/// with every reference replaced and white space normalised as XML 1.0 prescribes.
struct Attribute {
    UTF16String mLocalName;
    UTF16String mValue;
};

/// Receives the events of one parse, synchronously, on the parsing thread. The strings passed
/// are valid only during the call. A callback may throw: the reader stops at once, delivers no
/// further event and hands the exception back in Result::mException.
class ContentHandler {
public:
    /// Before the first byte of the document is read.
    virtual void StartDocument() = 0;
    /// After the whole document was read and found well-formed; never after a failure.
    virtual void EndDocument() = 0;
    /// A start tag (or an empty-element tag) with its local name and attributes in document
    /// order; namespace declarations (xmlns, xmlns:p) are not among them. inSameAttributes may
    /// be true only when there are attributes and they are, in order, the names and values of
    /// the last start tag that had any, so that what the handler made of those still holds.
    virtual void StartElement(const UTF16String& inLocalName, std::span<const Attribute> inAttributes,
                              bool inSameAttributes) = 0;
    /// The end of the element with this local name.
    virtual void EndElement(const UTF16String& inLocalName) = 0;
    /// A run of character data, references and CDATA sections decoded. One text node may arrive
    /// in several runs; white space between elements arrives too.
    virtual void Characters(const UTF16String& inText) = 0;

protected:
    ~ContentHandler() = default;
};

/// What became of a parse.
enum class Status : int {
    kSuccess = 0,
    kOpenFailed,      ///< the file did not open (mNativeError: errno)
    kReadFailed,      ///< reading the file failed (mNativeError: errno)
    kUnsupportedURL,  ///< a URL other than a local file:// URL; nothing is fetched from a network
    kNotWellFormed,   ///< the document is not well-formed XML (mNativeError: the expat error code)
    kLimitExceeded,   ///< nesting beyond kMaxElementDepth, or entity expansion beyond expat's limits
    kOutOfMemory,     ///< the parser could not obtain memory
    kHandlerFailed,   ///< a callback threw; mException holds what it threw
};

/// The outcome of a parse, with the detail a trace line needs.
struct Result {
    Status mStatus = Status::kSuccess;
    /// errno for kOpenFailed and kReadFailed, the expat error code for parse errors, else 0.
    int mNativeError = 0;
    /// A static English description of a parse error (expat's), or null.
    const char* mMessage = nullptr;
    /// Where a parse error was found (1-based line, 0-based column); 0 when not parsing.
    std::uint64_t mLine = 0;
    std::uint64_t mColumn = 0;
    /// With kHandlerFailed, the exception a callback threw; rethrow it once the call returned.
    std::exception_ptr mException;
};

/// Parses documents into one content handler. No external entity, external DTD subset or URL
/// named by a document is ever loaded; entity expansion is bounded by expat's amplification
/// limits. Each parse creates and frees its own expat parser, so different Readers may parse on
/// different threads at once; one Reader is used by one thread at a time.
class Reader {
public:
    /// The handler must outlive every parse of this reader.
    explicit Reader(ContentHandler& inHandler) noexcept : mHandler(inHandler) {}

    /// Reads and parses the file at a native path or at a file:// URL (percent-decoded; the
    /// host part empty or "localhost"). Any other URL gives kUnsupportedURL. StartDocument is
    /// sent only once the file has opened, so a missing file gets no callback. Never throws.
    Result ParseFile(const UTF16String& inPathOrURL) noexcept;

    /// Parses a document held in memory (its bytes; UTF-8 unless it declares or marks another
    /// encoding that expat knows). An empty document is not well-formed. Never throws.
    Result ParseMemory(std::span<const unsigned char> inDocument) noexcept;

private:
    ContentHandler& mHandler;
};

namespace testing {

/// How the last ParseFile on this thread handed its file to the parser: the parse calls it made
/// and the most bytes one call handed over. Only tests read it.
struct FileFeed {
    std::uint64_t mParseCalls = 0;
    std::size_t mLargestPiece = 0;
};
FileFeed LastFileFeed() noexcept;

}  // namespace testing

}  // namespace velmora::platform::sax
