// The value nodes and the prop.map value element each of them writes.
#include "velmora/proplist/PropListNodes.h"

#include <string_view>
#include <type_traits>

#include "proplist/src/PropMapText.h"
#include "xml/src/ReservedEntities.h"

namespace velmora::proplist {
namespace {

// The tags around a number, and the empty element that names the number type of an array.
struct NumberTags {
    // The newline sits in mEnd, so each value ends its own line, while mEmpty carries none because
    // the closing array.type tag follows it directly.
    std::string_view mStart;
    std::string_view mEnd;
    std::string_view mEmpty;
};

// This fallback has empty tags, so a number type without a specialization below would still
// compile but write its digits with no element around them.
template <class T>
constexpr NumberTags kNumberTags{};
// The reader picks the stored type from the type and size attributes together, so both must be
// present and match T; an int lacking either is not read as a value.
template <>
constexpr NumberTags kNumberTags<unsigned short>{"<int type='unsigned' size='16'>", "</int>\n", "<int type='unsigned' size='16'/>"};
template <>
constexpr NumberTags kNumberTags<std::uint32_t>{"<int type='unsigned' size='32'>", "</int>\n", "<int type='unsigned' size='32'/>"};
template <>
constexpr NumberTags kNumberTags<std::int32_t>{"<int type='signed' size='32'>", "</int>\n", "<int type='signed' size='32'/>"};
template <>
constexpr NumberTags kNumberTags<long long>{"<int type='signed' size='64'>", "</int>\n", "<int type='signed' size='64'/>"};
template <>
constexpr NumberTags kNumberTags<unsigned long long>{"<int type='unsigned' size='64'>", "</int>\n", "<int type='unsigned' size='64'/>"};
template <>
constexpr NumberTags kNumberTags<float>{"<float>", "</float>\n", "<float/>"};
template <>
constexpr NumberTags kNumberTags<double>{"<double>", "</double>\n", "<double/>"};

// Integers widen to 64 bits of their own signedness before formatting. A 32-bit -1 therefore stays
// -1; sent through the unsigned branch it would become 18446744073709551615.
template <class T>
void AppendNumberText(T inValue, UTF8String& ioOut) {
    if constexpr (std::is_floating_point_v<T>)
        impl::AppendNumber(inValue, ioOut);
    else if constexpr (std::is_signed_v<T>)
        impl::AppendNumber(static_cast<long long>(inValue), ioOut);
    else
        impl::AppendNumber(static_cast<unsigned long long>(inValue), ioOut);
}

// The empty element that names the element type of an array.
template <class Node>
constexpr std::string_view kArrayTypeElement = kNumberTags<typename Node::ValueType>.mEmpty;
// Texts and booleans have no entry in kNumberTags, so each needs its own specialization here.
template <>
constexpr std::string_view kArrayTypeElement<UnicodeStringPropNode> = "<ustring/>";
template <>
constexpr std::string_view kArrayTypeElement<StringPropNode> = "<string/>";
// Only the type declaration uses this name; the values in the array are written as true or false
// elements.
template <>
constexpr std::string_view kArrayTypeElement<BoolPropNode> = "<bool/>";

}  // namespace

PropNodeBase::~PropNodeBase() = default;

void UnicodeStringPropNode::AppendValueElement(const UTF16String& inValue, UTF8String& ioOut) {
    xml::impl::AppendASCII(ioOut, "<ustring>");
    impl::AppendEscapedText(inValue, ioOut);
    xml::impl::AppendASCII(ioOut, "</ustring>\n");
}

void StringPropNode::AppendValueElement(const UTF8String& inValue, UTF8String& ioOut) {
    xml::impl::AppendASCII(ioOut, "<string>");
    impl::AppendEscapedText(inValue, ioOut);
    xml::impl::AppendASCII(ioOut, "</string>\n");
}

// The element name itself carries the value, so there is no text to escape or collect.
void BoolPropNode::AppendValueElement(bool inValue, UTF8String& ioOut) {
    xml::impl::AppendASCII(ioOut, inValue ? "<true/>\n" : "<false/>\n");
}

template <class T>
void SimpleTypeArrayNode<T>::AppendValueElement(T inValue, UTF8String& ioOut) {
    xml::impl::AppendASCII(ioOut, kNumberTags<T>.mStart);
    AppendNumberText(inValue, ioOut);
    xml::impl::AppendASCII(ioOut, kNumberTags<T>.mEnd);
}

// The list exists from construction on, which lets OutputAsXMLFragment dereference mList without a
// check.
PropListNode::PropListNode() : mList(std::make_unique<PropList>()) {}

PropListNode::~PropListNode() = default;

// A nested list goes through the same function that WritePropList calls for the outermost one, so
// nesting recurses to any depth.
void PropListNode::OutputAsXMLFragment(UTF8String& ioOut) const { mList->OutputAsXMLFragment(ioOut); }

template <class ElementNode>
void PropListArrayNode<ElementNode*>::OutputAsXMLFragment(UTF8String& ioOut) const {
    xml::impl::AppendASCII(ioOut, "<array>\n<array.type>");
    // The type is written even when mValues is empty. The reader then has no element to take a
    // type from and relies on this declaration; with elements present, the last one decides.
    xml::impl::AppendASCII(ioOut, kArrayTypeElement<ElementNode>);
    xml::impl::AppendASCII(ioOut, "</array.type>\n");
    for (const auto& value : mValues) ElementNode::AppendValueElement(value, ioOut);
    xml::impl::AppendASCII(ioOut, "</array>\n");
}

// The template members are defined in this source file, so other sources can link only against the
// types instantiated here. A new number type needs a kNumberTags specialization, a line here and
// an array line below.
template class SimpleTypeArrayNode<unsigned short>;
template class SimpleTypeArrayNode<std::uint32_t>;
template class SimpleTypeArrayNode<std::int32_t>;
template class SimpleTypeArrayNode<long long>;
template class SimpleTypeArrayNode<unsigned long long>;
template class SimpleTypeArrayNode<float>;
template class SimpleTypeArrayNode<double>;

// The pointer argument selects the ElementNode* form of PropListArrayNode, whose elements are
// plain values written through the static AppendValueElement.
template class PropListArrayNode<UnicodeStringPropNode*>;
template class PropListArrayNode<StringPropNode*>;
template class PropListArrayNode<BoolPropNode*>;
template class PropListArrayNode<SimpleTypeArrayNode<unsigned short>*>;
template class PropListArrayNode<SimpleTypeArrayNode<std::uint32_t>*>;
template class PropListArrayNode<SimpleTypeArrayNode<std::int32_t>*>;
template class PropListArrayNode<SimpleTypeArrayNode<long long>*>;
template class PropListArrayNode<SimpleTypeArrayNode<unsigned long long>*>;
template class PropListArrayNode<SimpleTypeArrayNode<float>*>;
template class PropListArrayNode<SimpleTypeArrayNode<double>*>;

}  // namespace velmora::proplist
