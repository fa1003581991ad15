// Fuzzes the prop.map reader over the library's parser: any input reads without a fault, what
// was read writes a document that reads back to the same list, and the entity decoding undoes
// the encoding of the raw bytes.
#include "velmora/config/Errors.h"
#include "velmora/proplist/PropList.h"
#include "velmora/proplist/PropListUtils.h"
#include "velmora/proplist/PropListXMLHandler.h"
#include "velmora/xml/MSXMLParser.h"
#include "velmora/xml/XMLUtils.h"

#include "fuzz/FuzzCheck.h"
#include "platform/SaxReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace {

using velmora::UTF8String;
using velmora::fuzz::Check;
using velmora::proplist::PropList;

// Lets a version newer than 4 through, so that the rest of the document is read as well.
class ReturningErrorManager : public velmora::config::ErrorManager {
public:
    void HandleError(velmora::config::ErrorLevel, const char*, unsigned long, long, bool,
                     const velmora::config::ReplacementValue&, const velmora::config::ReplacementValue&,
                     const velmora::config::ReplacementValue&, const velmora::config::ReplacementValue&) const override {}
};

velmora::xml::XMLParseStatus Read(const UTF8String& inDocument, PropList& ioList) {
    std::unique_ptr<velmora::xml::AbstractParseHandler> handler =
        std::make_unique<velmora::proplist::PropListXMLHandler>(ioList);
    return velmora::xml::MSXMLParseHandler(handler).ParseBuffer(inDocument);
}

UTF8String Write(const PropList& inList) {
    UTF8String document;
    velmora::proplist::utils::WritePropList(document, inList);
    return document;
}

// How many lists deep the tree goes, walked from the heap.
std::size_t Depth(const PropList& inList) {
    std::size_t deepest = 0;
    std::vector<std::pair<const PropList*, std::size_t>> pending{{&inList, 1}};
    while (!pending.empty()) {
        const auto [list, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        std::list<UTF8String> names;
        list->GetPropertyNames(names);
        for (const UTF8String& name : names)
            if (const PropList* nested = list->GetSubList(name)) pending.emplace_back(nested, depth + 1);
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    if (inSize > velmora::fuzz::kMaxInput) return 0;
    static ReturningErrorManager manager;
    velmora::config::ErrorManager::Set(&manager);

    const UTF8String input(inData, inData + inSize);
    UTF8String encoded;
    UTF8String decoded;
    velmora::xml::utils::EncodeReservedCharacters(input, encoded);
    velmora::xml::utils::DecodeReservedCharacters(encoded, decoded);
    Check(decoded == input);

    PropList first;
    Read(input, first);
    // Each written list level costs two elements (pair and list) of the reader's nesting limit.
    if (2 * Depth(first) + 1 > velmora::platform::sax::kMaxElementDepth) return 0;
    const UTF8String written = Write(first);
    PropList second;
    Check(Read(written, second) == velmora::xml::kXMLParseStatus_Success);
    Check(Write(second) == written);
    return 0;
}
