// The attribute map kept from tag to tag: values changed in place, or nodes reused.
#include "xml/src/AttributeMapFiller.h"

#include <utility>

namespace velmora::xml::impl {

// A tag with the names of the last tag that had attributes, each once, changes only values. Each
// attribute is first looked for where its name was found the last time.
bool AttributeMapFiller::TakeValues(std::span<const platform::sax::Attribute> inAttributes) {
    const std::size_t count = inAttributes.size();
    if (count != mAttributes.size() || count > kRemembered) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const UTF16String& name = inAttributes[i].mLocalName;
        if (i >= mFoundCount || mFound[i]->first != name) {
            mFoundCount = i;
            mFound[i] = mAttributes.find(name);
            if (mFound[i] == mAttributes.end()) return false;
        }
        for (std::size_t j = 0; j < i; ++j)
            if (mFound[j] == mFound[i]) return false;
    }
    mFoundCount = count;
    for (std::size_t i = 0; i < count; ++i)
        if (mFound[i]->second != inAttributes[i].mValue) mFound[i]->second = inAttributes[i].mValue;
    return true;
}

void AttributeMapFiller::Refill(std::span<const platform::sax::Attribute> inAttributes) {
    mFoundCount = 0;
    while (!mAttributes.empty()) mSpareNodes.push_back(mAttributes.extract(mAttributes.begin()));
    for (const platform::sax::Attribute& attribute : inAttributes) {
        if (mSpareNodes.empty()) {
            mAttributes.insert_or_assign(attribute.mLocalName, attribute.mValue);
            continue;
        }
        AttributeMap::node_type& node = mSpareNodes.back();
        node.key() = attribute.mLocalName;
        node.mapped() = attribute.mValue;
        auto inserted = mAttributes.insert(std::move(node));
        if (inserted.inserted) {
            mSpareNodes.pop_back();
        } else {
            inserted.position->second = inserted.node.mapped();
            node = std::move(inserted.node);
        }
    }
}

}  // namespace velmora::xml::impl
