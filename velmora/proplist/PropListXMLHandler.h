// velmora/proplist/PropListXMLHandler.h — the prop.map reader: parse events into a PropList.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <tuple>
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

    void ReadVersion(const xml::AttributeMap& inAttributes);
    void OpenList();
    void EndValue();
    void CommitScalar();
    void CommitArray();
    void ClearPair();

    PropList* mTarget;
    UTF16String mKeyText;
    UTF16String mValueText;
    UTF8String mKeyBytes;    // the UTF-8 form of the key text, where it is needed
    UTF8String mValueBytes;  // the UTF-8 form of a string value
    std::vector<PropList*> mOpenLists;  // innermost last
    PropList* mCurrentList = nullptr;
    Collecting mCollecting = Collecting::kNothing;
    int mValueCode = 0;
    bool mInArray = false;
    // The first mElementCount texts are the array's; the others keep their storage for the next.
    std::vector<UTF16String> mElementTexts;
    std::size_t mElementCount = 0;
    // The lists handed to SetValue, one per element type, kept with their nodes.
    std::tuple<std::list<UTF16String>, std::list<UTF8String>, std::list<bool>, std::list<unsigned short>,
               std::list<std::uint32_t>, std::list<std::int32_t>, std::list<float>, std::list<double>,
               std::list<unsigned long long>, std::list<long long>>
        mArrayValues;
    bool mInArrayType = false;
    int mArrayTypeCode = 0;
    bool mArrayTypeKnown = false;
};

}  // namespace velmora::proplist
