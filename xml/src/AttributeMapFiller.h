// xml/src/AttributeMapFiller.h — the attribute map handed to a handler, kept from tag to tag.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "velmora/xml/DocParser.h"

#include "platform/SaxReader.h"

namespace velmora::xml::impl {

/// Turns the attributes of each start tag into the AttributeMap a handler receives: local name
/// to value, a later attribute of the same local name replacing an earlier one. The map and its
/// nodes are kept from tag to tag, so that attributes cost no allocation once the widest tag was
/// seen. One filler serves one parse on one thread.
class AttributeMapFiller {
public:
    /// The map of inAttributes, valid until the next call. inSameAttributes as the reader says:
    /// the attributes repeat those of the last start tag that had any.
    const AttributeMap& Fill(std::span<const platform::sax::Attribute> inAttributes, bool inSameAttributes) {
        if (inAttributes.empty()) return mNoAttributes;
        if (!inSameAttributes && !TakeValues(inAttributes)) Refill(inAttributes);
        return mAttributes;
    }

private:
    bool TakeValues(std::span<const platform::sax::Attribute> inAttributes);
    void Refill(std::span<const platform::sax::Attribute> inAttributes);

    static constexpr std::size_t kRemembered = 8;

    const AttributeMap mNoAttributes{};
    AttributeMap mAttributes;  // of the last tag that had any
    std::vector<AttributeMap::node_type> mSpareNodes;
    AttributeMap::iterator mFound[kRemembered];  // where each attribute was found; the first mFoundCount are valid
    std::size_t mFoundCount = 0;
};

}  // namespace velmora::xml::impl
