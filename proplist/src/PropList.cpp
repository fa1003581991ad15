// PropList: typed lookup and storage over the ordered map of nodes, and the list's fragment.
#include "velmora/proplist/PropList.h"

#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/proplist/PropListNodes.h"

#include "proplist/src/PropMapText.h"
#include "xml/src/ReservedEntities.h"

namespace velmora::proplist {
namespace {

// The array node is named by a pointer to the scalar node class, so one class such as DoubleNode
// selects both the single-value node and its array, each with its own kType.
template <class Node>
using ArrayOf = PropListArrayNode<Node*>;

using UInt16Node = SimpleTypeArrayNode<unsigned short>;
using UInt32Node = SimpleTypeArrayNode<std::uint32_t>;
using Int32Node = SimpleTypeArrayNode<std::int32_t>;
using Int64Node = SimpleTypeArrayNode<long long>;
using UInt64Node = SimpleTypeArrayNode<unsigned long long>;
using FloatNode = SimpleTypeArrayNode<float>;
using DoubleNode = SimpleTypeArrayNode<double>;

// Where inKey is or would be inserted: a hint that makes the insertion cost no second search.
// Documents list their keys in order, so a key after the last one is tried first.
template <class Map, class Key>
typename Map::iterator Position(Map& ioEntries, const Key& inKey) {
    // The empty test must come first, since std::prev of end() needs an element. With keys "a" and
    // "c", "d" costs one comparison and gets end(), while "b" goes on to the search and gets the
    // entry "c". The result may thus be an entry with another key, and callers have to compare
    // keys before using it.
    if (ioEntries.empty() || std::prev(ioEntries.end())->first < inKey) return ioEntries.end();
    return ioEntries.lower_bound(inKey);
}

// Stores a new node under inKey at its position, replacing the node of another type there.
template <class Map, class Key>
void Store(Map& ioEntries, typename Map::iterator inPosition, const Key& inKey,
           typename Map::mapped_type inNode) {
    // The position must come from Position for the same key, with no change to the map in between;
    // otherwise an existing key could be missed here and emplace_hint would drop the new node, as
    // the key is already present.
    if (inPosition != ioEntries.end() && inPosition->first == inKey)
        inPosition->second = std::move(inNode);
    else
        ioEntries.emplace_hint(inPosition, inKey, std::move(inNode));
}

}  // namespace

PropList::PropList() = default;

PropList::~PropList() {
    // Nested lists are moved out into a work list and destroyed one at a time, each after its
    // own nested lists were moved out, so a deep tree costs heap rather than stack.
    std::vector<std::unique_ptr<PropList>> pending;
    // For a root holding A, which holds B, the first call queues A. The loop then takes A out,
    // queues B and destroys A, which by now has no list below it, and does the same with B.
    const auto takeNested = [&pending](EntryMap& ioEntries) noexcept {
        for (auto& entry : ioEntries) {
            if (entry.second->GetPropertyType() != kPropListPropertyType_PropList) continue;
            std::unique_ptr<PropList>& nested = static_cast<PropListNode&>(*entry.second).mList;
            // A null list is normal here: when a list from the work list is destroyed, its own
            // destructor walks entries whose nested lists have already been moved out.
            if (!nested) continue;
            try {
                pending.push_back(std::move(nested));
            } catch (...) {
                return;  // without memory the rest go by recursion
            }
        }
    };
    takeNested(mEntries);
    while (!pending.empty()) {
        // The list leaves the vector before takeNested runs, because that call may grow the vector
        // and move its elements. It is destroyed at the end of each pass, after its children were
        // queued.
        const std::unique_ptr<PropList> list = std::move(pending.back());
        pending.pop_back();
        takeNested(list->mEntries);
    }
}

// The node found must have exactly the requested type; nothing is converted, so a value stored as
// std::int32_t is not found as long long. The pointer is borrowed from the map and ends with the
// entry or its replacement by another type.
template <class Node>
const Node* PropList::Find(const UTF8String& inKey) const {
    const auto entry = mEntries.find(inKey);
    // Node classes are final, so the type code is an exact class test.
    if (entry == mEntries.end() || entry->second->GetPropertyType() != Node::kType) return nullptr;
    return static_cast<const Node*>(entry->second.get());
}

// Leaves outValue untouched when the key is missing or holds another type, so callers can preset a
// default.
template <class Node>
bool PropList::GetScalar(const UTF8String& inKey, typename Node::ValueType& outValue) const {
    const Node* node = Find<Node>(inKey);
    if (node == nullptr) return false;
    outValue = node->GetValue();
    return true;
}

// Appends to what ioValues already holds rather than replacing it. A stored empty array still
// gives true, with nothing added; false means no array of this element type under the key.
template <class Node, class Value>
bool PropList::GetArray(const UTF8String& inKey, std::list<Value>& ioValues) const {
    const ArrayOf<Node>* node = Find<ArrayOf<Node>>(inKey);
    if (node == nullptr) return false;
    // Built aside and spliced, so that a failed allocation leaves the caller's list as it was.
    std::list<Value> values(node->GetValues().begin(), node->GetValues().end());
    // Splicing relinks the finished list nodes without allocating, so nothing can fail once the
    // caller's list is being changed.
    ioValues.splice(ioValues.end(), values);
    return true;
}

// A key holds one value of one type. Setting the same type again updates the existing node in
// place; setting a double where an std::int32_t was stored replaces the node, and the old type is
// then no longer found.
template <class Node>
void PropList::SetScalar(const UTF8String& inKey, const typename Node::ValueType& inValue) {
    const auto entry = Position(mEntries, inKey);
    if (entry != mEntries.end() && entry->first == inKey && entry->second->GetPropertyType() == Node::kType) {
        static_cast<Node&>(*entry->second).SetValue(inValue);
        return;
    }
    // The new node is complete before Store touches the map, so a failed allocation here leaves
    // the old entry in place.
    Store(mEntries, entry, inKey, std::make_unique<Node>(inValue));
}

// Works as SetScalar does, with the array's type code: a single double and an array of doubles
// under the same key replace each other.
template <class Node, class Value>
void PropList::SetArray(const UTF8String& inKey, const std::list<Value>& inValues) {
    // The copy is made before the map is searched or changed, and is then moved into whichever
    // node receives it.
    std::vector<typename Node::ValueType> values(inValues.begin(), inValues.end());
    const auto entry = Position(mEntries, inKey);
    if (entry != mEntries.end() && entry->first == inKey && entry->second->GetPropertyType() == ArrayOf<Node>::kType) {
        static_cast<ArrayOf<Node>&>(*entry->second).SetValues(std::move(values));
        return;
    }
    Store(mEntries, entry, inKey, std::make_unique<ArrayOf<Node>>(std::move(values)));
}

// Erases the entry whatever its type, nested lists included, and returns false when the key was
// absent.
bool PropList::RemoveValue(const UTF8String& inKey) { return mEntries.erase(inKey) != 0; }

bool PropList::GetValue(const UTF8String& inKey, std::list<double>& ioValues) const {
    return GetArray<DoubleNode>(inKey, ioValues);
}

bool PropList::GetValue(const UTF8String& inKey, double& outValue) const {
    // A real double node wins in any version; the text is tried only after that lookup fails.
    if (GetScalar<DoubleNode>(inKey, outValue)) return true;
    // Version-1 documents kept numbers as text.
    if (mVersion != 1) return false;
    // Only a UTF-16 text node is considered, not a UTF-8 one. This fallback exists for the single
    // double alone: the array overload and the other number types need a node of their own type.
    const UnicodeStringPropNode* text = Find<UnicodeStringPropNode>(inKey);
    if (text == nullptr) return false;
    outValue = impl::ReadNumber<double>(text->GetValue());
    return true;
}

bool PropList::GetValue(const UTF8String& inKey, std::list<float>& ioValues) const {
    return GetArray<FloatNode>(inKey, ioValues);
}
// The argument's type alone picks the node class, here and in the other overloads. A value set as
// float must be read as float; asking for a double under that key gives false.
bool PropList::GetValue(const UTF8String& inKey, float& outValue) const { return GetScalar<FloatNode>(inKey, outValue); }
bool PropList::GetValue(const UTF8String& inKey, std::list<unsigned long long>& ioValues) const {
    return GetArray<UInt64Node>(inKey, ioValues);
}
bool PropList::GetValue(const UTF8String& inKey, unsigned long long& outValue) const {
    return GetScalar<UInt64Node>(inKey, outValue);
}
bool PropList::GetValue(const UTF8String& inKey, std::list<long long>& ioValues) const {
    return GetArray<Int64Node>(inKey, ioValues);
}
bool PropList::GetValue(const UTF8String& inKey, long long& outValue) const { return GetScalar<Int64Node>(inKey, outValue); }
bool PropList::GetValue(const UTF8String& inKey, std::list<std::int32_t>& ioValues) const {
    return GetArray<Int32Node>(inKey, ioValues);
}
bool PropList::GetValue(const UTF8String& inKey, std::int32_t& outValue) const {
    return GetScalar<Int32Node>(inKey, outValue);
}
bool PropList::GetValue(const UTF8String& inKey, std::list<std::uint32_t>& ioValues) const {
    return GetArray<UInt32Node>(inKey, ioValues);
}
bool PropList::GetValue(const UTF8String& inKey, std::uint32_t& outValue) const {
    return GetScalar<UInt32Node>(inKey, outValue);
}
bool PropList::GetValue(const UTF8String& inKey, std::list<unsigned short>& ioValues) const {
    return GetArray<UInt16Node>(inKey, ioValues);
}
bool PropList::GetValue(const UTF8String& inKey, unsigned short& outValue) const {
    return GetScalar<UInt16Node>(inKey, outValue);
}
bool PropList::GetValue(const UTF8String& inKey, std::list<bool>& ioValues) const {
    return GetArray<BoolPropNode>(inKey, ioValues);
}
bool PropList::GetValue(const UTF8String& inKey, bool& outValue) const { return GetScalar<BoolPropNode>(inKey, outValue); }
bool PropList::GetValue(const UTF8String& inKey, std::list<UTF8String>& ioValues) const {
    return GetArray<StringPropNode>(inKey, ioValues);
}
bool PropList::GetValue(const UTF8String& inKey, UTF8String& outValue) const {
    return GetScalar<StringPropNode>(inKey, outValue);
}
bool PropList::GetValue(const UTF8String& inKey, std::list<UTF16String>& ioValues) const {
    return GetArray<UnicodeStringPropNode>(inKey, ioValues);
}
bool PropList::GetValue(const UTF8String& inKey, UTF16String& outValue) const {
    return GetScalar<UnicodeStringPropNode>(inKey, outValue);
}

// long and long long are distinct types even where both have 64 bits, so a long long reference
// cannot bind to outValue. The value goes through a local, read from the same Int64Node that the
// long long overloads use, and outValue changes only on success.
bool PropList::GetValue(const UTF8String& inKey, long& outValue) const {
    long long value = 0;
    if (!GetValue(inKey, value)) return false;
    outValue = value;
    return true;
}

// The unsigned counterpart, read from UInt64Node through a local for the same reason.
bool PropList::GetValue(const UTF8String& inKey, unsigned long& outValue) const {
    unsigned long long value = 0;
    if (!GetValue(inKey, value)) return false;
    outValue = value;
    return true;
}

// The overload chosen fixes the stored type, and so which GetValue overload finds the value later:
// a literal 1 is stored as std::int32_t, 1.0 as double and 1.0f as float. Lists are copied in
// whole and replace the earlier array instead of adding to it.
void PropList::SetValue(const UTF8String& inKey, const std::list<double>& inValues) {
    SetArray<DoubleNode>(inKey, inValues);
}
void PropList::SetValue(const UTF8String& inKey, const double& inValue) { SetScalar<DoubleNode>(inKey, inValue); }
void PropList::SetValue(const UTF8String& inKey, const std::list<float>& inValues) { SetArray<FloatNode>(inKey, inValues); }
void PropList::SetValue(const UTF8String& inKey, const float& inValue) { SetScalar<FloatNode>(inKey, inValue); }
void PropList::SetValue(const UTF8String& inKey, const std::list<unsigned long long>& inValues) {
    SetArray<UInt64Node>(inKey, inValues);
}
void PropList::SetValue(const UTF8String& inKey, const unsigned long long& inValue) {
    SetScalar<UInt64Node>(inKey, inValue);
}
void PropList::SetValue(const UTF8String& inKey, const std::list<long long>& inValues) {
    SetArray<Int64Node>(inKey, inValues);
}
void PropList::SetValue(const UTF8String& inKey, const long long& inValue) { SetScalar<Int64Node>(inKey, inValue); }
void PropList::SetValue(const UTF8String& inKey, const std::list<std::int32_t>& inValues) {
    SetArray<Int32Node>(inKey, inValues);
}
void PropList::SetValue(const UTF8String& inKey, const std::int32_t& inValue) { SetScalar<Int32Node>(inKey, inValue); }
void PropList::SetValue(const UTF8String& inKey, const std::list<std::uint32_t>& inValues) {
    SetArray<UInt32Node>(inKey, inValues);
}
void PropList::SetValue(const UTF8String& inKey, const std::uint32_t& inValue) { SetScalar<UInt32Node>(inKey, inValue); }
void PropList::SetValue(const UTF8String& inKey, const std::list<unsigned short>& inValues) {
    SetArray<UInt16Node>(inKey, inValues);
}
void PropList::SetValue(const UTF8String& inKey, const unsigned short& inValue) {
    SetScalar<UInt16Node>(inKey, inValue);
}
void PropList::SetValue(const UTF8String& inKey, const std::list<bool>& inValues) {
    SetArray<BoolPropNode>(inKey, inValues);
}
void PropList::SetValue(const UTF8String& inKey, const bool& inValue) { SetScalar<BoolPropNode>(inKey, inValue); }
void PropList::SetValue(const UTF8String& inKey, const std::list<UTF8String>& inValues) {
    SetArray<StringPropNode>(inKey, inValues);
}
void PropList::SetValue(const UTF8String& inKey, const UTF8String& inValue) { SetScalar<StringPropNode>(inKey, inValue); }
void PropList::SetValue(const UTF8String& inKey, const std::list<UTF16String>& inValues) {
    SetArray<UnicodeStringPropNode>(inKey, inValues);
}
void PropList::SetValue(const UTF8String& inKey, const UTF16String& inValue) {
    SetScalar<UnicodeStringPropNode>(inKey, inValue);
}

// Null when the key is missing or holds something other than a list. The list stays owned by its
// node and may be changed through the pointer, though this method is const; the pointer must not
// be used after the entry is removed, replaced or cleared.
PropList* PropList::GetSubList(const UTF8String& inKey) const {
    const PropListNode* node = Find<PropListNode>(inKey);
    return node == nullptr ? nullptr : &node->GetList();
}

// Returns the list already under the key with its contents kept, and makes an empty one only when
// there is none. A value of another type under the key is replaced.
PropList* PropList::NewSubList(const UTF8String& inKey) {
    const auto entry = Position(mEntries, inKey);
    if (entry != mEntries.end() && entry->first == inKey && entry->second->GetPropertyType() == PropListNode::kType)
        return &static_cast<PropListNode&>(*entry->second).GetList();
    auto node = std::make_unique<PropListNode>();
    // Taken before the node is moved into the map. The move passes on ownership only, so the
    // list's address stays valid.
    PropList* nested = &node->GetList();
    Store(mEntries, entry, inKey, std::move(node));
    return nested;
}

// Ends every pointer got from GetSubList or NewSubList. Each nested list is unwound by its own
// destructor, so depth costs no stack here either.
void PropList::Clear() { mEntries.clear(); }

void PropList::OutputAsXMLFragment(UTF8String& ioOut) const {
    // Nested lists are written from an explicit stack of open levels, so a deep tree costs
    // heap rather than stack.
    struct Level {
        // The iterators point into the maps themselves, so no entry may be added or removed while
        // the fragment is written.
        EntryMap::const_iterator mNext;
        EntryMap::const_iterator mEnd;
    };
    std::vector<Level> open{{mEntries.begin(), mEntries.end()}};
    xml::impl::AppendASCII(ioOut, "<prop.list>\n");
    while (!open.empty()) {
        Level& level = open.back();
        // The pop comes before the test for empty: the root closes only its list, while a nested
        // level also closes the pair its parent opened for it. A root with one empty nested list
        // therefore ends with list, pair and list closed, in that order.
        if (level.mNext == level.mEnd) {
            open.pop_back();
            xml::impl::AppendASCII(ioOut, open.empty() ? "</prop.list>\n" : "</prop.list>\n</prop.pair>\n");
            continue;
        }
        // The level moves on before any descent, so that it resumes with the following entry once
        // the nested level is popped. key and node refer to the map's entry, not to the level.
        const auto& [key, node] = *level.mNext++;
        xml::impl::AppendASCII(ioOut, "<prop.pair>\n<key>");
        impl::AppendEscapedText(key, ioOut);
        xml::impl::AppendASCII(ioOut, "</key>\n");
        if (node->GetPropertyType() == kPropListPropertyType_PropList) {
            const EntryMap& nested = static_cast<const PropListNode&>(*node).GetList().mEntries;
            // This may reallocate the stack and leave level dangling, so the pass ends without
            // using it again; the next pass fetches the new top.
            open.push_back({nested.begin(), nested.end()});
            xml::impl::AppendASCII(ioOut, "<prop.list>\n");
            continue;
        }
        node->OutputAsXMLFragment(ioOut);
        xml::impl::AppendASCII(ioOut, "</prop.pair>\n");
    }
}

// Appends this list's own keys in map order, without those of nested lists. They are gathered
// aside first, so a failed allocation leaves ioNames unchanged.
void PropList::GetPropertyNames(std::list<UTF8String>& ioNames) const {
    std::list<UTF8String> names;
    for (const auto& entry : mEntries) names.push_back(entry.first);
    ioNames.splice(ioNames.end(), names);
}

// Arrays report a code different from that of their single value, so the result tells which
// GetValue overload, or GetSubList, will find the entry.
PropListPropertyType PropList::GetPropertyType(const UTF8String& inKey) const {
    const auto entry = mEntries.find(inKey);
    return entry == mEntries.end() ? kPropListPropertyType_None : entry->second->GetPropertyType();
}

}  // namespace velmora::proplist
