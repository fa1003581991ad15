// The prop.map reader: a small state machine over start tags, end tags and character data.
#include "velmora/proplist/PropListXMLHandler.h"

#include <cstddef>
#include <list>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "velmora/config/Errors.h"
#include "velmora/utility/UTFConversion.h"

#include "proplist/src/PropMapText.h"
#include "text/src/UTFConversionImpl.h"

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

// The UTF-8 form of inText, in ioBytes, whose storage is reused. Keys and most strings are short
// ASCII, which is copied here; the rest goes through the converter, which ends at a NUL.
const UTF8String& UTF8Of(const UTF16String& inText, UTF8String& ioBytes) {
    constexpr std::size_t kShort = 64;
    unsigned char bytes[kShort];
    std::size_t count = 0;
    if (inText.size() <= kShort)
        while (count < inText.size() && inText[count] - 1u < 0x7Fu) {
            bytes[count] = static_cast<unsigned char>(inText[count]);
            ++count;
        }
    if (count == inText.size()) {
        ioBytes.assign(bytes, count);
    } else {
        ioBytes.clear();
        utility::impl::UTF16to8Impl(inText.c_str(), inText.size(), ioBytes);
    }
    return ioBytes;
}

// Reads a value of type T from a collected text into outValue, whose storage is reused.
template <class T>
void ReadValue(const UTF16String& inText, T& outValue) {
    if constexpr (std::is_same_v<T, UTF16String>)
        outValue = inText;
    else if constexpr (std::is_same_v<T, UTF8String>)
        UTF8Of(inText, outValue);
    else if constexpr (std::is_same_v<T, bool>)
        outValue = Is(inText, "true");
    else if constexpr (std::is_same_v<T, unsigned short>)
        // Read as 32 bits, so that 70000 keeps its low 16 bits and a larger number clamps first.
        outValue = static_cast<unsigned short>(impl::ReadNumber<std::uint32_t>(inText) & 0xFFFF);
    else
        outValue = impl::ReadNumber<T>(inText);
}

// Out of line, so that the many calls that collect nothing stay cheap.
[[gnu::noinline]] void Append(UTF16String& ioText, const UTF16String& inMore) { ioText += inMore; }

const UTF16String& BoolText(bool inValue) {
    static const UTF16String kTrueText = utility::AsciiToUTF16("true");
    static const UTF16String kFalseText = utility::AsciiToUTF16("false");
    return inValue ? kTrueText : kFalseText;
}

}  // namespace

PropListXMLHandler::PropListXMLHandler(PropList& ioTarget) : mTarget(&ioTarget) {}

void PropListXMLHandler::StartElement(const UTF16String& inName, const xml::AttributeMap& inAttributes) {
    if (Is(inName, "prop.map")) {
        ReadVersion(inAttributes);
    } else if (Is(inName, "prop.list")) {
        OpenList();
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
        EndValue();
    }
}

void PropListXMLHandler::Characters(const UTF16String& inText) {
    if (mCollecting == Collecting::kKey)
        Append(mKeyText, inText);
    else if (mCollecting == Collecting::kValue)
        Append(mValueText, inText);
}

// The three below stay out of line, so that the event functions, which most events pass through
// doing little, stay small.
[[gnu::noinline]] void PropListXMLHandler::ReadVersion(const xml::AttributeMap& inAttributes) {
    const UTF16String* version = FindAttribute(inAttributes, "version");
    if (version == nullptr) return;
    const auto read = impl::ReadNumber<unsigned short>(*version);
    if (read > PropList::GetCurrentVersion())
        config::ThrowError(config::kErrorLevelNonFatal, config::keys::kVersionGreaterThan,
                           config::kErrorDomainPropList, config::kErrorVersionGreaterThan, true);
    mTarget->mVersion = read;
}

[[gnu::noinline]] void PropListXMLHandler::OpenList() {
    PropList* list = mOpenLists.empty() ? mTarget : mCurrentList->NewSubList(UTF8Of(mKeyText, mKeyBytes));
    mOpenLists.push_back(list);
    mCurrentList = list;
    mKeyText.clear();
    mCollecting = Collecting::kNothing;
}

[[gnu::noinline]] void PropListXMLHandler::EndValue() {
    if (mInArray) {
        if (mElementCount == mElementTexts.size()) mElementTexts.emplace_back();
        UTF16String& text = mElementTexts[mElementCount++];
        if (mValueCode == kTrue || mValueCode == kFalse)
            text = BoolText(mValueCode == kTrue);
        else
            text.swap(mValueText);
        mValueText.clear();
    } else {
        CommitScalar();
    }
    mCollecting = Collecting::kNothing;
}

void PropListXMLHandler::CommitScalar() {
    if (mValueCode == kKeepCode) return;
    // A value outside every list has nowhere to go and is dropped.
    if (mCurrentList != nullptr) {
        const UTF8String& key = UTF8Of(mKeyText, mKeyBytes);
        if (mValueCode == kTrue || mValueCode == kFalse) {
            mCurrentList->SetValue(key, mValueCode == kTrue);
        } else {
            VisitValueType(mValueCode, [&](auto inTag) {
                using T = typename decltype(inTag)::Type;
                // Texts go from the handler's own strings, with no copy in between.
                if constexpr (std::is_same_v<T, UTF16String>) {
                    mCurrentList->SetValue(key, mValueText);
                } else if constexpr (std::is_same_v<T, UTF8String>) {
                    mCurrentList->SetValue(key, UTF8Of(mValueText, mValueBytes));
                } else {
                    T value;
                    ReadValue(mValueText, value);
                    mCurrentList->SetValue(key, value);
                }
            });
        }
    }
    ClearPair();
}

void PropListXMLHandler::CommitArray() {
    if (mCurrentList != nullptr) {
        const UTF8String& key = UTF8Of(mKeyText, mKeyBytes);
        // The last element decides the type of the whole list; an empty one keeps its declared type.
        const int code = mElementCount != 0 ? mValueCode : mArrayTypeKnown ? mArrayTypeCode : kNotAValue;
        VisitValueType(code, [&](auto inTag) {
            using T = typename decltype(inTag)::Type;
            // The list keeps its nodes from array to array.
            std::list<T>& values = std::get<std::list<T>>(mArrayValues);
            auto value = values.begin();
            for (std::size_t i = 0; i < mElementCount; ++i, ++value) {
                if (value == values.end()) value = values.emplace(value);
                ReadValue(mElementTexts[i], *value);
            }
            values.erase(value, values.end());
            mCurrentList->SetValue(key, values);
        });
    }
    ClearPair();
    mElementCount = 0;
}

void PropListXMLHandler::ClearPair() {
    mKeyText.clear();
    mValueText.clear();
}

}  // namespace velmora::proplist
