// velmora/proplist/PropListXMLHandler.h — the prop.map reader: parse events into a PropList.
#pragma once

#include <list>
#include <vector>

#include "velmora/Export.h"
#include "velmora/UTFString.h"
#include "velmora/proplist/PropList.h"
#include "velmora/xml/DocParser.h"

namespace velmora::proplist {

/// Fills a target PropList from the events of one prop.map document. Values are merged: keys
/// the document names are replaced, all others kept, and nested lists under keys the target
/// already holds are merged into. Numbers are read in the classic locale, into the exact width
/// of their type (beyond it they clamp to its limit); text that is no number reads as 0. A
/// document of a version above PropList::GetCurrentVersion raises kErrorVersionGreaterThan
/// (domain 104) through ThrowError once; if the error manager returns, the rest is read and the
/// target takes the newer version, and if it throws, the exception ends the parse. Unknown
/// elements, and values outside any prop.list, are passed over. One handler reads one document
/// on one thread; the target must not be used elsewhere meanwhile.
class VELMORA_API PropListXMLHandler : public xml::AbstractParseHandler {
public:
    /// The target must outlive the handler; it is not owned.
    explicit PropListXMLHandler(PropList& ioTarget);

    void StartElement(const UTF16String& inName, const xml::AttributeMap& inAttributes) override;
    void EndElement(const UTF16String& inName) override;
    void Characters(const UTF16String& inText) override;

private:
    enum class Collecting { kNothing, kKey, kValue };

    void CommitScalar();
    void CommitArray();
    void ClearPair();

    PropList* mTarget;
    UTF16String mKeyText;
    UTF16String mValueText;
    std::vector<PropList*> mOpenLists;  // innermost last
    PropList* mCurrentList = nullptr;
    Collecting mCollecting = Collecting::kNothing;
    int mValueCode = 0;
    bool mInArray = false;
    std::list<UTF16String> mElementTexts;
    bool mInArrayType = false;
    int mArrayTypeCode = 0;
    bool mArrayTypeKnown = false;
};

}  // namespace velmora::proplist
