// The prop.map reader: a small state machine over start tags, end tags and character data.
#include "velmora/proplist/PropListXMLHandler.h"

#include <string_view>

#include "velmora/config/Errors.h"
#include "velmora/utility/UTFConversion.h"

#include "proplist/src/PropMapText.h"

namespace velmora::proplist {
namespace {

// Reader codes of the value elements; they name the type a value is stored with.
enum ReaderCode : int {
    kNotAValue = -1,
    kKeepCode = 0,  // an int of an unknown size: a value element that keeps the code before it
    kUnicodeString = 1,
    kString = 2,
    kTrue = 3,
    kFalse = 4,
    kUInt16 = 5,
    kUInt32 = 6,
    kInt32 = 7,
    kFloat = 8,
    kDouble = 9,
    kUInt64 = 10,
    kInt64 = 11,
};

// Element and attribute names are ASCII words; comparing the UTF-16 units with the word is
// comparing the UTF-8 bytes.
bool Is(const UTF16String& inName, std::string_view inWord) {
    if (inName.size() != inWord.size()) return false;
    for (std::size_t i = 0; i < inWord.size(); ++i)
        if (inName[i] != static_cast<unsigned char>(inWord[i])) return false;
    return true;
}

const UTF16String* FindAttribute(const xml::AttributeMap& inAttributes, std::string_view inName) {
    for (const auto& [name, value] : inAttributes)
        if (Is(name, inName)) return &value;
    return nullptr;
}

int ValueCode(const UTF16String& inName, const xml::AttributeMap& inAttributes) {
    if (Is(inName, "ustring")) return kUnicodeString;
    if (Is(inName, "string")) return kString;
    if (Is(inName, "true") || Is(inName, "bool")) return kTrue;
    if (Is(inName, "false")) return kFalse;
    if (Is(inName, "float")) return kFloat;
    if (Is(inName, "double")) return kDouble;
    if (!Is(inName, "int")) return kNotAValue;
    const UTF16String* type = FindAttribute(inAttributes, "type");
    const UTF16String* size = FindAttribute(inAttributes, "size");
    if (type == nullptr || size == nullptr || type->empty() || size->empty()) return kNotAValue;
    // Every type but "signed" counts as unsigned; 16 bits are unsigned either way.
    const bool isSigned = Is(*type, "signed");
    if (Is(*size, "16")) return kUInt16;
    if (Is(*size, "32")) return isSigned ? kInt32 : kUInt32;
    if (Is(*size, "64")) return isSigned ? kInt64 : kUInt64;
    return kKeepCode;
}

template <class T>
struct Tag {
    using Type = T;
};

// Calls inVisit with the Tag of the value type that a reader code stores; false for no type.
template <class Visit>
bool VisitValueType(int inCode, Visit&& inVisit) {
    switch (inCode) {
        case kUnicodeString: inVisit(Tag<UTF16String>{}); return true;
        case kString: inVisit(Tag<UTF8String>{}); return true;
        case kTrue:
        case kFalse: inVisit(Tag<bool>{}); return true;
        case kUInt16: inVisit(Tag<unsigned short>{}); return true;
        case kUInt32: inVisit(Tag<std::uint32_t>{}); return true;
        case kInt32: inVisit(Tag<std::int32_t>{}); return true;
        case kFloat: inVisit(Tag<float>{}); return true;
        case kDouble: inVisit(Tag<double>{}); return true;
        case kUInt64: inVisit(Tag<unsigned long long>{}); return true;
        case kInt64: inVisit(Tag<long long>{}); return true;
        default: return false;
    }
}

// A value of type T read from a collected text.
template <class T>
T ValueFromText(const UTF16String& inText) {
    if constexpr (std::is_same_v<T, UTF16String>)
        return inText;
    else if constexpr (std::is_same_v<T, UTF8String>)
        return utility::UTF16to8(inText);
    else if constexpr (std::is_same_v<T, bool>)
        return Is(inText, "true");
    else if constexpr (std::is_same_v<T, unsigned short>)
        // Read as 32 bits, so that 70000 keeps its low 16 bits and a larger number clamps first.
        return static_cast<unsigned short>(impl::ReadNumber<std::uint32_t>(inText) & 0xFFFF);
    else
        return impl::ReadNumber<T>(inText);
}

const UTF16String& BoolText(bool inValue) {
    static const UTF16String kTrueText = utility::AsciiToUTF16("true");
    static const UTF16String kFalseText = utility::AsciiToUTF16("false");
    return inValue ? kTrueText : kFalseText;
}

}  // namespace

PropListXMLHandler::PropListXMLHandler(PropList& ioTarget) : mTarget(&ioTarget) {}

void PropListXMLHandler::StartElement(const UTF16String& inName, const xml::AttributeMap& inAttributes) {
    if (Is(inName, "prop.map")) {
        const UTF16String* version = FindAttribute(inAttributes, "version");
        if (version == nullptr) return;
        const auto read = impl::ReadNumber<unsigned short>(*version);
        if (read > PropList::GetCurrentVersion())
            config::ThrowError(config::kErrorLevelNonFatal, config::keys::kVersionGreaterThan,
                               config::kErrorDomainPropList, config::kErrorVersionGreaterThan, true);
        mTarget->mVersion = read;
    } else if (Is(inName, "prop.list")) {
        PropList* list = mOpenLists.empty() ? mTarget : mCurrentList->NewSubList(utility::UTF16to8(mKeyText));
        mOpenLists.push_back(list);
        mCurrentList = list;
        mKeyText.clear();
        mCollecting = Collecting::kNothing;
    } else if (Is(inName, "key")) {
        mCollecting = Collecting::kKey;  // a key text left by a pair without a value prefixes this one
    } else if (Is(inName, "array")) {
        mInArray = true;
    } else if (Is(inName, "array.type")) {
        mInArrayType = true;
    } else {
        const int code = ValueCode(inName, inAttributes);
        if (mInArrayType) {
            mArrayTypeKnown = code != kNotAValue;
            if (code > kKeepCode) mArrayTypeCode = code;
        } else if (code != kNotAValue) {
            if (code > kKeepCode) mValueCode = code;
            mCollecting = Collecting::kValue;
        }
    }
}

void PropListXMLHandler::EndElement(const UTF16String& inName) {
    if (Is(inName, "prop.list")) {
        if (!mOpenLists.empty()) mOpenLists.pop_back();
        mCurrentList = mOpenLists.empty() ? nullptr : mOpenLists.back();
    } else if (Is(inName, "key")) {
        mCollecting = Collecting::kNothing;
    } else if (Is(inName, "array")) {
        CommitArray();
        mInArray = false;
        mArrayTypeCode = 0;
        mArrayTypeKnown = false;
        mCollecting = Collecting::kNothing;
    } else if (Is(inName, "array.type")) {
        mInArrayType = false;
    } else if (mCollecting == Collecting::kValue) {
        if (mInArray) {
            const bool isBool = mValueCode == kTrue || mValueCode == kFalse;
            mElementTexts.push_back(isBool ? BoolText(mValueCode == kTrue) : mValueText);
            mValueText.clear();
        } else {
            CommitScalar();
        }
        mCollecting = Collecting::kNothing;
    }
}

void PropListXMLHandler::Characters(const UTF16String& inText) {
    if (mCollecting == Collecting::kKey)
        mKeyText += inText;
    else if (mCollecting == Collecting::kValue)
        mValueText += inText;
}

void PropListXMLHandler::CommitScalar() {
    if (mValueCode == kKeepCode) return;
    // A value outside every list has nowhere to go and is dropped.
    if (mCurrentList != nullptr) {
        const UTF8String key = utility::UTF16to8(mKeyText);
        if (mValueCode == kTrue || mValueCode == kFalse) {
            mCurrentList->SetValue(key, mValueCode == kTrue);
        } else {
            VisitValueType(mValueCode, [&](auto inTag) {
                using T = typename decltype(inTag)::Type;
                mCurrentList->SetValue(key, ValueFromText<T>(mValueText));
            });
        }
    }
    ClearPair();
}

void PropListXMLHandler::CommitArray() {
    if (mCurrentList != nullptr) {
        const UTF8String key = utility::UTF16to8(mKeyText);
        // The last element decides the type of the whole list; an empty one keeps its declared type.
        const int code = !mElementTexts.empty() ? mValueCode : mArrayTypeKnown ? mArrayTypeCode : kNotAValue;
        VisitValueType(code, [&](auto inTag) {
            using T = typename decltype(inTag)::Type;
            std::list<T> values;
            for (const UTF16String& text : mElementTexts) values.push_back(ValueFromText<T>(text));
            mCurrentList->SetValue(key, values);
        });
    }
    ClearPair();
    mElementTexts.clear();
}

void PropListXMLHandler::ClearPair() {
    mKeyText.clear();
    mValueText.clear();
}

}  // namespace velmora::proplist
