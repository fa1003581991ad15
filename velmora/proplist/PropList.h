// velmora/proplist/PropList.h — the typed key/value tree that hosts keep settings and documents in
// and persist as "prop.map" XML.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "velmora/Export.h"
#include "velmora/UTFString.h"

namespace velmora::proplist {

class PropNodeBase;
class PropListNode;
class PropListXMLHandler;

/// The type of the value stored under a key.
enum PropListPropertyType : int {
    kPropListPropertyType_None = 0,  ///< no entry
    kPropListPropertyType_UnicodeString = 1,
    kPropListPropertyType_String = 2,
    kPropListPropertyType_Bool = 3,
    kPropListPropertyType_UInt16 = 4,
    kPropListPropertyType_UInt32 = 5,
    kPropListPropertyType_Int32 = 6,
    kPropListPropertyType_Int64 = 7,
    kPropListPropertyType_UInt64 = 8,
    kPropListPropertyType_Float = 9,
    kPropListPropertyType_Double = 10,
    kPropListPropertyType_PropList = 11,
    kPropListPropertyType_UnicodeStringArray = 12,
    kPropListPropertyType_StringArray = 13,
    kPropListPropertyType_BoolArray = 14,
    kPropListPropertyType_UInt16Array = 15,
    kPropListPropertyType_UInt32Array = 16,
    kPropListPropertyType_Int32Array = 17,
    kPropListPropertyType_Int64Array = 18,
    kPropListPropertyType_UInt64Array = 19,
    kPropListPropertyType_FloatArray = 20,
    kPropListPropertyType_DoubleArray = 21,
};

/// An ordered map from UTF-8 keys (compared as unsigned bytes, a prefix first; the empty key is
/// a key) to typed values: ten scalar types, a list of one of them, or a nested PropList. A
/// value is found only by the getter of its own type; there is no conversion, except that a
/// version-1 list reads a UTF-16 text as a double. List getters and GetPropertyNames append to
/// the caller's list and never clear it. A nested list is owned by its entry: a pointer to it
/// stays valid until that entry is removed or replaced or the parent is cleared or destroyed.
/// Const operations may run on several threads at once; anything else needs the caller's
/// serialisation. Allocation failure raises std::bad_alloc and leaves the list valid.
class VELMORA_API PropList {
public:
    /// An empty list of the current version.
    PropList();
    PropList(const PropList&) = delete;
    PropList& operator=(const PropList&) = delete;
    /// Destroys every value, nested lists included; nesting depth costs no stack.
    virtual ~PropList();

    /// The format version: GetCurrentVersion for a new list, or the version of the last
    /// document loaded into it.
    unsigned short GetVersion() const noexcept { return mVersion; }
    /// 4: the highest version this library reads without complaint.
    static constexpr unsigned short GetCurrentVersion() noexcept { return 4; }
    /// True when no key is stored.
    bool IsEmpty() const noexcept { return mEntries.empty(); }
    /// Erases the entry and destroys its value; false when the key is absent.
    bool RemoveValue(const UTF8String& inKey);

    /// Getters: true and the value when the key holds exactly this type; otherwise false and
    /// the output untouched. List getters append the values (none for an empty list).
    virtual bool GetValue(const UTF8String& inKey, std::list<double>& ioValues) const;
    /// Also true on a version-1 list whose key holds a UTF-16 text: the double read from it in
    /// the classic locale (0 when it does not start with a number).
    virtual bool GetValue(const UTF8String& inKey, double& outValue) const;
    virtual bool GetValue(const UTF8String& inKey, std::list<float>& ioValues) const;
    virtual bool GetValue(const UTF8String& inKey, float& outValue) const;
    virtual bool GetValue(const UTF8String& inKey, std::list<unsigned long long>& ioValues) const;
    virtual bool GetValue(const UTF8String& inKey, unsigned long long& outValue) const;
    virtual bool GetValue(const UTF8String& inKey, std::list<long long>& ioValues) const;
    virtual bool GetValue(const UTF8String& inKey, long long& outValue) const;
    virtual bool GetValue(const UTF8String& inKey, std::list<std::int32_t>& ioValues) const;
    virtual bool GetValue(const UTF8String& inKey, std::int32_t& outValue) const;
    virtual bool GetValue(const UTF8String& inKey, std::list<std::uint32_t>& ioValues) const;
    virtual bool GetValue(const UTF8String& inKey, std::uint32_t& outValue) const;
    virtual bool GetValue(const UTF8String& inKey, std::list<unsigned short>& ioValues) const;
    virtual bool GetValue(const UTF8String& inKey, unsigned short& outValue) const;
    virtual bool GetValue(const UTF8String& inKey, std::list<bool>& ioValues) const;
    virtual bool GetValue(const UTF8String& inKey, bool& outValue) const;
    virtual bool GetValue(const UTF8String& inKey, std::list<UTF8String>& ioValues) const;
    virtual bool GetValue(const UTF8String& inKey, UTF8String& outValue) const;
    virtual bool GetValue(const UTF8String& inKey, std::list<UTF16String>& ioValues) const;
    virtual bool GetValue(const UTF8String& inKey, UTF16String& outValue) const;

    /// Setters: store the value under the key, reusing the entry's value when it has the same
    /// type and replacing it otherwise. An empty list stores an empty list of its type.
    virtual void SetValue(const UTF8String& inKey, const std::list<double>& inValues);
    virtual void SetValue(const UTF8String& inKey, const double& inValue);
    virtual void SetValue(const UTF8String& inKey, const std::list<float>& inValues);
    virtual void SetValue(const UTF8String& inKey, const float& inValue);
    virtual void SetValue(const UTF8String& inKey, const std::list<unsigned long long>& inValues);
    virtual void SetValue(const UTF8String& inKey, const unsigned long long& inValue);
    virtual void SetValue(const UTF8String& inKey, const std::list<long long>& inValues);
    virtual void SetValue(const UTF8String& inKey, const long long& inValue);
    virtual void SetValue(const UTF8String& inKey, const std::list<std::int32_t>& inValues);
    virtual void SetValue(const UTF8String& inKey, const std::int32_t& inValue);
    virtual void SetValue(const UTF8String& inKey, const std::list<std::uint32_t>& inValues);
    virtual void SetValue(const UTF8String& inKey, const std::uint32_t& inValue);
    virtual void SetValue(const UTF8String& inKey, const std::list<unsigned short>& inValues);
    virtual void SetValue(const UTF8String& inKey, const unsigned short& inValue);
    virtual void SetValue(const UTF8String& inKey, const std::list<bool>& inValues);
    virtual void SetValue(const UTF8String& inKey, const bool& inValue);
    virtual void SetValue(const UTF8String& inKey, const std::list<UTF8String>& inValues);
    virtual void SetValue(const UTF8String& inKey, const UTF8String& inValue);
    virtual void SetValue(const UTF8String& inKey, const std::list<UTF16String>& inValues);
    virtual void SetValue(const UTF8String& inKey, const UTF16String& inValue);

    /// long and unsigned long are 64 bits here (std::int64_t, std::uint64_t): they are the
    /// Int64 and UInt64 types.
    bool GetValue(const UTF8String& inKey, long& outValue) const;
    bool GetValue(const UTF8String& inKey, unsigned long& outValue) const;
    void SetValue(const UTF8String& inKey, const long& inValue) { SetValue(inKey, static_cast<long long>(inValue)); }
    void SetValue(const UTF8String& inKey, const unsigned long& inValue) {
        SetValue(inKey, static_cast<unsigned long long>(inValue));
    }

    /// The nested list under the key, or null when the key is absent or holds another type.
    virtual PropList* GetSubList(const UTF8String& inKey) const;
    /// The nested list under the key, made (empty, current version) when the key holds none;
    /// another type under the key is replaced.
    virtual PropList* NewSubList(const UTF8String& inKey);
    /// Destroys every value; the version stays.
    virtual void Clear();
    /// Appends the list's "prop.list" element of the prop.map format. Numbers are written in
    /// the classic locale; floating-point values with 6 significant digits, or the fewest more
    /// that read back to the same value. Characters XML cannot carry are written as U+FFFD, a
    /// carriage return as a character reference.
    virtual void OutputAsXMLFragment(UTF8String& ioOut) const;
    /// Appends every key in order.
    virtual void GetPropertyNames(std::list<UTF8String>& ioNames) const;
    /// The type under the key; kPropListPropertyType_None when absent.
    virtual PropListPropertyType GetPropertyType(const UTF8String& inKey) const;

private:
    friend class PropListXMLHandler;  // sets mVersion from the document it reads

    using EntryMap = std::map<UTF8String, std::unique_ptr<PropNodeBase>>;

    template <class Node>
    const Node* Find(const UTF8String& inKey) const;
    template <class Node>
    bool GetScalar(const UTF8String& inKey, typename Node::ValueType& outValue) const;
    template <class Node, class Value>
    bool GetArray(const UTF8String& inKey, std::list<Value>& ioValues) const;
    template <class Node>
    void SetScalar(const UTF8String& inKey, const typename Node::ValueType& inValue);
    template <class Node, class Value>
    void SetArray(const UTF8String& inKey, const std::list<Value>& inValues);

    EntryMap mEntries;
    unsigned short mVersion = GetCurrentVersion();
};

}  // namespace velmora::proplist
