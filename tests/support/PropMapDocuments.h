// tests/support/PropMapDocuments.h — prop.map text to a PropList through the library's own parser
// and writer and back, as narrow strings that tests compare with literals.
#pragma once

#include <memory>
#include <string>

#include "velmora/UTFString.h"
#include "velmora/proplist/PropList.h"
#include "velmora/proplist/PropListUtils.h"
#include "velmora/proplist/PropListXMLHandler.h"
#include "velmora/xml/MSXMLParser.h"
#include "velmora/xml/XMLUtils.h"

namespace velmora::testing {

/// Reads the document into ioList (merging) with a PropListXMLHandler on an MSXMLParseHandler.
inline xml::XMLParseStatus ReadPropMap(const std::string& inDocument, proplist::PropList& ioList) {
    std::unique_ptr<xml::AbstractParseHandler> handler = std::make_unique<proplist::PropListXMLHandler>(ioList);
    xml::MSXMLParseHandler parser(handler);
    return parser.ParseBuffer(UTF8String(inDocument.begin(), inDocument.end()));
}

/// The list's fragment.
inline std::string PropMapFragment(const proplist::PropList& inList) {
    UTF8String fragment;
    inList.OutputAsXMLFragment(fragment);
    return std::string(fragment.begin(), fragment.end());
}

/// The whole document of the list, as WritePropList writes it.
inline std::string PropMapDocument(const proplist::PropList& inList) {
    UTF8String document;
    proplist::utils::WritePropList(document, inList);
    return std::string(document.begin(), document.end());
}

/// A document of the given version (empty: no version attribute) around a fragment.
inline std::string PropMapAround(const std::string& inFragment, const std::string& inVersion = "4") {
    const std::string root = inVersion.empty() ? "<prop.map>\n" : "<prop.map version='" + inVersion + "'>\n";
    return std::string(xml::kXMLDeclaration) + root + inFragment + "</prop.map>\n";
}

}  // namespace velmora::testing
