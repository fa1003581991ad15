// velmora/proplist/PropListNodes.h — the typed value nodes a PropList owns, one per key.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "velmora/Export.h"
#include "velmora/UTFString.h"
#include "velmora/proplist/PropList.h"

/// Each node holds one value of one type: a scalar, a list of scalars, or a nested PropList.
/// The node's class alone decides the type of its key. Nodes are made and owned by PropList;
/// each writes its own value element of the prop.map format.
namespace velmora::proplist {

/// The base of every node.
class VELMORA_API PropNodeBase {
public:
    PropNodeBase() = default;
    PropNodeBase(const PropNodeBase&) = delete;
    PropNodeBase& operator=(const PropNodeBase&) = delete;
    virtual ~PropNodeBase();

    /// Appends the node's value element to ioOut.
    virtual void OutputAsXMLFragment(UTF8String& ioOut) const = 0;
    /// The type that the node gives its key; each node class has its own.
    virtual PropListPropertyType GetPropertyType() const noexcept = 0;
};

/// The base of the ten scalar nodes: one value of type T, reported as type Type. Derived supplies
/// AppendValueElement, which writes one value, so that arrays write their elements alike.
template <class Derived, class T, PropListPropertyType Type>
class VELMORA_API ScalarPropNode : public PropNodeBase {
public:
    using ValueType = T;
    static constexpr PropListPropertyType kType = Type;

    ScalarPropNode() = default;
    explicit ScalarPropNode(const T& inValue) : mValue(inValue) {}

    const T& GetValue() const noexcept { return mValue; }
    void SetValue(const T& inValue) { mValue = inValue; }

    void OutputAsXMLFragment(UTF8String& ioOut) const final { Derived::AppendValueElement(mValue, ioOut); }
    PropListPropertyType GetPropertyType() const noexcept final { return Type; }

private:
    T mValue{};
};

namespace impl {

/// The PropListPropertyType of each number type.
template <class T>
struct NumberType;
template <> struct NumberType<unsigned short> { static constexpr PropListPropertyType kValue = kPropListPropertyType_UInt16; };
template <> struct NumberType<std::uint32_t> { static constexpr PropListPropertyType kValue = kPropListPropertyType_UInt32; };
template <> struct NumberType<std::int32_t> { static constexpr PropListPropertyType kValue = kPropListPropertyType_Int32; };
template <> struct NumberType<long long> { static constexpr PropListPropertyType kValue = kPropListPropertyType_Int64; };
template <> struct NumberType<unsigned long long> { static constexpr PropListPropertyType kValue = kPropListPropertyType_UInt64; };
template <> struct NumberType<float> { static constexpr PropListPropertyType kValue = kPropListPropertyType_Float; };
template <> struct NumberType<double> { static constexpr PropListPropertyType kValue = kPropListPropertyType_Double; };

}  // namespace impl

/// One UTF-16 text, written as UTF-8.
class VELMORA_API UnicodeStringPropNode final
    : public ScalarPropNode<UnicodeStringPropNode, UTF16String, kPropListPropertyType_UnicodeString> {
public:
    using ScalarPropNode::ScalarPropNode;
    static void AppendValueElement(const UTF16String& inValue, UTF8String& ioOut);
};

/// One UTF-8 text.
class VELMORA_API StringPropNode final
    : public ScalarPropNode<StringPropNode, UTF8String, kPropListPropertyType_String> {
public:
    using ScalarPropNode::ScalarPropNode;
    static void AppendValueElement(const UTF8String& inValue, UTF8String& ioOut);
};

/// One bool, written as an empty true or false element.
class VELMORA_API BoolPropNode final : public ScalarPropNode<BoolPropNode, bool, kPropListPropertyType_Bool> {
public:
    using ScalarPropNode::ScalarPropNode;
    static void AppendValueElement(bool inValue, UTF8String& ioOut);
};

/// One number of type T (the name is historical: it holds a single value). Instantiated for
/// unsigned short, std::uint32_t, std::int32_t, long long, unsigned long long, float and double.
template <class T>
class VELMORA_API SimpleTypeArrayNode final
    : public ScalarPropNode<SimpleTypeArrayNode<T>, T, impl::NumberType<T>::kValue> {
public:
    using ScalarPropNode<SimpleTypeArrayNode<T>, T, impl::NumberType<T>::kValue>::ScalarPropNode;
    static void AppendValueElement(T inValue, UTF8String& ioOut);
};

/// A nested list, owned.
class VELMORA_API PropListNode final : public PropNodeBase {
public:
    static constexpr PropListPropertyType kType = kPropListPropertyType_PropList;

    /// Holds a new empty list.
    PropListNode();
    ~PropListNode() override;

    /// The nested list, owned by the node.
    PropList& GetList() const noexcept { return *mList; }

    /// Appends the nested list's fragment itself, with no element around it.
    void OutputAsXMLFragment(UTF8String& ioOut) const override;
    PropListPropertyType GetPropertyType() const noexcept override { return kType; }

private:
    friend class PropList;  // takes nested lists out to destroy deep trees without recursion

    std::unique_ptr<PropList> mList;
};

/// A list of values whose elements are written as ElementNode nodes; the parameter is a
/// pointer to one of the ten scalar node classes.
template <class ElementNodePointer>
class PropListArrayNode;

template <class ElementNode>
class VELMORA_API PropListArrayNode<ElementNode*> final : public PropNodeBase {
public:
    using ValueType = typename ElementNode::ValueType;
    static constexpr PropListPropertyType kType = static_cast<PropListPropertyType>(ElementNode::kType + 11);

    PropListArrayNode() = default;
    explicit PropListArrayNode(std::vector<ValueType> inValues) noexcept : mValues(std::move(inValues)) {}

    /// The elements in order.
    const std::vector<ValueType>& GetValues() const noexcept { return mValues; }
    void SetValues(std::vector<ValueType> inValues) noexcept { mValues = std::move(inValues); }

    void OutputAsXMLFragment(UTF8String& ioOut) const override;
    PropListPropertyType GetPropertyType() const noexcept override { return kType; }

private:
    std::vector<ValueType> mValues;
};

extern template class SimpleTypeArrayNode<unsigned short>;
extern template class SimpleTypeArrayNode<std::uint32_t>;
extern template class SimpleTypeArrayNode<std::int32_t>;
extern template class SimpleTypeArrayNode<long long>;
extern template class SimpleTypeArrayNode<unsigned long long>;
extern template class SimpleTypeArrayNode<float>;
extern template class SimpleTypeArrayNode<double>;

extern template class PropListArrayNode<UnicodeStringPropNode*>;
extern template class PropListArrayNode<StringPropNode*>;
extern template class PropListArrayNode<BoolPropNode*>;
extern template class PropListArrayNode<SimpleTypeArrayNode<unsigned short>*>;
extern template class PropListArrayNode<SimpleTypeArrayNode<std::uint32_t>*>;
extern template class PropListArrayNode<SimpleTypeArrayNode<std::int32_t>*>;
extern template class PropListArrayNode<SimpleTypeArrayNode<long long>*>;
extern template class PropListArrayNode<SimpleTypeArrayNode<unsigned long long>*>;
extern template class PropListArrayNode<SimpleTypeArrayNode<float>*>;
extern template class PropListArrayNode<SimpleTypeArrayNode<double>*>;

}  // namespace velmora::proplist
