// The parser front end: handler defaults, the handler hand-over and the factory slot.
#include "velmora/xml/DocParser.h"

#include <utility>

namespace velmora::xml {
namespace {

// Constant-initialised, so it is usable from any static initialiser; its destructor deletes a
// factory still installed when the library is unloaded.
class FactorySlot {
public:
    constexpr FactorySlot() noexcept = default;
    FactorySlot(const FactorySlot&) = delete;
    FactorySlot& operator=(const FactorySlot&) = delete;
    ~FactorySlot() { delete mFactory; }

    DocParserFactory* Get() const noexcept { return mFactory; }

    // Takes ownership of inFactory and deletes the one it replaces; null just empties the slot.
    // Installing the pointer already held must return early, since deleting it would leave the
    // slot pointing at a dead object.
    void Install(DocParserFactory* inFactory) noexcept {
        if (inFactory == mFactory) return;
        // The slot holds the new pointer before the old factory's destructor runs, so Get never
        // returns one that is being destroyed.
        delete std::exchange(mFactory, inFactory);
    }

private:
    DocParserFactory* mFactory = nullptr;
};

constinit FactorySlot S_parserFactoryP;

}  // namespace

AbstractParseHandler::~AbstractParseHandler() = default;
void AbstractParseHandler::StartDocument() {}
void AbstractParseHandler::StartElement(const UTF16String&, const AttributeMap&) {}
void AbstractParseHandler::EndElement(const UTF16String&) {}
void AbstractParseHandler::Characters(const UTF16String&) {}
void AbstractParseHandler::EndDocument() {}

// Empties the caller's pointer. A null handler is accepted here and shows up only when a parse is
// asked for.
AbstractDocParser::AbstractDocParser(std::unique_ptr<AbstractParseHandler>& ioHandler) noexcept
    : mHandler(std::move(ioHandler)) {}

// Copying from an lvalue transfers the handler too, so ioSource is left without one.
AbstractDocParser::AbstractDocParser(AbstractDocParser& ioSource) noexcept : mHandler(std::move(ioSource.mHandler)) {}

AbstractDocParser::AbstractDocParser(AbstractDocParser&& ioSource) noexcept
    : mHandler(std::move(ioSource.mHandler)) {}

AbstractDocParser& AbstractDocParser::operator=(AbstractDocParser& ioSource) noexcept {
    if (this != &ioSource) mHandler = std::move(ioSource.mHandler);
    return *this;
}

AbstractDocParser& AbstractDocParser::operator=(AbstractDocParser&& ioSource) noexcept {
    // A named rvalue reference is an lvalue, so this calls the overload above and does not
    // recurse.
    return *this = ioSource;
}

AbstractDocParser::~AbstractDocParser() = default;

DocParserFactory::~DocParserFactory() = default;

// An empty ioFactory uninstalls the current factory, just as ResetParserFactory does.
void SetParserFactory(std::unique_ptr<DocParserFactory>& ioFactory) { S_parserFactoryP.Install(ioFactory.release()); }

bool Initialized() noexcept { return S_parserFactoryP.Get() != nullptr; }

void ResetParserFactory() noexcept { S_parserFactoryP.Install(nullptr); }

// Without a factory the result is null and ioHandler keeps its handler.
std::unique_ptr<AbstractDocParser> GetParser(std::unique_ptr<AbstractParseHandler>& ioHandler) {
    DocParserFactory* factory = S_parserFactoryP.Get();
    if (factory == nullptr) return nullptr;
    return factory->GetParser(ioHandler);
}

}  // namespace velmora::xml
